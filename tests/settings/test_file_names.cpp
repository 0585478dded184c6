// Files' names that no encoding covers: shown with U+FFFD, printed escaped on
// one line, listed, opened and named in a refusal, and never a conversion
// that throws.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "case_names.h"
#include "file_names.h"
#include "profile_file.h"
#include "profile_format.h"
#include "removable_folder.h"
#include "test_folder.h"

#ifndef _WIN32
#include "without_root.h"
#endif

namespace {

namespace fs = std::filesystem;

const std::string replacement = "\xEF\xBF\xBD";

struct name_case {
    const char* name;
    std::string bytes;
    std::string readable;
    std::string escaped;
};

class FileName : public testing::TestWithParam<name_case> {};

TEST_P(FileName, ReadableAndEscaped) {
    EXPECT_EQ(readable_name(GetParam().bytes), GetParam().readable);
    EXPECT_EQ(escaped_name(GetParam().bytes), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(
    Core, FileName,
    testing::Values(name_case{"Plain", "game", "game", "game"},
                    name_case{"Utf8", "caf\xC3\xA9 \xE6\xB8\xB8\xE6\x88\x8F \xF0\x9F\x8E\xAE",
                              "caf\xC3\xA9 \xE6\xB8\xB8\xE6\x88\x8F \xF0\x9F\x8E\xAE",
                              "caf\xC3\xA9 \xE6\xB8\xB8\xE6\x88\x8F \xF0\x9F\x8E\xAE"},
                    name_case{"Latin1", "caf\xE9", "caf" + replacement, "caf\\xe9"},
                    name_case{"Newline", "two\nlines", "two\nlines", "two\\nlines"},
                    name_case{"TabReturnBackslash", "a\tb\rc\\d", "a\tb\rc\\d", "a\\tb\\rc\\\\d"},
                    name_case{"Escape", "\x1B[31mred", "\x1B[31mred", "\\x1b[31mred"},
                    name_case{"Delete", "a\x7F", "a\x7F", "a\\x7f"},
                    name_case{"C1Control", "a\xC2\x85z", "a\xC2\x85z", "a\\xc2\\x85z"},
                    name_case{"Overlong", "\xC0\xAF", replacement + replacement, "\\xc0\\xaf"},
                    name_case{"Surrogate", "\xED\xA0\x80", replacement + replacement + replacement,
                              "\\xed\\xa0\\x80"},
                    name_case{"PastTheLast", "\xF4\x90\x80\x80",
                              replacement + replacement + replacement + replacement, "\\xf4\\x90\\x80\\x80"},
                    name_case{"CutShort", "ab\xE6\xB8", "ab" + replacement + replacement, "ab\\xe6\\xb8"},
                    name_case{"StrayContinuation", "\x80x", replacement + "x", "\\x80x"}),
    case_names::ByName{});

#ifndef _WIN32

class OddlyNamedProfiles : public testing::Test {
protected:
    void SetUp() override { folder = test_support::fresh_test_folder("names"); }
    void TearDown() override { test_support::remove_folder(folder); }
    fs::path folder;
};

// A Latin-1 name from an old disk: listed by its bytes, found by them, read,
// and named readably when it cannot be read.
TEST_F(OddlyNamedProfiles, ANameThatIsNotUtf8IsListedFoundAndRead) {
    const fs::path latin1 = folder / "caf\xE9.json";
    std::ofstream(latin1, std::ios::binary) << "{}";
    std::ofstream(folder / "game.json", std::ios::binary) << "{}";
    // Newest first: the Latin-1 one is made the newest, since two files
    // written at once may still fall into two ticks of the clock.
    fs::last_write_time(latin1, fs::last_write_time(folder / "game.json") + std::chrono::seconds(1));
    const std::vector<saved_profile> found = saved_profiles(folder);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found.front().name, "caf\xE9");
    EXPECT_EQ(found.front().path, latin1);
    EXPECT_EQ(read_profile_file(found.front().path), "{}");
    EXPECT_EQ(profile_path("caf\xE9", folder), latin1);
    EXPECT_EQ(readable_path(latin1), (folder / ("caf" + replacement + ".json")).native());

    fs::remove(latin1);
    try {
        read_profile_file(latin1);
        FAIL() << "a missing file was read";
    } catch (const profile_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "profile: " + (folder / ("caf" + replacement + ".json")).native() +
                      ": no such file or directory");
    }
}

// A folder that cannot be read is not an empty one.
TEST_F(OddlyNamedProfiles, AFolderThatCannotBeReadGivesTheSystemsReason) {
    std::ofstream(folder / "game.json", std::ios::binary) << "{}";
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
    const std::optional<std::string> outcome = test_support::without_root([&]() -> std::string {
        try {
            return std::to_string(saved_profiles(folder).size()) + " listed";
        } catch (const profile_error& error) {
            return error.what();
        }
    });
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(outcome) << "could not list as a user without privileges";
    EXPECT_EQ(*outcome, "profile: " + folder.native() + ": permission denied");
}

#endif

}  // namespace
