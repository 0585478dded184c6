// The rules of automatic profiles: listed and changed in rules.json in the
// profile folder. No mouse is needed; a change is checked whole before the
// file is written, and written whole or not at all.
#include <algorithm>
#include <cctype>
#include <ostream>
#include <system_error>

#include "commands.h"
#include "exit_status.h"
#include "file_names.h"
#include "profile_file.h"
#include "profile_format.h"
#include "rules_file.h"

namespace {

[[noreturn]] void refuse(const std::string& reason) {
    bad_input("rules: " + reason);
}

std::filesystem::path rules_file() {
    const auto path = rules_path();
    if (!path) refuse("no profile folder: neither XDG_DATA_HOME nor HOME names a home for it");
    return *path;
}

profile_rules current_rules(const std::filesystem::path& path) {
    try {
        return read_rules(path);
    } catch (const rules_error& error) {
        refuse(error.what());
    }
}

void save(const std::filesystem::path& path, const profile_rules& rules) {
    try {
        write_rules(path, rules);
    } catch (const rules_error& error) {
        refuse(std::string(error.what()) + "; the rules are as they were");
    }
}

// A profile is named by its file in the profile folder, byte for byte.
void check_saved(const std::string& profile, const std::filesystem::path& folder) {
    std::vector<saved_profile> profiles;
    try {
        profiles = saved_profiles(folder);
    } catch (const profile_error& error) {
        bad_input(error.what());
    }
    if (std::ranges::find(profiles, profile, &saved_profile::name) == profiles.end())
        refuse("no saved profile \"" + escaped_name(profile) + "\" in " + readable_path(folder) +
               " (torvalectl profiles lists them)");
}

bool is_utf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = utf8_sequence_length(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

// What the desktop reports is UTF-8 text, never empty.
void check_application(const std::string& application) {
    if (application.empty()) refuse("the application's name is empty");
    if (!is_utf8(application))
        refuse("\"" + escaped_name(application) + "\" is not UTF-8, which every desktop reports names in");
}

// Keywords are taken in any case, as everywhere on the command line.
bool says_none(std::string_view word) {
    return std::ranges::equal(word, NO_DEFAULT_PROFILE, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// The rules to change: a file that is not there yet starts with the
// feature on, since a rule is added to be followed.
profile_rules rules_to_change(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) return {true, std::nullopt, {}};
    return current_rules(path);
}

}  // namespace

void command_rules_list(cli_io& io) {
    const auto path = rules_path();
    const profile_rules rules = path ? current_rules(*path) : profile_rules{};
    io.out << "automatic profiles: " << (rules.enabled ? "on" : "off") << '\n';
    io.out << "default: "
           << (rules.fallback ? escaped_name(*rules.fallback) : std::string(NO_DEFAULT_PROFILE)) << '\n';
    for (const profile_rule& rule : rules.rules)
        io.out << escaped_name(rule.application) << '\t' << escaped_name(rule.profile) << '\n';
}

void command_rules_add(cli_io&, const std::string& application, const std::string& profile) {
    const std::filesystem::path path = rules_file();
    profile_rules rules = rules_to_change(path);
    check_application(application);
    check_saved(profile, path.parent_path());
    // A second rule for an application takes the place of its first.
    if (const profile_rule* held = rules.rule_for(application)) {
        const auto at = rules.rules.begin() + (held - rules.rules.data());
        *at = {application, profile};
    } else {
        rules.rules.push_back({application, profile});
    }
    save(path, rules);
}

void command_rules_remove(cli_io&, const std::string& application) {
    const std::filesystem::path path = rules_file();
    profile_rules rules = rules_to_change(path);
    const profile_rule* held = rules.rule_for(application);
    if (held == nullptr) refuse("no rule for \"" + escaped_name(application) + "\"");
    rules.rules.erase(rules.rules.begin() + (held - rules.rules.data()));
    save(path, rules);
}

void command_rules_default(cli_io&, const std::string& profile) {
    const std::filesystem::path path = rules_file();
    profile_rules rules = rules_to_change(path);
    if (says_none(profile)) {
        rules.fallback.reset();
    } else {
        check_saved(profile, path.parent_path());
        rules.fallback = profile;
    }
    save(path, rules);
}

void command_rules_enable(cli_io&, bool enabled) {
    const std::filesystem::path path = rules_file();
    profile_rules rules = rules_to_change(path);
    rules.enabled = enabled;
    save(path, rules);
}
