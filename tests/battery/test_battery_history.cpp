// The battery's history file: its lines, its name and folder, appending
// through a crash, foreign lines, and the 30 days it keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battery_history.h"
#include "case_names.h"
#include "environment_variables.h"
#include "removable_folder.h"
#include "test_folder.h"
#include "zep_models.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "without_root.h"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using std::chrono::sys_seconds;

// 2026-12-14T21:05:00Z
constexpr sys_seconds evening{std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + 21h + 5min};

// One line and the reading it holds, both ways.
struct line_case {
    // The case's name, which PrintTo prints and ByName uses to name the instance.
    const char* name;
    BatterySample sample;
    const char* line;
};

// A failure names the case rather than its bytes.
void PrintTo(const line_case& c, std::ostream* out) {
    *out << c.name;
}

class HistoryLine : public testing::TestWithParam<line_case> {};

// Both directions are checked, so each case pins a line that writing gives and reading takes back
// unchanged.
TEST_P(HistoryLine, WrittenAndReadBack) {
    const line_case& c = GetParam();
    EXPECT_EQ(battery_history_line(c.sample), c.line);
    EXPECT_EQ(battery_history_sample(c.line), c.sample);
}

// The time is written in UTC with a trailing Z and to the second, and charging is written as 1 or
// 0. A real leap day is accepted here, while "February30" below is turned away.
INSTANTIATE_TEST_SUITE_P(
    Battery, HistoryLine,
    testing::Values(line_case{"Discharging", {evening, 62, false}, "2026-12-14T21:05:00Z 62 0"},
                    line_case{"Charging", {evening + 7s, 100, true}, "2026-12-14T21:05:07Z 100 1"},
                    line_case{"Empty", {evening, 0, false}, "2026-12-14T21:05:00Z 0 0"},
                    line_case{"NewYear",
                              {std::chrono::sys_days{std::chrono::year{2027} / 1 / 1}, 5, true},
                              "2027-01-01T00:00:00Z 5 1"},
                    line_case{"LeapDay",
                              {std::chrono::sys_days{std::chrono::year{2028} / 2 / 29} + 23h + 59min + 59s, 9,
                               false},
                              "2028-02-29T23:59:59Z 9 0"}),
    case_names::ByName{});

// Lines that hold no reading: another program's, a line cut short, a reading
// no mouse gives.
struct foreign_case {
    const char* name;
    const char* line;
};

void PrintTo(const foreign_case& c, std::ostream* out) {
    *out << c.name;
}

class ForeignLine : public testing::TestWithParam<foreign_case> {};

TEST_P(ForeignLine, HoldsNoReading) {
    EXPECT_EQ(battery_history_sample(GetParam().line), std::nullopt) << GetParam().line;
}

// The format is strict: exactly three fields, a level from 0 to 100 with no leading zero, charging
// as 0 or 1, and only a Z zone with a T between date and time. The date and time must be real
// ones. A trailing "\r" also spoils the line, so a line ending in CR LF holds no reading.
INSTANTIATE_TEST_SUITE_P(Battery, ForeignLine,
                         testing::Values(foreign_case{"Empty", ""}, foreign_case{"Words", "battery history"},
                                         foreign_case{"CutAfterTime", "2026-12-14T21:05:00Z 62"},
                                         foreign_case{"CutInTime", "2026-12-14T21:0"},
                                         foreign_case{"AboveFull", "2026-12-14T21:05:00Z 101 0"},
                                         foreign_case{"RawLevel", "2026-12-14T21:05:00Z 255 0"},
                                         foreign_case{"Negative", "2026-12-14T21:05:00Z -1 0"},
                                         foreign_case{"LeadingZero", "2026-12-14T21:05:00Z 062 0"},
                                         foreign_case{"ChargingTwo", "2026-12-14T21:05:00Z 62 2"},
                                         foreign_case{"MoreAfter", "2026-12-14T21:05:00Z 62 0 x"},
                                         foreign_case{"CarriageReturn", "2026-12-14T21:05:00Z 62 0\r"},
                                         foreign_case{"NoZone", "2026-12-14T21:05:00 62 0"},
                                         foreign_case{"OtherZone", "2026-12-14T21:05:00+01:00 62 0"},
                                         foreign_case{"SpaceForT", "2026-12-14 21:05:00Z 62 0"},
                                         foreign_case{"Month13", "2026-13-14T21:05:00Z 62 0"},
                                         foreign_case{"February30", "2026-02-30T21:05:00Z 62 0"},
                                         foreign_case{"Hour24", "2026-12-14T24:00:00Z 62 0"},
                                         foreign_case{"Second60", "2026-12-14T21:05:60Z 62 0"}),
                         case_names::ByName{});

struct name_case {
    const char* name;
    const char* model;
    const char* connection;
    const char* file;
};

void PrintTo(const name_case& c, std::ostream* out) {
    *out << c.name;
}

class HistoryFileName : public testing::TestWithParam<name_case> {};

// By these cases the name is lower-cased, each run of other characters becomes one hyphen with
// none left at either end, and any bytes outside ASCII count as other characters: "M\xC3\xA4use"
// becomes "m-use". When nothing is left, the name is "mouse.log".
TEST_P(HistoryFileName, IsSafeAndStable) {
    const name_case& c = GetParam();
    EXPECT_EQ(battery_history_file_name(c.model, c.connection), c.file);
}

INSTANTIATE_TEST_SUITE_P(Battery, HistoryFileName,
                         testing::Values(name_case{"Receiver", "ZEP Vanta 4K Wireless", "receiver",
                                                   "zep-vanta-4k-wireless-receiver.log"},
                                         name_case{"Cable", "VEL Strata Core", "cable",
                                                   "vel-strata-core-cable.log"},
                                         name_case{"PathLike", "../ZEP//x", "cable", "zep-x-cable.log"},
                                         name_case{"NotAscii", "M\xC3\xA4use", "cable", "m-use-cable.log"},
                                         name_case{"NothingUsable", "***", "", "mouse.log"}),
                         case_names::ByName{});

TEST(HistoryFileNames, EachModelOnEachConnectionHasItsOwn) {
    std::set<std::string> names;
    // insert's second is false for a name already in the set, so two models or connections sharing
    // a file fail here.
    for (const zep_model_info& model : ZEP_MODELS)
        for (const char* connection : {"cable", "receiver"})
            EXPECT_TRUE(names.insert(battery_history_file_name(model.name, connection)).second)
                << model.name << " on " << connection;
}

// The folder's place follows the environment.
struct folder_case {
    const char* name;
    const char* variable;  // set to `value`; the other variables are removed
    const char* value;
    const char* home;
    std::optional<fs::path> expected;
};

void PrintTo(const folder_case& c, std::ostream* out) {
    *out << c.name;
}

class HistoryFolder : public testing::TestWithParam<folder_case> {
protected:
    // Each case starts with all three variables cleared and sets only the ones it names.
    test_support::ClearedEnvironment cleared{"XDG_STATE_HOME", "HOME", "LOCALAPPDATA"};
};

TEST_P(HistoryFolder, FollowsTheEnvironment) {
    const folder_case& c = GetParam();
    if (c.variable != nullptr) test_support::set_environment_variable(c.variable, c.value);
    if (c.home != nullptr) test_support::set_environment_variable("HOME", c.home);
    EXPECT_EQ(battery_history_folder(), c.expected);
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(
    Battery, HistoryFolder,
    testing::Values(folder_case{"LocalAppData", "LOCALAPPDATA", "C:\\Users\\me\\AppData\\Local", nullptr,
                                fs::path("C:\\Users\\me\\AppData\\Local") / "torvale" / "battery"},
                    folder_case{"NoLocalAppData", nullptr, nullptr, nullptr, std::nullopt}),
    case_names::ByName{});
#else
// Here XDG_STATE_HOME counts only when it is an absolute path: an empty one or "state" falls back
// to HOME's .local/state. Without HOME there is no folder.
INSTANTIATE_TEST_SUITE_P(Battery, HistoryFolder,
                         testing::Values(folder_case{"StateHome", "XDG_STATE_HOME", "/state", "/home/me",
                                                     fs::path("/state/torvale/battery")},
                                         folder_case{"NoStateHome", nullptr, nullptr, "/home/me",
                                                     fs::path("/home/me/.local/state/torvale/battery")},
                                         folder_case{"EmptyStateHome", "XDG_STATE_HOME", "", "/home/me",
                                                     fs::path("/home/me/.local/state/torvale/battery")},
                                         folder_case{"RelativeStateHome", "XDG_STATE_HOME", "state",
                                                     "/home/me",
                                                     fs::path("/home/me/.local/state/torvale/battery")},
                                         folder_case{"NoHome", nullptr, nullptr, nullptr, std::nullopt}),
                         case_names::ByName{});
#endif

// What went wrong, or "" when nothing did.
std::string failure_of(const std::optional<BatteryHistoryFailure>& failure) {
    // With "" for success, an ASSERT_EQ against "" prints the failure's own description when it
    // fails.
    return failure ? failure->describe() : "";
}

// A folder of the test's own, removed afterwards, with the history file
// inside a folder not made yet.
class HistoryFile : public testing::Test {
protected:
    void SetUp() override {
        folder = test_support::fresh_test_folder("battery");
        // The file sits two folders down, in folders not made yet, so the first write has to make
        // them.
        file = folder / "torvale" / "battery" / "zep-vanta-4k-wireless-receiver.log";
    }
    void TearDown() override { test_support::remove_folder(folder); }

    std::string text() const {
        // Read in binary so the test sees exactly the bytes written, newlines and all.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        return read.str();
    }
    void write(const std::string& text) const {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string lines(const std::vector<BatterySample>& samples) {
        std::string text;
        for (const BatterySample& sample : samples) text += battery_history_line(sample) + '\n';
        return text;
    }
    std::vector<BatterySample> loaded(sys_seconds now) const {
        // A new BatteryHistory each time, so the samples come from the file and not from an object
        // that appended them.
        BatteryHistory history(file);
        EXPECT_EQ(failure_of(history.load(now)), "");
        return history.samples();
    }
    // Files beside the history: a temporary one left over would show here.
    std::vector<std::string> folder_entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path folder;
    fs::path file;
};

TEST_F(HistoryFile, AppendsALinePerReadingAndReadsThemBack) {
    const std::vector<BatterySample> readings{
        {evening, 62, false}, {evening + 1min, 61, false}, {evening + 2min, 61, true}};
    BatteryHistory history(file);
    // A missing file is no failure; it loads as an empty history.
    ASSERT_EQ(failure_of(history.load(evening)), "") << "a history not written yet is an empty one";
    EXPECT_TRUE(history.samples().empty());
    for (const BatterySample& reading : readings) ASSERT_EQ(failure_of(history.append(reading)), "");
    EXPECT_EQ(text(), "2026-12-14T21:05:00Z 62 0\n2026-12-14T21:06:00Z 61 0\n2026-12-14T21:07:00Z 61 1\n");
    EXPECT_EQ(history.samples(), readings);
    EXPECT_EQ(loaded(evening + 3min), readings);
}

TEST_F(HistoryFile, ReadingsOutsideFullRangeAreNotRecorded) {
    BatteryHistory history(file);
    // A raw level above full, as the mouse may report it, and one below.
    for (const int level : {62, 101, 321, -1, 61})
        ASSERT_EQ(failure_of(history.append({evening + std::chrono::minutes(level + 1), level, false})), "");
    EXPECT_EQ(text(), "2026-12-14T22:08:00Z 62 0\n2026-12-14T22:07:00Z 61 0\n");
    EXPECT_EQ(history.samples().size(), 2U);
}

TEST_F(HistoryFile, ACrashMidLineLosesOnlyThatLine) {
    const std::vector<BatterySample> before{{evening, 62, false}, {evening + 1min, 61, false}};
    write(lines(before) + "2026-12-14T21:07:0");
    EXPECT_EQ(loaded(evening + 3min), before);

    BatteryHistory history(file);
    ASSERT_EQ(failure_of(history.load(evening + 3min)), "");
    ASSERT_EQ(failure_of(history.append({evening + 3min, 60, false})), "");
    // The append first ends the cut line with "\n", so the new reading starts a line of its own.
    // The cut text stays in the file and is passed over when read.
    EXPECT_EQ(text(), lines(before) + "2026-12-14T21:07:0\n2026-12-14T21:08:00Z 60 0\n");
    std::vector<BatterySample> after = before;
    after.push_back({evening + 3min, 60, false});
    EXPECT_EQ(history.samples(), after);
    EXPECT_EQ(loaded(evening + 4min), after);
}

TEST_F(HistoryFile, ForeignLinesAreSkippedAndLeftAlone) {
    const std::string foreign = "# kept by hand\n\n2026-12-14T21:06:00Z 255 0\nnot a reading at all\n";
    write(foreign + "2026-12-14T21:05:00Z 62 0\n");
    // A blank line, a comment, a 255 level and free text are all skipped, leaving only the one
    // reading.
    EXPECT_EQ(loaded(evening + 2min), (std::vector<BatterySample>{{evening, 62, false}}));

    BatteryHistory history(file);
    ASSERT_EQ(failure_of(history.load(evening + 2min)), "");
    ASSERT_EQ(failure_of(history.append({evening + 2min, 61, false})), "");
    EXPECT_EQ(text(), foreign + "2026-12-14T21:05:00Z 62 0\n2026-12-14T21:07:00Z 61 0\n");
}

// A reading every six hours for 40 days up to `evening`.
std::vector<BatterySample> forty_days() {
    std::vector<BatterySample> readings;
    // Every six hours from 40 days back up to `evening` inclusive: 161 readings, all at 50.
    for (sys_seconds time = evening - std::chrono::days(40); time <= evening; time += 6h)
        readings.push_back({time, 50, false});
    return readings;
}

std::vector<BatterySample> since(const std::vector<BatterySample>& readings, sys_seconds start) {
    std::vector<BatterySample> kept;
    for (const BatterySample& reading : readings)
        if (reading.time >= start) kept.push_back(reading);
    return kept;
}

TEST_F(HistoryFile, KeepsThirtyDaysRewritingAtMostOnceADay) {
    const std::vector<BatterySample> all = forty_days();
    write(lines(all));

    // Opened: the readings past 30 days leave the file, which is replaced
    // whole.
    BatteryHistory history(file);
    ASSERT_EQ(failure_of(history.load(evening)), "");
    // Both memory and file keep readings from exactly 30 days back onwards, since `since` keeps
    // times equal to the limit.
    EXPECT_EQ(history.samples(), since(all, evening - std::chrono::days(30)));
    EXPECT_EQ(text(), lines(since(all, evening - std::chrono::days(30))));
    // Only the history file is in its folder, so any temporary file used for the replacement is
    // gone.
    EXPECT_EQ(folder_entries(), std::vector<std::string>{file.filename().string()});

    // Half a day on, the oldest line is past 30 days but stays in the file;
    // the history no longer shows it.
    const BatterySample later{evening + 12h, 49, false};
    ASSERT_EQ(failure_of(history.append(later)), "");
    std::vector<BatterySample> on_file = since(all, evening - std::chrono::days(30));
    on_file.push_back(later);
    EXPECT_EQ(text(), lines(on_file));
    EXPECT_EQ(history.samples(), since(on_file, later.time - std::chrono::days(30)));
    EXPECT_LT(on_file.front().time, later.time - std::chrono::days(30));

    // Opened again then, it is not rewritten either.
    EXPECT_EQ(loaded(later.time), since(on_file, later.time - std::chrono::days(30)));
    EXPECT_EQ(text(), lines(on_file));

    // A day after the first rewrite, the next reading rewrites it again.
    const BatterySample next_day{evening + std::chrono::days(1) + 1min, 48, false};
    ASSERT_EQ(failure_of(history.append(next_day)), "");
    on_file.push_back(next_day);
    EXPECT_EQ(text(), lines(since(on_file, next_day.time - std::chrono::days(30))));
    EXPECT_EQ(history.samples(), since(on_file, next_day.time - std::chrono::days(30)));
    EXPECT_EQ(folder_entries(), std::vector<std::string>{file.filename().string()});
}

// The program appends each reading without loading the history first: the
// file stays bounded all the same.
TEST_F(HistoryFile, AnAppendWithoutALoadKeepsThirtyDays) {
    const std::vector<BatterySample> all = forty_days();
    write(lines(all));
    const BatterySample now{evening + 1min, 49, false};
    // A fresh object with nothing loaded still drops readings past 30 days from the file when it
    // appends.
    ASSERT_EQ(failure_of(BatteryHistory(file).append(now)), "");
    std::vector<BatterySample> kept = since(all, now.time - std::chrono::days(30));
    kept.push_back(now);
    EXPECT_EQ(text(), lines(kept));

    // Within a day of the oldest reading's limit the file is only appended to.
    const BatterySample next{evening + 2min, 48, false};
    // Another fresh object a minute later: the file is only appended to, not rewritten.
    ASSERT_EQ(failure_of(BatteryHistory(file).append(next)), "");
    kept.push_back(next);
    EXPECT_EQ(text(), lines(kept));
}

TEST_F(HistoryFile, TheRewriteDropsForeignLinesAndACutOne) {
    // Unlike the test with foreign lines and no rewrite, here a rewrite happens at load, so the
    // leading foreign line and the cut last line are not carried over.
    write("not a reading\n" + lines(forty_days()) + "2026-12-1");
    ASSERT_EQ(loaded(evening), since(forty_days(), evening - std::chrono::days(30)));
    EXPECT_EQ(text(), lines(since(forty_days(), evening - std::chrono::days(30))));
}

#ifndef _WIN32
TEST_F(HistoryFile, AFolderNotWritableIsReported) {
    // The test's folder is made read-only, so the torvale/battery folders below it cannot be made.
    // The failure names the folder it could not make, not the file.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root would ignore the permissions, so the append runs without privileges; a result of none
    // means that could not be arranged.
    const std::optional<std::string> reason = test_support::without_root([&] {
        const std::optional<BatteryHistoryFailure> failure =
            BatteryHistory(file).append({evening, 62, false});
        return failure ? failure->describe() : std::string("written");
    });
    ASSERT_TRUE(reason) << "could not write as a user without privileges";
    EXPECT_EQ(*reason, file.parent_path().string() + ": permission denied");
}

TEST_F(HistoryFile, AFileThatCannotBeMadeIsReported) {
    fs::create_directories(file.parent_path());
    // This time the folder exists but cannot be written, so the failure names the file itself.
    fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    const std::optional<std::string> reason = test_support::without_root([&] {
        const std::optional<BatteryHistoryFailure> failure =
            BatteryHistory(file).append({evening, 62, false});
        return failure ? failure->describe() : std::string("written");
    });
    ASSERT_TRUE(reason) << "could not write as a user without privileges";
    EXPECT_EQ(*reason, file.string() + ": permission denied");
}
#endif

// Something in the file's place that is no file is reported, read or
// appended to, and a FIFO does not keep the program waiting for a writer.
TEST_F(HistoryFile, NoFileInItsPlaceIsReported) {
    // make puts something at the file's path and returns true on success.
    struct in_the_way {
        const char* name;
        bool (*make)(const fs::path&);
        std::errc error;
    };
    const std::vector<in_the_way> cases{
        {"folder", [](const fs::path& path) { return fs::create_directories(path); },
         std::errc::is_a_directory},
#ifndef _WIN32
        {"fifo", [](const fs::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
         std::errc::invalid_argument},
#endif
    };
    for (const in_the_way& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent is removed and made again so each case starts with nothing at the path.
        test_support::remove_folder(file.parent_path());
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(c.make(file));
        BatteryHistory history(file);
        // Load and append must both fail with the file's path and the expected code:
        // is_a_directory for a folder, invalid_argument for a FIFO.
        for (const std::optional<BatteryHistoryFailure>& failure :
             {history.load(evening), history.append({evening, 62, false})}) {
            ASSERT_TRUE(failure) << "no failure";
            EXPECT_EQ(failure->path, file);
            EXPECT_EQ(failure->error, std::make_error_code(c.error)) << failure->describe();
        }
    }
}

}  // namespace
