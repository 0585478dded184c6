// torvalectl rules: listing and changing the rules of automatic profiles in
// the profile folder. A change is checked whole first; one refused leaves
// the file byte for byte, and none needs the mouse.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

#include "case_names.h"
#include "cli_fixture.h"
#include "environment_variables.h"
#include "removable_folder.h"
#include "rules_file.h"
#include "test_folder.h"

#ifndef _WIN32
#include "file_size_limit.h"
#endif

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// Where the profile folder lies: torvale/profiles under this variable's folder.
#ifdef _WIN32
constexpr const char* data_home_variable = "APPDATA";
#else
constexpr const char* data_home_variable = "XDG_DATA_HOME";
#endif

// A folder of the test's own, with the profiles Shooter, Racing, Desktop and
// (but on Windows) a Latin-1 caf\xE9 saved in it.
class Rules : public Torvalectl {
protected:
    // SetUp creates the folder and profiles before pointing the variable at them. data_home is a
    // member, so it captures the old value before SetUp runs and restores it only after TearDown.
    void SetUp() override {
        Torvalectl::SetUp();
        folder = test_support::fresh_test_folder("rules");
        profiles = folder / "torvale" / "profiles";
        fs::create_directories(profiles);
        // The profiles hold only {}, because the rules commands look only at which names exist.
        for (const char* profile : {"Shooter", "Racing", "Desktop"})
            std::ofstream(profiles / (std::string(profile) + ".json")) << "{}";
#ifndef _WIN32
        // Latin-1, from an old disk; Windows keeps names in UTF-16.
        std::ofstream(profiles / "caf\xE9.json") << "{}";
#endif
        test_support::set_environment_variable(data_home_variable, folder.string());
    }
    void TearDown() override {
        // The folder is removed before the base tear-down, the reverse of SetUp's order.
        test_support::remove_folder(folder);
        Torvalectl::TearDown();
    }

    fs::path rules_file() const {
        return profiles / "rules.json";
    }
    // The file's bytes; nothing when there is no file.
    std::optional<std::string> bytes() const {
        // The file is read in binary so that refusals can be compared byte for byte. A missing
        // file gives nullopt rather than an empty string, so a case that starts without a file can
        // require that none appears.
        std::ifstream in(rules_file(), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const std::string& text) const {
        // Written in binary so the text lands exactly as given.
        std::ofstream(rules_file(), std::ios::binary) << text;
    }

    fs::path folder;
    fs::path profiles;
    // The profile folder's variable, given its old value back at the end.
    test_support::ClearedEnvironment data_home{data_home_variable};
};

// One enabled rule, cs2 to Shooter, with no default; most cases start from it.
const std::string one_rule =
    R"({"version": 1, "enabled": true, "default": null, "rules": [{"application": "cs2", "profile": "Shooter"}]})";

// ---- Changes made --------------------------------------------------------------

struct change_case {
    const char* name;
    std::optional<std::string> before;  // the file; nothing: none yet
    std::vector<std::string> args;
    // The expected state as read_rules returns it: whether the feature is enabled, the default
    // profile, then the application and profile pairs in order.
    profile_rules after;
};

// Lets googletest print a case by its name instead of dumping its fields.
void PrintTo(const change_case& each, std::ostream* out) {
    *out << each.name;
}

class RulesChanged : public Rules, public testing::WithParamInterface<change_case> {};

TEST_P(RulesChanged, AreWrittenToTheFile) {
    // A case without a before value starts with no rules file at all.
    if (GetParam().before) write(*GetParam().before);
    const run_result result = run(GetParam().args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(read_rules(rules_file()), GetParam().after);
    // Changing the rules must send nothing to the mouse.
    EXPECT_TRUE(vm::sent().empty()) << "the mouse is not needed";
}

// Application names match in any case, and the newest spelling replaces the old one; the command
// words are accepted in any case too. A file first made by add or default comes out enabled, off
// makes a disabled one, and "None" clears the default.
INSTANTIATE_TEST_SUITE_P(
    Cli, RulesChanged,
    testing::Values(change_case{"AddWithoutAFile",
                                std::nullopt,
                                {"rules", "add", "cs2", "Shooter"},
                                {true, {}, {{"cs2", "Shooter"}}}},
                    change_case{"AddAnother",
                                one_rule,
                                {"rules", "add", "forza", "Racing"},
                                {true, {}, {{"cs2", "Shooter"}, {"forza", "Racing"}}}},
                    change_case{"AddAgainInAnyCaseReplaces",
                                one_rule,
                                {"RULES", "ADD", "CS2", "Racing"},
                                {true, {}, {{"CS2", "Racing"}}}},
                    change_case{"RemoveInAnyCase", one_rule, {"rules", "remove", "Cs2"}, {true, {}, {}}},
                    change_case{"DefaultProfile",
                                one_rule,
                                {"rules", "default", "Desktop"},
                                {true, "Desktop", {{"cs2", "Shooter"}}}},
                    change_case{"DefaultNone",
                                R"({"version": 1, "default": "Desktop"})",
                                {"rules", "default", "None"},
                                {true, std::nullopt, {}}},
                    change_case{"DefaultWithoutAFile",
                                std::nullopt,
                                {"rules", "default", "Desktop"},
                                {true, "Desktop", {}}},
                    change_case{"Off", one_rule, {"rules", "off"}, {false, {}, {{"cs2", "Shooter"}}}},
                    change_case{"On", R"({"version": 1, "enabled": false})", {"rules", "on"}, {true, {}, {}}},
                    change_case{"OffWithoutAFile", std::nullopt, {"rules", "off"}, {false, {}, {}}}),
    case_names::ByName{});

// ---- Changes refused ------------------------------------------------------------

struct refusal_case {
    const char* name;
    std::optional<std::string> before;
    std::vector<std::string> args;
    // The line on standard error; {profiles} and {rules} stand for the
    // folder and the file.
    std::string err;
};

void PrintTo(const refusal_case& each, std::ostream* out) {
    *out << each.name;
}

// Replaces the first {profiles} and the first {rules} with the real paths. Each expected message
// holds each placeholder at most once, so one pass is enough.
std::string with_places(std::string text, const fs::path& profiles, const fs::path& rules) {
    for (const auto& [name, place] : {std::pair{std::string("{profiles}"), profiles.string()},
                                      std::pair{std::string("{rules}"), rules.string()}})
        if (const std::size_t at = text.find(name); at != std::string::npos)
            text.replace(at, name.size(), place);
    return text;
}

class RulesRefused : public Rules, public testing::WithParamInterface<refusal_case> {};

TEST_P(RulesRefused, LeaveTheFileAsItWas) {
    if (GetParam().before) write(*GetParam().before);
    const run_result result = run(GetParam().args);
    EXPECT_EQ(result.status, 2);
    // The whole line must match, from the "torvalectl: rules: " prefix to the trailing newline.
    EXPECT_EQ(result.err, "torvalectl: rules: " + with_places(GetParam().err, profiles, rules_file()) + "\n");
    EXPECT_EQ(result.out, "");
    // When before is nullopt, bytes() must also be nullopt, so a refused change must not create
    // the file either.
    EXPECT_EQ(bytes(), GetParam().before);
}

// Valid JSON whose first rule has a number for its profile. Every command, including a plain
// listing, must refuse it and name the file and the field.
const std::string broken = R"({"version": 1, "rules": [{"application": "cs2", "profile": 7}]})";

// Profile names are matched exactly. A different case, a name reaching outside the folder and the
// rules file's own name all get the same refusal. Application names must be non-empty and UTF-8, a
// check that profile names do not face.
INSTANTIATE_TEST_SUITE_P(
    Cli, RulesRefused,
    testing::Values(
        refusal_case{"AddAProfileNotSaved",
                     one_rule,
                     {"rules", "add", "forza", "Forza"},
                     "no saved profile \"Forza\" in {profiles} (torvalectl profiles lists them)"},
        refusal_case{"AddAProfileNotSavedWithoutAFile",
                     std::nullopt,
                     {"rules", "add", "forza", "Forza"},
                     "no saved profile \"Forza\" in {profiles} (torvalectl profiles lists them)"},
        refusal_case{"AProfileIsNamedInItsOwnCase",
                     one_rule,
                     {"rules", "add", "forza", "racing"},
                     "no saved profile \"racing\" in {profiles} (torvalectl profiles lists them)"},
        refusal_case{"AProfileOutsideTheFolder",
                     one_rule,
                     {"rules", "add", "forza", "../Racing"},
                     "no saved profile \"../Racing\" in {profiles} (torvalectl profiles lists them)"},
        refusal_case{"TheRulesFileIsNoProfile",
                     one_rule,
                     {"rules", "default", "rules"},
                     "no saved profile \"rules\" in {profiles} (torvalectl profiles lists them)"},
        refusal_case{"AnEmptyApplication",
                     one_rule,
                     {"rules", "add", "", "Racing"},
                     "the application's name is empty"},
        refusal_case{"AnApplicationNotUtf8",
                     one_rule,
                     {"rules", "add", "caf\xE9", "Racing"},
                     "\"caf\\xe9\" is not UTF-8, which every desktop reports names in"},
        refusal_case{"RemoveWithoutARule", one_rule, {"rules", "remove", "forza"}, "no rule for \"forza\""},
        refusal_case{"RemoveWithoutAFile", std::nullopt, {"rules", "remove", "cs2"}, "no rule for \"cs2\""},
        refusal_case{"DefaultNotSaved",
                     one_rule,
                     {"rules", "default", "Office"},
                     "no saved profile \"Office\" in {profiles} (torvalectl profiles lists them)"},
        refusal_case{"AddToABrokenFile",
                     broken,
                     {"rules", "add", "forza", "Racing"},
                     "{rules}: rules[0].profile: must be a string, not a number"},
        refusal_case{"RemoveFromABrokenFile",
                     broken,
                     {"rules", "remove", "cs2"},
                     "{rules}: rules[0].profile: must be a string, not a number"},
        refusal_case{"TurnOnABrokenFile",
                     broken,
                     {"rules", "on"},
                     "{rules}: rules[0].profile: must be a string, not a number"},
        refusal_case{"ListABrokenFile",
                     broken,
                     {"rules"},
                     "{rules}: rules[0].profile: must be a string, not a number"}),
    case_names::ByName{});

// This message carries no "rules:" prefix and lists the five accepted commands.
TEST_F(Rules, AnUnknownCommandIsNamed) {
    const run_result result = run({"rules", "clear"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "torvalectl: unknown command \"clear\"; the commands are add, remove, default, on, off\n");
}

// ---- The list ---------------------------------------------------------------------

TEST_F(Rules, WithoutAFileTheFeatureIsOff) {
    const run_result result = run({"rules"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "automatic profiles: off\ndefault: none\n");
    // With no file, listing reports off with no default and must not create the file.
    EXPECT_FALSE(bytes()) << "listing made the file";
}

TEST_F(Rules, ListsOneRuleALineAsTheyWereAdded) {
    // The rules are added through the command itself, so the output lists them in call order; the
    // default line always comes second, wherever its call falls.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"rules", "add", "steam_app_730", "Shooter"},
          {"rules", "add", "forza", "Racing"},
          {"rules", "default", "Desktop"},
          {"rules", "add", "org.kde.konsole", "Desktop"}})
        ASSERT_EQ(run(args).status, 0);
    const run_result result = run({"rules"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "automatic profiles: on\ndefault: Desktop\nsteam_app_730\tShooter\nforza\tRacing\n"
              "org.kde.konsole\tDesktop\n");
    // Turning the feature off changes only the first line; the default and the rules stay.
    ASSERT_EQ(run({"rules", "off"}).status, 0);
    EXPECT_TRUE(run({"rules"}).out.starts_with("automatic profiles: off\ndefault: Desktop\n"));
}

#ifndef _WIN32
// A profile whose name is not UTF-8 is added by its bytes, kept in the file
// and listed escaped, as profiles prints it.
TEST_F(Rules, ALatin1ProfileNameSurvives) {
    write(one_rule);
    // The profile argument is the raw byte that names the file SetUp made; read_rules must return
    // the same bytes.
    const run_result added = run({"rules", "add", "game", "caf\xE9"});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(read_rules(rules_file()), (profile_rules{true, {}, {{"cs2", "Shooter"}, {"game", "caf\xE9"}}}));
    // In the listing, the byte appears as the four characters \xe9.
    EXPECT_EQ(run({"rules"}).out, "automatic profiles: on\ndefault: none\ncs2\tShooter\ngame\tcaf\\xe9\n");
    ASSERT_EQ(run({"rules", "default", "caf\xE9"}).status, 0);
    // As the default, the name is stored as the raw byte, not escaped.
    EXPECT_EQ(read_rules(rules_file()).fallback, "caf\xE9");
}

TEST_F(Rules, AFullDiskLeavesTheRulesAsTheyWere) {
    write(one_rule);
    std::string reason;
    run_result result{};
    {
        // The limit equals the current file's size, so any longer rules file cannot be written.
        // Its scope ends before the checks read the file.
        const test_support::file_size_limit limit(one_rule.size());
        // Without an active limit the command would succeed and the test would prove nothing.
        ASSERT_TRUE(limit.active());
        result = run({"rules", "add", "a_game_with_a_long_name", "Racing"});
    }
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "torvalectl: rules: " + rules_file().string() +
                              ": file too large; the rules are as they were\n");
    EXPECT_EQ(bytes(), one_rule);
    // No leftover rules.json.new may remain beside the file after the failure.
    EXPECT_FALSE(fs::exists(profiles / "rules.json.new"));
}
#endif

}  // namespace
}  // namespace cli_test
