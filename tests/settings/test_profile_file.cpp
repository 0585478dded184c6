// Reading a profile within its size limit, the reasons a file cannot be read,
// and the profile folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <sstream>
#include <streambuf>

#include "case_names.h"
#include "environment_variables.h"
#include "file_names.h"
#include "profile_file.h"
#include "profile_format.h"
#include "removable_folder.h"
#include "test_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <thread>

#include "without_root.h"
#endif

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed afterwards.
class ProfileFiles : public testing::Test {
protected:
    // SetUp and TearDown pair up: `folder` is made fresh before each test body and handed to
    // remove_folder after it, so the files one test writes are not seen by the next.
    void SetUp() override { folder = test_support::fresh_test_folder("profile"); }
    void TearDown() override { test_support::remove_folder(folder); }
    // Binary mode writes the text byte for byte, so the size tests count exactly the bytes given.
    // The ofstream is a temporary, so it is flushed and closed before the path is returned and
    // read.
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The message of the profile_error reading raises.
    static std::string refusal(const fs::path& path) {
        try {
            read_profile_file(path);
        } catch (const profile_error& error) {
            return error.what();
        }
        return "read";
    }

    fs::path folder;
};

// An empty file is read back as an empty string, not refused; whatever is wrong with it is left
// for parsing to say.
TEST_F(ProfileFiles, ReadsTheWholeFile) {
    const std::string text = R"({"format": "torvale-profile"})";
    EXPECT_EQ(read_profile_file(write("mouse.json", text)), text);
    EXPECT_EQ(read_profile_file(write("empty.json", "")), "");
}

// at_limit is exactly PROFILE_SIZE_LIMIT bytes and is read whole; one more space makes
// PROFILE_SIZE_LIMIT + 1 bytes and is refused, so the limit is inclusive. The expected message
// names 1 MiB, tying the wording to the limit.
TEST_F(ProfileFiles, TheLimitItselfIsTakenOneByteMoreIsNot) {
    const std::string at_limit(PROFILE_SIZE_LIMIT, ' ');
    EXPECT_EQ(read_profile_file(write("at-limit.json", at_limit)).size(), PROFILE_SIZE_LIMIT);
    const fs::path over = write("over.json", at_limit + " ");
    EXPECT_EQ(refusal(over), "profile: " + over.string() + ": larger than 1 MiB, not a profile");
}

// The test's own folder is passed where a file is expected.
TEST_F(ProfileFiles, ADirectoryIsNamedAsOne) {
    EXPECT_EQ(refusal(folder), "profile: " + folder.string() + ": is a directory");
}

TEST_F(ProfileFiles, AMissingFileIsNamedAsOne) {
    // Never written, so the path does not exist when it is read.
    const fs::path missing = folder / "missing.json";
    EXPECT_EQ(refusal(missing), "profile: " + missing.string() + ": no such file or directory");
}

TEST_F(ProfileFiles, AnUnreadableFileIsNamedAsOne) {
    const fs::path locked = write("locked.json", "{}");
    // perms::none clears every permission bit, including the owner's read bit.
    fs::permissions(locked, fs::perms::none);
#ifdef _WIN32
    // Some Windows accounts open the file whatever its permissions; then the refusal cannot
    // happen, and the test is skipped, not failed.
    if (std::ifstream(locked).is_open()) GTEST_SKIP() << "this user reads files whatever their permissions";
    EXPECT_EQ(refusal(locked), "profile: " + locked.string() + ": permission denied");
#else
    // without_root runs the read as a user without privileges and gives an empty optional when it
    // cannot, since root reads the file whatever its bits; ASSERT_TRUE stops the test in that
    // case.
    const std::optional<std::string> reason = test_support::without_root([&] { return refusal(locked); });
    ASSERT_TRUE(reason) << "could not read the file as a user without privileges";
    EXPECT_EQ(*reason, "profile: " + locked.string() + ": permission denied");
#endif
}

#ifndef _WIN32
// /dev/zero gives zeros without end, so the read must stop once it is over the limit. The
// five-second bound checks that it stops there instead of reading on.
TEST_F(ProfileFiles, ADeviceThatNeverEndsStopsAtTheLimit) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(refusal("/dev/zero"), "profile: /dev/zero: larger than 1 MiB, not a profile");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}
#endif

#ifndef _WIN32
// What is no regular file: the window reads only regular files and never
// waits for one that is not (a FIFO without a writer would keep it for good);
// torvalectl reads pipes, as a shell's process substitution gives them.
class NotARegularFile : public ProfileFiles {
protected:
    // The FIFO is named game.json and made with owner read and write (0600); when mkfifo fails,
    // ASSERT_EQ ends the test with errno's text.
    void SetUp() override {
        ProfileFiles::SetUp();
        fifo = folder / "game.json";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    }

    // Runs `read` on a thread of its own; when it has not come back within
    // seconds, a writer opens the FIFO and closes it, which lets a waiting
    // reader go, and the wait is a failure.
    template <typename Read>
    auto without_waiting(Read read) {
        // std::launch::async puts the read on a thread of its own, so wait_for can time out while
        // that read is blocked in open.
        auto result = std::async(std::launch::async, read);
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "waited for the FIFO's writer";
            // O_NONBLOCK keeps this open from blocking in turn. When no reader has the FIFO open,
            // the open fails and there is nothing to close; when the reader is blocked in its
            // open, this open succeeds and the close then ends the reader's wait.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        // get waits for the thread and rethrows what the read threw, so the read's result reaches
        // the test even after a failure was recorded.
        return result.get();
    }

    // Like refusal, but reads with profile_source::regular_file, the source that refuses whatever
    // is no regular file.
    static std::string regular_only_refusal(const fs::path& path) {
        try {
            read_profile_file(path, profile_source::regular_file);
        } catch (const profile_error& error) {
            return error.what();
        }
        return "read";
    }

    fs::path fifo;
};

TEST_F(NotARegularFile, AFifoIsRefusedWithoutWaitingForAWriter) {
    EXPECT_EQ(without_waiting([this] { return regular_only_refusal(fifo); }),
              "profile: " + fifo.string() + ": not a regular file (a pipe, a device or a socket)");
    // The kind check alone throws for the FIFO as well.
    EXPECT_THROW(refuse_unless_regular_file(fifo), profile_error);
}

// /dev/null is a character device and gets the same message as a pipe.
TEST_F(NotARegularFile, ADeviceIsRefused) {
    EXPECT_EQ(regular_only_refusal("/dev/null"),
              "profile: /dev/null: not a regular file (a pipe, a device or a socket)");
}

// A regular file swapped for a FIFO after it was looked at: the open itself
// does not wait, and what it opened is refused.
TEST_F(NotARegularFile, TheOpenItselfDoesNotWait) {
    // refused is true only when the open gave no file and set not_regular through its reference; a
    // null file for any other reason leaves it false. A file that was opened is closed, so the
    // handle is not kept.
    const bool refused = without_waiting([this] {
        bool not_regular = false;
        std::FILE* file = open_regular_file_to_read(fifo, not_regular);
        if (file != nullptr) std::fclose(file);
        return file == nullptr && not_regular;
    });
    EXPECT_TRUE(refused);
}

// The kind check lets a missing file pass; the refusal for it then comes from the read, with the
// missing-file message.
TEST_F(NotARegularFile, RegularFilesAndMissingOnesAreNotRefusedForTheirKind) {
    const fs::path regular = write("mouse.json", "{}");
    EXPECT_NO_THROW(refuse_unless_regular_file(regular));
    EXPECT_EQ(read_profile_file(regular, profile_source::regular_file), "{}");
    const fs::path missing = folder / "missing.json";
    EXPECT_NO_THROW(refuse_unless_regular_file(missing));
    EXPECT_EQ(regular_only_refusal(missing), "profile: " + missing.string() + ": no such file or directory");
}

// With the default source a FIFO is read: the thread's open for writing lets the read's open
// proceed, and its close after writing gives the reader end of file. The thread is joined after
// the read has returned.
TEST_F(NotARegularFile, AnyFileStillReadsAPipe) {
    const std::string text = R"({"format": "torvale-profile"})";
    std::thread writer([this, &text] { std::ofstream(fifo, std::ios::binary) << text; });
    const std::string read = read_profile_file(fifo);
    writer.join();
    EXPECT_EQ(read, text);
}
#endif

// Standard input that never ends, as `import - < /dev/zero` gives it.
class endless_zeros : public std::streambuf {
protected:
    // Each call fills the get area with the same 4096 zero bytes and returns the first one, never
    // end of file, so the stream can be read forever.
    int_type underflow() override {
        setg(block, block, block + sizeof block);
        return traits_type::to_int_type(block[0]);
    }

private:
    // The braces zero every byte of the block.
    char block[4096]{};
};

// The name passed in is the one the refusal message names, since a stream has no path.
TEST(ProfileStream, StopsAtTheLimit) {
    endless_zeros zeros;
    std::istream in(&zeros);
    try {
        read_profile_stream(in, "standard input");
        // Reached only if read_profile_stream returns from an endless stream.
        FAIL() << "an endless stream was read to its end";
    } catch (const profile_error& error) {
        EXPECT_STREQ(error.what(), "profile: standard input: larger than 1 MiB, not a profile");
    }
}

TEST(ProfileStream, ReadsToTheEnd) {
    // 100000 bytes is well under the 1 MiB the refusal message names, so the whole stream comes
    // back.
    std::istringstream in(std::string(100000, 'x'));
    EXPECT_EQ(read_profile_stream(in, "standard input"), std::string(100000, 'x'));
}

// ---- The folder -----------------------------------------------------------------

using SavedProfiles = ProfileFiles;

// The files are dated 2, 1 and 30 hours back, so newest first gives game, work, old. notes.txt is
// not .json and folder.json is a directory, so neither is listed, and each name is given without
// .json.
TEST_F(SavedProfiles, NewestFirstAndOnlyProfiles) {
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(write("work.json", "{}"), now - std::chrono::hours(2));
    fs::last_write_time(write("game.json", "{}"), now - std::chrono::hours(1));
    fs::last_write_time(write("old.json", "{}"), now - std::chrono::hours(30));
    write("notes.txt", "not a profile");
    fs::create_directory(folder / "folder.json");
    const std::vector<saved_profile> found = saved_profiles(folder);
    std::vector<std::string> names;
    for (const saved_profile& profile : found) names.push_back(profile.name);
    EXPECT_EQ(names, (std::vector<std::string>{"game", "work", "old"}));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().path, folder / "game.json");
}

// The rules of automatic profiles lie beside the profiles, and are none.
TEST_F(SavedProfiles, TheRulesFileIsNoProfile) {
    // rules.json and rules.json.new both stay out of the list, though rules.json holds valid JSON.
    write("game.json", "{}");
    write("rules.json", R"({"version": 1})");
    write("rules.json.new", "{}");
    std::vector<std::string> names;
    for (const saved_profile& profile : saved_profiles(folder)) names.push_back(profile.name);
    EXPECT_EQ(names, (std::vector<std::string>{"game"}));
}

TEST_F(SavedProfiles, NoFolderNoProfiles) {
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(saved_profiles(folder / "not-there").empty());
}

// What `import ARGUMENT` reads.
TEST_F(SavedProfiles, ANameIsLookedForInTheFolder) {
    const fs::path game = write("game.json", "{}");
    const fs::path bare = write("plain", "{}");
    // A bare name finds folder/game.json; a name with .json finds the same file.
    EXPECT_EQ(profile_path("game", folder), game);
    EXPECT_EQ(profile_path("game.json", folder), game);
    // A name with no extension is found in the folder as it is.
    EXPECT_EQ(profile_path("plain", folder), bare);
    // A path is taken as it is, found or not.
    EXPECT_EQ(profile_path(game.string(), folder), game);
    // game.json exists in the folder, yet a name with a folder part is not looked for there and
    // comes back unchanged.
    EXPECT_EQ(profile_path((fs::path("elsewhere") / "game").string(), folder),
              fs::path("elsewhere") / "game");
    // Not in the folder either: reading it will say why.
    EXPECT_EQ(profile_path("missing", folder), fs::path("missing"));
    // With no folder at all, the name is returned as a path unchanged.
    EXPECT_EQ(profile_path("game", std::nullopt), fs::path("game"));
}

// The folder's place follows the environment.
struct folder_case {
    // Becomes the test's name through case_names::ByName.
    const char* name;
    const char* variable;  // set to `value`; the other variables are removed
    const char* value;
    // Set as HOME when not null; null leaves HOME removed.
    const char* home;
    // nullopt when the environment gives no place for the folder.
    std::optional<fs::path> expected;
};

class ProfileFolder : public testing::TestWithParam<folder_case> {
protected:
    // Each case starts with the three variables removed, so only what the case sets counts.
    test_support::ClearedEnvironment cleared{"XDG_DATA_HOME", "HOME", "APPDATA"};
};

TEST_P(ProfileFolder, FollowsTheEnvironment) {
    const folder_case& c = GetParam();
    if (c.variable != nullptr) test_support::set_environment_variable(c.variable, c.value);
    if (c.home != nullptr) test_support::set_environment_variable("HOME", c.home);
    // With variable and home both null, as in NoHome, nothing is set and the folder is expected to
    // be nullopt.
    EXPECT_EQ(profile_folder(), c.expected);
}

#ifdef _WIN32
// APPDATA gives APPDATA/torvale/profiles; without it there is no folder.
INSTANTIATE_TEST_SUITE_P(
    Core, ProfileFolder,
    testing::Values(folder_case{"AppData", "APPDATA", "C:\\Users\\me\\AppData\\Roaming", nullptr,
                                fs::path("C:\\Users\\me\\AppData\\Roaming") / "torvale" / "profiles"},
                    folder_case{"NoAppData", nullptr, nullptr, nullptr, std::nullopt}),
    case_names::ByName{});
#else
// An absolute XDG_DATA_HOME is used as it is; an empty or relative one is ignored like an unset
// one, falling back to HOME/.local/share. With neither set there is no folder.
INSTANTIATE_TEST_SUITE_P(Core, ProfileFolder,
                         testing::Values(folder_case{"DataHome", "XDG_DATA_HOME", "/data", "/home/me",
                                                     fs::path("/data/torvale/profiles")},
                                         folder_case{"NoDataHome", nullptr, nullptr, "/home/me",
                                                     fs::path("/home/me/.local/share/torvale/profiles")},
                                         folder_case{"EmptyDataHome", "XDG_DATA_HOME", "", "/home/me",
                                                     fs::path("/home/me/.local/share/torvale/profiles")},
                                         folder_case{"RelativeDataHome", "XDG_DATA_HOME", "data", "/home/me",
                                                     fs::path("/home/me/.local/share/torvale/profiles")},
                                         folder_case{"NoHome", nullptr, nullptr, nullptr, std::nullopt}),
                         case_names::ByName{});
#endif

}  // namespace
