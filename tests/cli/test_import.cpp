// import: only the settings that differ are written, each one is checked, and
// every setting of the profile is accounted for on standard error.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "cli_fixture.h"
#include "environment_variables.h"
#include "profile_file.h"
#include "removable_folder.h"
#include "test_folder.h"
#include "zep_device_lock.h"

#ifndef _WIN32
#include "without_root.h"
#endif

namespace cli_test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The command codes of the writes and of the reads, apart.
struct exchanges {
    // Command codes of the write requests, in the order they were sent.
    std::vector<int> writes;
    int reads = 0;
};

// Splits the logged requests on the top bit of byte 3: a clear bit is a write, whose code is kept,
// and a set bit is a read, which is only counted. For example, 0x02 goes into writes and 0x82 adds
// one to reads.
exchanges exchanges_made() {
    exchanges made;
    for (const vm::Report& request : vm::sent()) {
        if ((request[3] & 0x80) == 0) {
            made.writes.push_back(request[3]);
        } else {
            ++made.reads;
        }
    }
    return made;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline, and a last line without one is still kept.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Import : public Torvalectl {
protected:
    std::string exported() {
        const run_result result = run({"export"});
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    }
    // The mouse's own export with one change.
    std::string export_with(const std::function<void(json&)>& edit) {
        // Only the "settings" object is edited, so format, version and model stay as the export
        // gave them.
        json document = json::parse(exported());
        edit(document["settings"]);
        return document.dump();
    }
    // Four settings changed, written in the order polling, lift-off, LED, DPI.
    std::string four_changes() {
        // The four changes are written in this order, which the lost-mouse tests use to say which
        // write meets the fault.
        return export_with([](json& settings) {
            settings["polling_hz"] = 500;
            settings["lift_off"] = "high";
            settings["led"]["on"] = false;
            settings["dpi"]["level_count"] = 6;
        });
    }
    run_result import(const std::string& document, std::vector<std::string> options = {}) {
        std::vector<std::string> args{"import"};
        args.insert(args.end(), options.begin(), options.end());
        // The log is cleared after the export that built the document, so exchanges_made counts
        // only the import's requests.
        vm::clear_log();
        return run(args, document);
    }
};

// On a model's cable and on a receiver.
class ImportOnEachLink : public Import, public testing::WithParamInterface<model_link> {};

TEST_P(ImportOnEachLink, TheMousesOwnExportWritesNothing) {
    plug(GetParam().product_id);
    const run_result result = import(exported());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "torvalectl: import: nothing to change\n");
    const exchanges made = exchanges_made();
    EXPECT_TRUE(made.writes.empty());
    // The eight reads are one pass over the mouse's settings; an unchanged profile adds no writes
    // and no checks.
    EXPECT_EQ(made.reads, 8) << "the mouse is read once";
}

TEST_P(ImportOnEachLink, OneDifferenceOneWrite) {
    const vm::DeviceId id = plug(GetParam().product_id);
    const run_result result = import(export_with([](json& settings) { settings["polling_hz"] = 250; }));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "torvalectl: import: polling rate: written\n");
    const exchanges made = exchanges_made();
    EXPECT_EQ(made.writes, std::vector<int>{0x02});
    // No read follows the write, because the write's answer is taken as its check.
    EXPECT_EQ(made.reads, 8) << "the write's answer is its check";
    // 250 Hz is held by the mouse as 4.
    EXPECT_EQ(vm::settings(id).polling, 4);
}

TEST_P(ImportOnEachLink, ForceWritesEverySettingInOrder) {
    plug(GetParam().product_id);
    const run_result result = import(exported(), {"--force"});
    EXPECT_EQ(result.status, 0) << result.err;
    const exchanges made = exchanges_made();
    // --force writes all eight settings in this fixed order even when nothing differs. The one
    // extra read is the DPI record read back after it is written.
    EXPECT_EQ(made.writes, (std::vector<int>{0x02, 0x05, 0x06, 0x07, 0x11, 0x08, 0x03, 0x04}));
    EXPECT_EQ(made.reads, 9) << "the mouse once, and the DPI record read back";
    EXPECT_EQ(
        lines_of(result.err),
        (std::vector<std::string>{
            "torvalectl: import: polling rate: written", "torvalectl: import: debounce time: written",
            "torvalectl: import: lift-off distance: written", "torvalectl: import: angle snapping: written",
            "torvalectl: import: motion sync: written", "torvalectl: import: LED: written",
            "torvalectl: import: DPI levels: written", "torvalectl: import: button functions: written"}));
}

// One case on a cable product and one on a receiver product.
INSTANTIATE_TEST_SUITE_P(Cli, ImportOnEachLink,
                         testing::Values(model_link{"ZepCable", 0x0022, 0, false},
                                         model_link{"Vanta4KReceiver", 0x6107, 1, true}),
                         name_of);

TEST_F(Import, AMouseLostHalfWayEndsWithWhatWasNotWritten) {
    const vm::DeviceId id = plug(0x0022);
    const std::string profile = four_changes();
    // Gone after the eight reads and two writes.
    vm::faults(id).unplug_after = 10;
    const run_result result = import(profile);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(
        lines_of(result.err),
        (std::vector<std::string>{
            "torvalectl: import: polling rate: written", "torvalectl: import: lift-off distance: written",
            "torvalectl: import: LED: not verified, the mouse stopped answering",
            "torvalectl: import: DPI levels: not reached",
            "torvalectl: import: the mouse stopped answering; not written: LED, DPI levels; not verified"}));
}

// Lost while it is read, before anything is written: why, and that nothing
// was written.
struct lost_before_writing_case {
    const char* name;
    std::function<void(vm::Faults&)> fault;
    std::string why;
};

class ImportLostBeforeWriting : public Import,
                                public testing::WithParamInterface<lost_before_writing_case> {};

TEST_P(ImportLostBeforeWriting, SaysNothingWasWritten) {
    const vm::DeviceId id = plug(0x0022);
    const std::string profile = four_changes();
    // The fault is set only after the profile is built, so the export itself runs against a
    // healthy mouse.
    GetParam().fault(vm::faults(id));
    const run_result result = import(profile);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(lines_of(result.err), (std::vector<std::string>{"torvalectl: " + GetParam().why,
                                                              "torvalectl: import: nothing was written"}));
    EXPECT_EQ(exchanges_made().writes, std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ImportLostBeforeWriting,
    testing::Values(
        // Gone a few exchanges in, while the mouse is read.
        lost_before_writing_case{"Unplugged", [](vm::Faults& faults) { faults.unplug_after = 3; },
                                 "the mouse did not answer when asked for its debounce time"},
        lost_before_writing_case{"Silent", [](vm::Faults& faults) { faults.fetches_fail = 1000; },
                                 "the mouse did not answer when asked for its polling rate"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Import, AMouseThatStopsAnsweringIsNotVerified) {
    const vm::DeviceId id = plug(0x0022);
    const std::string profile = four_changes();
    // The eight reads and the polling write are answered; from the lift-off
    // write on, the requests reach the mouse but no answer comes back.
    int answered = 9;
    vm::faults(id).tamper = [&answered, id](std::uint8_t, vm::Report&) {
        if (answered-- == 0) vm::faults(id).fetches_fail = 1000;
    };
    const run_result result = import(profile);
    EXPECT_EQ(result.status, 3);
    const std::vector<std::string> lines = lines_of(result.err);
    ASSERT_EQ(lines.size(), 5u) << result.err;
    EXPECT_EQ(lines[0], "torvalectl: import: polling rate: written");
    EXPECT_EQ(lines[1], "torvalectl: import: lift-off distance: not verified, the mouse stopped answering");
    EXPECT_EQ(lines[2], "torvalectl: import: LED: not reached");
    EXPECT_EQ(lines[3], "torvalectl: import: DPI levels: not reached");
    EXPECT_NE(lines[4].find("not verified"), std::string::npos);
    // The lift-off write was sent but not answered, and the LED and DPI writes were never sent.
    EXPECT_EQ(exchanges_made().writes, (std::vector<int>{0x02, 0x06})) << "nothing after the silence";
}

TEST_F(Import, LostAnswersOfWritesTheMouseTookAreNotAFailure) {
    const vm::DeviceId id = plug(0x0022);
    const std::string profile = four_changes();
    // The answer of every write is lost; the mouse takes each one.
    vm::faults(id).tamper = [id](std::uint8_t, vm::Report& answer) {
        if ((answer[3] & 0x80) == 0) vm::faults(id).fetches_fail = 1;
    };
    const run_result result = import(profile);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("does not hold"), std::string::npos) << result.err;
    EXPECT_EQ(
        lines_of(result.err),
        (std::vector<std::string>{
            "torvalectl: import: polling rate: written", "torvalectl: import: lift-off distance: written",
            "torvalectl: import: LED: written", "torvalectl: import: DPI levels: written"}));
    EXPECT_EQ(vm::settings(id).polling, 2);
    EXPECT_EQ(vm::settings(id).level_count, 6);
}

// Standard error that runs a hook whenever the program flushes it, as import
// does after each setting: between two exchanges, with the lock let go.
class hooked_error : public std::stringbuf {
public:
    explicit hooked_error(std::function<void(const std::string& so_far)> hook) : hook_(std::move(hook)) {}

protected:
    // Runs the hook with all the text written so far and always reports success, so the program's
    // flushes never fail.
    int sync() override {
        hook_(str());
        return 0;
    }

private:
    std::function<void(const std::string&)> hook_;
};

// Another program takes the mouse once the polling rate is written and holds
// it past the wait: the rest is not reached, and the account ends with the
// busy mouse and what it kept from being written.
TEST_F(Import, AMouseAnotherProgramTakesHalfWayEndsWithWhatWasNotReached) {
    const vm::DeviceId id = plug(0x0022);
    const std::string profile = four_changes();
    // A lock wait of zero makes the import give up at once when the mouse is held. The old value
    // is put back after the run.
    const int previous_wait = zep_set_lock_wait(0);
    // The other program's lock on the mouse's device path, held by this test.
    zep_device_lock other(vm::path_of(id, 2));
    bool taken = false;
    hooked_error error_text([&other, &taken](const std::string& so_far) {
        // Runs on every flush but takes the lock only once, and only after the polling line has
        // been flushed, which is between the first write and the next exchange.
        if (taken || so_far.find("polling rate: written") == std::string::npos) return;
        taken = other.try_hold() == zep_lock_try::taken;
        if (!taken) ADD_FAILURE() << "the other program could not take the lock";
    });
    std::istringstream in(profile);
    std::ostringstream out;
    std::ostream err(&error_text);
    // The sleep callback does nothing and the clock stays at 0, so the zero wait ends at once.
    cli_io io{in, out, err, [] { return false; }, [](int) {}, [] { return std::int64_t{0}; }};
    vm::clear_log();
    const int status = torvalectl_main({"import"}, io);
    // The lock is let go and the wait restored before the checks, so later tests start with a free
    // mouse and the old wait.
    other.let_go();
    zep_set_lock_wait(previous_wait);

    EXPECT_EQ(status, 3);
    EXPECT_EQ(
        lines_of(error_text.str()),
        (std::vector<std::string>{
            "torvalectl: import: polling rate: written", "torvalectl: import: lift-off distance: not reached",
            "torvalectl: import: LED: not reached", "torvalectl: import: DPI levels: not reached",
            "torvalectl: import: the mouse is busy: another Torvale program is using "
            "it; not written: lift-off distance, LED, DPI levels"}));
    // Only the polling write reached the mouse; the level count shows that the DPI write never
    // happened.
    EXPECT_EQ(exchanges_made().writes, std::vector<int>{0x02});
    EXPECT_EQ(vm::settings(id).polling, 2);
    EXPECT_EQ(vm::settings(id).level_count, vm::factory_settings().level_count);
}

TEST_F(Import, ARefusalIsReportedAndTheOthersAreStillWritten) {
    const vm::DeviceId id = plug(0x0022);
    const std::string profile = four_changes();
    vm::faults(id).tamper = [](std::uint8_t, vm::Report& answer) {
        if (answer[3] == 0x06) answer[1] = 0x00;  // the lift-off write is turned down
    };
    const run_result result = import(profile);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(lines_of(result.err),
              (std::vector<std::string>{"torvalectl: import: polling rate: written",
                                        "torvalectl: import: lift-off distance: refused by the mouse",
                                        "torvalectl: import: LED: written",
                                        "torvalectl: import: DPI levels: written",
                                        "torvalectl: import: the mouse does not hold the whole profile; not "
                                        "written: lift-off distance"}));
    // A refusal does not stop the import: the later DPI write still changes the level count.
    EXPECT_EQ(vm::settings(id).level_count, 6);
}

// ---- Reading the profile -------------------------------------------------------

// Where the profile folder lies: torvale/profiles under this variable's folder.
#ifdef _WIN32
constexpr const char* data_home_variable = "APPDATA";
#else
// XDG_DATA_HOME is read directly here, with no fallback to a home folder.
constexpr const char* data_home_variable = "XDG_DATA_HOME";
#endif

class ImportFiles : public Import {
protected:
    // Each test gets a fresh folder with torvale/profiles inside it, and the variable points
    // there, so profiles are read only from this folder.
    void SetUp() override {
        Import::SetUp();
        folder = test_support::fresh_test_folder("import");
        fs::create_directories(folder / "torvale" / "profiles");
        test_support::set_environment_variable(data_home_variable, folder.string());
    }
    void TearDown() override {
        test_support::remove_folder(folder);
        Import::TearDown();
    }
    fs::path saved(const std::string& name, const std::string& text) {
        const fs::path path = folder / "torvale" / "profiles" / (name + ".json");
        // Binary mode writes the text byte for byte, with no newline translation on Windows.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path folder;
    // The profile folder's variable, given its old value back at the end.
    test_support::ClearedEnvironment data_home{data_home_variable};
};

TEST_F(ImportFiles, ANameFromTheProfileFolder) {
    const vm::DeviceId id = plug(0x0022);
    // Debounce row "A" is held by the mouse as 0.
    saved("game", export_with([](json& settings) { settings["debounce"] = "A"; }));
    vm::clear_log();
    const run_result result = run({"import", "game"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(vm::settings(id).debounce, 0);
}

TEST_F(ImportFiles, ProfilesListsTheFolderNewestFirst) {
    const auto now = fs::file_time_type::clock::now();
    // Explicit modification times, three hours and one hour old, give the order.
    fs::last_write_time(saved("work", "{}"), now - std::chrono::hours(3));
    fs::last_write_time(saved("game", "{}"), now - std::chrono::hours(1));
    const run_result result = run({"profiles"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "game\nwork\n");
    EXPECT_TRUE(vm::sent().empty()) << "the mouse is not needed";
}

#ifndef _WIN32
// Any name a file may have is one line, and `import $'NAME'` takes it back.
TEST_F(ImportFiles, ProfilesPrintsEveryNameOnOneLine) {
    const auto now = fs::file_time_type::clock::now();
    const vm::DeviceId id = plug(0x0022);
    // Names holding a newline, a backslash and a byte that is not valid UTF-8.
    fs::last_write_time(saved("two\nlines", "{}"), now - std::chrono::hours(2));
    fs::last_write_time(saved("back\\slash", "{}"), now - std::chrono::hours(1));
    // Latin-1, from an old disk: no UTF-8.
    fs::last_write_time(saved("caf\xE9", export_with([](json& settings) { settings["lift_off"] = "high"; })),
                        now);
    const run_result result = run({"profiles"});
    EXPECT_EQ(result.status, 0) << result.err;
    // In the listing, a newline is printed as \n, a backslash is doubled and a byte that is not
    // UTF-8 is printed as \x with lowercase hex, so each name stays on one line.
    EXPECT_EQ(result.out, "caf\\xe9\nback\\\\slash\ntwo\\nlines\n");
    vm::clear_log();
    // The raw name, not the escaped one, finds the file.
    const run_result imported = run({"import", "caf\xE9"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    // Lift-off "high" is held by the mouse as 2.
    EXPECT_EQ(vm::settings(id).lift_off, 2);
}

// A folder that cannot be read is not an empty one: status 2 and the system's reason.
TEST_F(ImportFiles, ProfilesInAFolderThatCannotBeReadIsAnError) {
    saved("game", "{}");
    const fs::path profiles = folder / "torvale" / "profiles";
    // Write and execute only, so the folder's entries cannot be listed.
    fs::permissions(profiles, fs::perms::owner_write | fs::perms::owner_exec);
    // Run as a user without privileges, because one with them would list the folder anyway. The
    // status and both streams come back packed into one string, and there is no value when
    // dropping privileges is not possible.
    const std::optional<std::string> outcome = test_support::without_root([&] {
        const run_result child = run({"profiles"});
        return std::to_string(child.status) + " " + child.out + "|" + child.err;
    });
    // Full permissions are restored before the assertion, so TearDown can still remove the folder.
    fs::permissions(profiles, fs::perms::owner_all);
    ASSERT_TRUE(outcome) << "could not list as a user without privileges";
    // Nothing on standard output, and the folder's path with the system's reason on standard
    // error.
    EXPECT_EQ(*outcome, "2 |torvalectl: profile: " + profiles.string() + ": permission denied\n");
}
#endif

// A key given twice is refused, named, before the mouse is written.
TEST_F(ImportFiles, AKeyGivenTwiceIsRefused) {
    plug(0x0022);
    // The same key twice inside settings; the run must stop here even though the rest of the file
    // is a valid profile.
    saved("twice", R"({"format": "torvale-profile", "version": 1, "model": "ZEP",
                       "settings": {"polling_hz": 500, "polling_hz": 250}})");
    vm::clear_log();
    const run_result result = run({"import", "twice"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "torvalectl: profile: settings.polling_hz: given twice\n");
    EXPECT_TRUE(exchanges_made().writes.empty());
}

// A file that cannot be read: its reason, one line, status 2, nothing written.
struct unreadable_case {
    const char* name;
    std::function<std::string(const fs::path& folder)> make;  // the argument to import
    std::string reason;
};

// A profile no one may read; on Windows, where the flag only forbids writing,
// nothing (the case is then skipped).
std::string locked_profile(const fs::path& folder) {
    const fs::path locked = folder / "locked.json";
    std::ofstream(locked) << "{}";
    // No permissions at all, so only a privileged user could open the file.
    fs::permissions(locked, fs::perms::none);
#ifdef _WIN32
    // An empty string tells the test to skip this case when the file can still be opened.
    if (std::ifstream(locked).is_open()) return std::string();
#endif
    return locked.string();
}

class UnreadableProfile : public ImportFiles, public testing::WithParamInterface<unreadable_case> {};

TEST_P(UnreadableProfile, GivesTheSystemsReason) {
    plug(0x0022);
    const std::string argument = GetParam().make(folder);
    vm::clear_log();
#ifdef _WIN32
    if (argument.empty()) GTEST_SKIP() << "this user reads files whatever their permissions";
    const run_result result = run({"import", argument});
    const std::size_t written = writes().size();
#else
    // As a user without privileges, who cannot read what is locked.
    const std::optional<std::string> outcome = test_support::without_root([&] {
        const run_result child = run({"import", argument});
        return std::to_string(child.status) + " " + std::to_string(writes().size()) + "\n" + child.err;
    });
    ASSERT_TRUE(outcome) << "could not import as a user without privileges";
    std::istringstream told(*outcome);
    run_result result{};
    std::size_t written = 0;
    told >> result.status >> written;
    told.ignore();
    result.err.assign(std::istreambuf_iterator<char>(told), {});
#endif
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(lines_in(result.err), 1) << result.err;
    EXPECT_NE(result.err.find(GetParam().reason), std::string::npos) << result.err;
    EXPECT_EQ(written, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UnreadableProfile,
    testing::Values(
        unreadable_case{"Directory", [](const fs::path& f) { return f.string(); }, "is a directory"},
        unreadable_case{"Missing", [](const fs::path& f) { return (f / "missing.json").string(); },
                        "no such file or directory"},
        unreadable_case{"Unreadable", locked_profile, "permission denied"},
        unreadable_case{"TooLarge",
                        [](const fs::path& f) {
                            const fs::path large = f / "large.json";
                            // One byte past the size limit, made of spaces only, so the size alone
                            // decides the refusal.
                            std::ofstream(large) << std::string(PROFILE_SIZE_LIMIT + 1, ' ');
                            return large.string();
                        },
                        "larger than 1 MiB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Import, StandardInputPastTheLimitIsRefused) {
    plug(0x0022);
    // Standard input is held to the same limit as a file and is named as standard input in the
    // message.
    const run_result result = run({"import"}, std::string(PROFILE_SIZE_LIMIT + 1, ' '));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "torvalectl: profile: standard input: larger than 1 MiB, not a profile\n");
    EXPECT_TRUE(writes().empty());
}

}  // namespace
}  // namespace cli_test
