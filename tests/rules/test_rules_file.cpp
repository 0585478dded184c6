// The rules file: what it holds comes back as it was written, every broken
// file is refused with its place and reason, and a failed write leaves the
// old file as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "case_names.h"
#include "environment_variables.h"
#include "profile_file.h"
#include "removable_folder.h"
#include "rules_file.h"
#include "test_folder.h"

#ifndef _WIN32
#include <sys/stat.h>

#include "file_size_limit.h"
#endif

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed afterwards.
class RulesFiles : public testing::Test {
protected:
    // Each test gets a fresh folder and removes it afterwards, so no test reads a file left by
    // another.
    void SetUp() override { folder = test_support::fresh_test_folder("rules"); }
    void TearDown() override { test_support::remove_folder(folder); }

    // Binary mode writes the text byte for byte, with no newline translation, so broken cases
    // reach read_rules exactly as given; the temporary stream is closed at the end of the
    // statement, before the path is returned.
    fs::path write(const std::string& text) const {
        std::ofstream(path(), std::ios::binary) << text;
        return path();
    }
    fs::path path() const { return folder / "rules.json"; }
    // The file's raw bytes, for comparing what write_rules produced or checking that a refused
    // file was left untouched.
    std::string bytes() const {
        std::ifstream in(path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // What reading the file raises, without the file's name; "read" when it was taken.
    std::string refusal() const {
        // Only rules_error is caught; any other exception fails the test as an error. The message
        // is expected to begin with the path and ": ", which is cut off so the cases need not know
        // the folder.
        try {
            read_rules(path());
        } catch (const rules_error& error) {
            const std::string said = error.what();
            const std::string name = path().string() + ": ";
            return said.starts_with(name) ? said.substr(name.size()) : said;
        }
        return "read";
    }

    fs::path folder;
};

// ---- What is written comes back -----------------------------------------------

struct round_trip_case {
    const char* name;
    profile_rules rules;
};

void PrintTo(const round_trip_case& each, std::ostream* out) {
    *out << each.name;
}

class RoundTrip : public RulesFiles, public testing::WithParamInterface<round_trip_case> {};

// Writing what was read must give the same bytes again, so the output is stable, and no
// rules.json.new may be left beside the file after a write.
TEST_P(RoundTrip, ComesBackAsWritten) {
    write_rules(path(), GetParam().rules);
    const std::string first = bytes();
    EXPECT_EQ(read_rules(path()), GetParam().rules) << first;
    write_rules(path(), read_rules(path()));
    EXPECT_EQ(bytes(), first);
    EXPECT_FALSE(fs::exists(folder / "rules.json.new"));
}

// The names holding the raw byte E9 are not UTF-8 and must survive as bytes; the backslash case
// checks that a literal backslash is not taken for the start of an escaped byte when read back.
INSTANTIATE_TEST_SUITE_P(
    Rules, RoundTrip,
    testing::Values(round_trip_case{"NoRules", {true, std::nullopt, {}}},
                    round_trip_case{"OffWithADefault", {false, "Desktop", {{"cs2", "Shooter"}}}},
                    round_trip_case{
                        "SeveralInTheirOrder",
                        {true,
                         std::nullopt,
                         {{"steam_app_730", "Shooter"}, {"org.kde.konsole", "Desk"}, {"Forza", "Racing"}}}},
                    // A name of an old disk, in Latin-1: its bytes, not what they would be in UTF-8.
                    round_trip_case{"Latin1ProfileName", {true, "caf\xE9", {{"cs2", "na\xEFve"}}}},
                    round_trip_case{"Utf8Names", {true, "Büro", {{"雀魂", "Mahjong 麻将"}}}},
                    round_trip_case{"BackslashesInAName", {true, "a\\xE9", {{"cs2", "\\\\share"}}}}),
    case_names::ByName{});

// Pins the layout: two-space indent, keys in the order version, enabled, default, rules, null for
// no default, a final newline, and a byte that is not UTF-8 written as the text \xe9 in lower
// case, whose backslash JSON then doubles.
TEST_F(RulesFiles, TheDocumentedFormatIsWritten) {
    write_rules(path(), {true, std::nullopt, {{"cs2", "Shooter"}, {"x", "caf\xE9"}}});
    EXPECT_EQ(bytes(), R"({
  "version": 1,
  "enabled": true,
  "default": null,
  "rules": [
    {
      "application": "cs2",
      "profile": "Shooter"
    },
    {
      "application": "x",
      "profile": "caf\\xe9"
    }
  ]
}
)");
}

// A file with only a version reads as enabled, with no default and no rules.
TEST_F(RulesFiles, KeysLeftOutTakeTheirDefaults) {
    write(R"({"version": 1})");
    EXPECT_EQ(read_rules(path()), (profile_rules{true, std::nullopt, {}}));
}

// Unlike a file that merely leaves the key out, a missing file reads with enabled false.
TEST_F(RulesFiles, AMissingFileIsNoRulesAndTheFeatureOff) {
    const profile_rules none = read_rules(path());
    EXPECT_FALSE(none.enabled);
    EXPECT_FALSE(none.fallback);
    EXPECT_TRUE(none.rules.empty());
    EXPECT_FALSE(fs::exists(path())) << "reading made the file";
}

// Points the platform's data folder at the test folder, asks rules_path, and restores the
// variable, or removes it if it was unset, before any expectation, so a failure cannot leave it
// changed for later tests.
TEST_F(RulesFiles, TheFileIsInTheProfileFolder) {
#ifdef _WIN32
    constexpr const char* data_home = "APPDATA";
#else
    constexpr const char* data_home = "XDG_DATA_HOME";
#endif
    const char* previous = std::getenv(data_home);
    const std::optional<std::string> kept =
        previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
    test_support::set_environment_variable(data_home, folder.string());
    const std::optional<fs::path> found = rules_path();
    if (kept)
        test_support::set_environment_variable(data_home, *kept);
    else
        test_support::remove_environment_variable(data_home);
    EXPECT_EQ(found, folder / "torvale" / "profiles" / "rules.json");
}

// write_rules creates the missing profiles folder before writing the file.
TEST_F(RulesFiles, WritingMakesTheFolder) {
    const fs::path inside = folder / "profiles" / "rules.json";
    write_rules(inside, {true, "Desktop", {}});
    EXPECT_EQ(read_rules(inside).fallback, "Desktop");
}

// ---- Broken files --------------------------------------------------------------

struct broken_case {
    const char* name;
    std::string text;
    std::string refusal;
};

void PrintTo(const broken_case& each, std::ostream* out) {
    *out << each.name;
}

class BrokenFile : public RulesFiles, public testing::WithParamInterface<broken_case> {};

// The refusal must give the place and reason exactly, and reading must neither change nor rewrite
// the broken file.
TEST_P(BrokenFile, IsRefusedWithItsPlace) {
    write(GetParam().text);
    EXPECT_EQ(refusal(), GetParam().refusal);
    EXPECT_EQ(bytes(), GetParam().text);
}

// Places read as the key, rules[i] or rules[i].key, or "the document" for the top level, and types
// are named list, object, string, number or null. Syntax errors carry the parser's line and
// column; a raw E9 byte is refused here even though the same name round-trips when written
// escaped. A duplicate application is found in any case and names the earlier rule.
INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenFile,
    testing::Values(
        broken_case{"NotJson", "{\n\"version\": 1,\n}",
                    "not valid JSON: parse error at line 3, column 1: syntax error while parsing object key "
                    "- unexpected '}'; expected "
                    "string literal"},
        broken_case{"Empty", "",
                    "not valid JSON: parse error at line 1, column 1: syntax error while parsing value - "
                    "unexpected end of input; "
                    "expected '[', '{', or a literal"},
        broken_case{
            "RawLatin1", "{\"version\": 1, \"default\": \"caf\xE9\"}",
            "not valid JSON: parse error at line 1, column 32: syntax error while parsing value - invalid "
            "string: ill-formed UTF-8 byte; last read: '\"caf\uFFFD\"'"},
        broken_case{"NotAnObject", "[]", "the document: must be an object, not a list"},
        broken_case{"UnknownKey", R"({"version": 1, "colour": "red"})", "colour: unknown key"},
        broken_case{"NoVersion", R"({"enabled": true})", "version: missing"},
        broken_case{"LaterVersion", R"({"version": 2})", "version: must be 1"},
        broken_case{"VersionAsText", R"({"version": "1"})", "version: must be 1"},
        broken_case{"KeyTwice", R"({"version": 1, "enabled": true, "enabled": false})",
                    "enabled: given twice"},
        broken_case{"EnabledAsText", R"({"version": 1, "enabled": "yes"})",
                    "enabled: must be true or false, not a string"},
        broken_case{"DefaultNumber", R"({"version": 1, "default": 3})",
                    "default: must be a string, not a number"},
        broken_case{"DefaultEmpty", R"({"version": 1, "default": ""})", "default: empty"},
        broken_case{"DefaultAPath", R"({"version": 1, "default": "../game"})",
                    "default: \"../game\" cannot be the name of a profile"},
        broken_case{"RulesAnObject", R"({"version": 1, "rules": {}})",
                    "rules: must be a list, not an object"},
        broken_case{"RuleAString", R"({"version": 1, "rules": ["cs2"]})",
                    "rules[0]: must be an object, not a string"},
        broken_case{"RuleUnknownKey",
                    R"({"version": 1, "rules": [{"application": "a", "profile": "p", "dpi": 1}]})",
                    "rules[0].dpi: unknown key"},
        broken_case{
            "RuleKeyTwice",
            R"({"version": 1, "rules": [{"application": "a", "profile": "p"}, {"application": "b", "profile": "p", "profile": "q"}]})",
            "rules[1].profile: given twice"},
        broken_case{"RuleWithoutProfile", R"({"version": 1, "rules": [{"application": "a"}]})",
                    "rules[0].profile: missing"},
        broken_case{
            "ProfileNotAString",
            R"({"version": 1, "rules": [{"application": "a", "profile": "p"}, {"application": "b", "profile": "p"}, {"application": "c", "profile": 7}]})",
            "rules[2].profile: must be a string, not a number"},
        broken_case{"ApplicationEmpty", R"({"version": 1, "rules": [{"application": "", "profile": "p"}]})",
                    "rules[0].application: empty"},
        broken_case{"ApplicationNull", R"({"version": 1, "rules": [{"application": null, "profile": "p"}]})",
                    "rules[0].application: must be a string, not a null"},
        broken_case{
            "ApplicationTwiceInAnyCase",
            R"({"version": 1, "rules": [{"application": "cs2", "profile": "p"}, {"application": "CS2", "profile": "q"}]})",
            "rules[1].application: \"CS2\" has a rule already, rules[0]"},
        broken_case{"ProfileInAFolder",
                    R"({"version": 1, "rules": [{"application": "a", "profile": "games/cs2"}]})",
                    "rules[0].profile: \"games/cs2\" cannot be the name of a profile"},
        broken_case{"ProfileAStrayBackslash",
                    R"({"version": 1, "rules": [{"application": "a", "profile": "a\\b"}]})",
                    "rules[0].profile: a backslash is doubled, or begins a byte \\xHH"},
        broken_case{"ProfileAShortByte",
                    R"({"version": 1, "rules": [{"application": "a", "profile": "a\\xE"}]})",
                    "rules[0].profile: a backslash is doubled, or begins a byte \\xHH"},
        broken_case{"ProfileANulByte",
                    R"({"version": 1, "rules": [{"application": "a", "profile": "a\\x00"}]})",
                    "rules[0].profile: \"a\\x00\" cannot be the name of a profile"}),
    case_names::ByName{});

// Spaces after the document keep it valid JSON while bringing it to exactly PROFILE_SIZE_LIMIT
// bytes, which is read; one byte more is refused by size alone, with the message naming 1 MiB.
TEST_F(RulesFiles, TheLimitItselfIsTakenOneByteMoreIsNot) {
    const std::string document = R"({"version": 1})";
    write(document + std::string(PROFILE_SIZE_LIMIT - document.size(), ' '));
    EXPECT_EQ(refusal(), "read");
    write(document + std::string(PROFILE_SIZE_LIMIT - document.size() + 1, ' '));
    EXPECT_EQ(refusal(), "larger than 1 MiB, not a rules file");
}

// A folder at the file's path is refused rather than read as a missing file.
TEST_F(RulesFiles, AFolderIsNoRulesFile) {
    fs::create_directory(path());
    EXPECT_EQ(refusal(), "is a directory");
}

#ifndef _WIN32
// The fifo must be refused from what the path is, without opening it: opening a fifo for reading
// with no writer would block and hang the test.
TEST_F(RulesFiles, AFifoIsRefusedUnopened) {
    ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
    EXPECT_EQ(refusal(), "not a regular file (a pipe, a device or a socket)");
}

// The limit lets a file of the old size plus 10 bytes be written; the text of 100 rules is far
// larger, so its write fails.
TEST_F(RulesFiles, AFullDiskLeavesTheOldFile) {
    write_rules(path(), {true, "Desktop", {{"cs2", "Shooter"}}});
    const std::string before = bytes();
    profile_rules more{true, "Desktop", {}};
    for (int i = 0; i < 100; ++i) more.rules.push_back({"game" + std::to_string(i), "Shooter"});
    std::string reason;
    {
        // The limit ends with this scope, before the old file is read back.
        const test_support::file_size_limit limit(before.size() + 10);
        ASSERT_TRUE(limit.active());
        try {
            write_rules(path(), more);
        } catch (const rules_error& error) {
            reason = error.what();
        }
    }
    // The failure comes back as a rules_error carrying the path and the system's reason.
    EXPECT_EQ(reason, path().string() + ": file too large");
    // The old bytes stay and no rules.json.new remains after the failed write.
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(fs::exists(folder / "rules.json.new"));
}
#endif

// ---- Matching an application -----------------------------------------------------

struct match_case {
    const char* name;
    const char* rule;
    const char* reported;
    bool same;
};

void PrintTo(const match_case& each, std::ostream* out) {
    *out << each.name;
}

class Matching : public testing::TestWithParam<match_case> {};

// same_application and profile_for must agree: a match picks the rule's profile, and any other
// reported name falls back to the default Desktop.
TEST_P(Matching, IsWholeAndInAnyCase) {
    const profile_rules rules{true, "Desktop", {{GetParam().rule, "Game"}}};
    EXPECT_EQ(same_application(GetParam().rule, GetParam().reported), GetParam().same);
    EXPECT_EQ(rules.profile_for(GetParam().reported), GetParam().same ? "Game" : "Desktop");
}

// Matching is of the whole name and folds only ASCII letters: a rule is not found inside a longer
// app id, the two UTF-8 names differ in bytes outside A to Z and so stay different, and an empty
// reported name matches no rule.
INSTANTIATE_TEST_SUITE_P(
    Rules, Matching,
    testing::Values(match_case{"Same", "cs2", "cs2", true},
                    match_case{"OtherCase", "steam_app_730", "Steam_App_730", true},
                    match_case{"Longer", "cs2", "cs22", false}, match_case{"Shorter", "cs2", "cs", false},
                    match_case{"PartOfAnAppId", "konsole", "org.kde.konsole", false},
                    match_case{"OnlyAToZFolded", "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false},
                    match_case{"NoApplication", "cs2", "", false}),
    case_names::ByName{});

// With no rule for the name, profile_for gives the default, or nullopt for the settings from
// before when there is none.
TEST(RuleOrder, NoRuleMeansTheDefaultOrTheSettingsFromBefore) {
    EXPECT_EQ((profile_rules{true, "Desktop", {}}.profile_for("any")), "Desktop");
    EXPECT_EQ((profile_rules{true, std::nullopt, {}}.profile_for("any")), std::nullopt);
}

}  // namespace
