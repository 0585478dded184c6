// The files installed with the program against the tables they come from: the
// udev rule grants exactly the model table's product ids, the metainfo names
// every model, and both desktop files carry the application id.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "built_files.h"
#include "zep.h"
#include "zep_install_names.h"
#include "zep_models.h"

namespace {

std::string read_file(std::string_view path) {
    std::ifstream file{std::string(path)};
    EXPECT_TRUE(file) << "cannot read " << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::set<std::uint16_t> table_product_ids() {
    std::set<std::uint16_t> ids;
    for (const zep_probe_row& row : ZEP_PROBE_LIST) ids.insert(row.product_id);
    return ids;
}

TEST(UdevRule, GrantsTheSeatExactlyTheModelTablesProductIds) {
    // One line per product id, in the form udev matches on.
    const std::regex rule_line(
        "SUBSYSTEM==\"hidraw\", "
        "ATTRS\\{idVendor\\}==\"([0-9a-f]{4})\", "
        "ATTRS\\{idProduct\\}==\"([0-9a-f]{4})\", "
        "TAG\\+=\"uaccess\"");
    std::multiset<std::uint16_t> granted;
    for (const std::string& line : lines_of(read_file(UDEV_RULE_PATH))) {
        if (line.empty() || line.starts_with('#')) continue;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, rule_line)) << "unexpected line: " << line;
        EXPECT_EQ(std::stoul(match[1].str(), nullptr, 16), ZEP_VENDOR_ID) << line;
        granted.insert(static_cast<std::uint16_t>(std::stoul(match[2].str(), nullptr, 16)));
    }
    const std::set<std::uint16_t> expected = table_product_ids();
    EXPECT_EQ(std::set<std::uint16_t>(granted.begin(), granted.end()), expected);
    EXPECT_EQ(granted.size(), expected.size()) << "a product id is granted twice";
    // Every cable and every receiver of the table is among them.
    EXPECT_EQ(expected.size(), ZEP_PROBE_LIST.size());
}

TEST(UdevRule, GrantsNothingWiderThanTheSeat) {
    const std::string rule = read_file(UDEV_RULE_PATH);
    for (const char* widening : {"MODE", "GROUP", "OWNER", "RUN", "0666"})
        EXPECT_EQ(rule.find(widening), std::string::npos) << widening;
}

TEST(UdevRule, RunsBeforeTheSeatRulesApplyUaccess) {
    int number = 0;
    const auto [end, error] =
        std::from_chars(ZEP_UDEV_RULE.data(), ZEP_UDEV_RULE.data() + ZEP_UDEV_RULE.size(), number);
    ASSERT_EQ(error, std::errc()) << ZEP_UDEV_RULE;
    EXPECT_EQ(*end, '-') << ZEP_UDEV_RULE;
    EXPECT_LT(number, 73);
    EXPECT_TRUE(ZEP_UDEV_RULE.ends_with(".rules"));
    EXPECT_TRUE(UDEV_RULE_PATH.ends_with(ZEP_UDEV_RULE));
}

TEST(Metainfo, NamesEveryModelTheAppIdAndThisRelease) {
    const std::string metainfo = read_file(METAINFO_PATH);
    for (const zep_model_info& model : ZEP_MODELS)
        EXPECT_NE(metainfo.find("<li>" + std::string(model.name) + "</li>"), std::string::npos) << model.name;
    EXPECT_NE(metainfo.find("<id>" + std::string(ZEP_APP_ID) + "</id>"), std::string::npos);
    EXPECT_NE(
        metainfo.find("<launchable type=\"desktop-id\">" + std::string(ZEP_APP_ID) + ".desktop</launchable>"),
        std::string::npos);
    EXPECT_NE(metainfo.find("<release version=\"" + std::string(PROJECT_VERSION) + "\""), std::string::npos);
    EXPECT_NE(metainfo.find("<screenshot type=\"default\">"), std::string::npos);
}

// The list of supported mice is the model table's, in its order: no model
// left out, none that is not in it.
TEST(Metainfo, ListsExactlyTheModelTablesModels) {
    const std::regex item(" *<li>(.*)</li>");
    std::vector<std::string> listed;
    for (const std::string& line : lines_of(read_file(METAINFO_PATH))) {
        std::smatch match;
        if (std::regex_match(line, match, item)) listed.push_back(match[1].str());
    }
    std::vector<std::string> models;
    for (const zep_model_info& model : ZEP_MODELS) models.emplace_back(model.name);
    EXPECT_EQ(listed, models);
}

TEST(DesktopEntry, IsNamedByTheAppIdAndStartsTheProgramFromTheSettingsMenu) {
    EXPECT_TRUE(DESKTOP_FILE_PATH.ends_with(std::string(ZEP_APP_ID) + ".desktop"));
    const std::vector<std::string> lines = lines_of(read_file(DESKTOP_FILE_PATH));
    const std::set<std::string> entry(lines.begin(), lines.end());
    // A profile file dropped on the entry is handed to the program.
    for (const std::string& expected : {std::string("Exec=torvale %f"), "Icon=" + std::string(ZEP_APP_ID),
                                        std::string("Categories=Settings;HardwareSettings;")})
        EXPECT_TRUE(entry.contains(expected)) << expected;
    // Not the handler of every JSON file: profiles are opened from the window.
    EXPECT_FALSE(
        std::ranges::any_of(lines, [](const std::string& line) { return line.starts_with("MimeType="); }));
    const auto keywords = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& line) { return line.starts_with("Keywords="); });
    ASSERT_NE(keywords, lines.end());
    for (const char* keyword : {"mouse;", "DPI;", "gaming;"})
        EXPECT_NE(keywords->find(keyword), std::string::npos) << keyword;
}

// The app id is reverse DNS: at least three dot-separated parts.
// The commands the "cannot open" message gives are the ones the README shows,
// the man page names and the package's scripts run, each as a line of its own.
struct CommandSource {
    const char* name;
    std::string_view path;
    std::string before;  // what stands before the command on its line
    std::string after;   // and after it
    std::string (*unescape)(std::string);
};

std::string as_is(std::string line) {
    return line;
}
// roff writes a hyphen as \-.
std::string from_roff(std::string line) {
    for (std::size_t at = 0; (at = line.find("\\-", at)) != std::string::npos;) line.erase(at, 1);
    return line;
}

class UdevReload : public ::testing::TestWithParam<CommandSource> {};

TEST_P(UdevReload, GivesEveryCommandOfTheMessageAsALine) {
    const CommandSource& source = GetParam();
    std::vector<std::string> lines;
    for (const std::string& line : lines_of(read_file(source.path))) lines.push_back(source.unescape(line));
    for (std::string_view command : ZEP_UDEV_RELOAD_COMMANDS) {
        const std::string expected = source.before + std::string(command) + source.after;
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << source.path << " has no line \"" << expected << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, UdevReload,
    ::testing::Values(CommandSource{"readme", README_PATH, "    sudo ", "", as_is},
                      CommandSource{"man_page", PROGRAM_MAN_PAGE_PATH, "sudo ", "", from_roff},
                      CommandSource{"postinst", POSTINST_PATH, "    ", " || true", as_is},
                      CommandSource{"postrm", POSTRM_PATH, "    ", " || true", as_is}),
    [](const ::testing::TestParamInfo<CommandSource>& info) { return std::string(info.param.name); });

TEST(AppId, IsReverseDns) {
    EXPECT_TRUE(
        std::regex_match(std::string(ZEP_APP_ID), std::regex(R"([a-z]+\.[a-z0-9]+\.[A-Za-z][A-Za-z0-9]*)")))
        << ZEP_APP_ID;
}

}  // namespace
