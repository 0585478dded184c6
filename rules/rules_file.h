// The rules of automatic profiles: which saved profile each application
// gets when it takes focus, and the default for the others. Kept as
// rules.json in the profile folder, so that it can live in dotfiles; its
// format is documented in the README.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "profile_file.h"

inline constexpr int RULES_VERSION = 1;

struct profile_rule {
    std::string application;  // as the desktop reports it, UTF-8
    std::string profile;      // the saved profile's name: its file's bytes without .json
    bool operator==(const profile_rule&) const = default;
};

struct profile_rules {
    bool enabled = false;
    // Where no rule matches; none: the settings the mouse had before the
    // first switch.
    std::optional<std::string> fallback;
    std::vector<profile_rule> rules;
    bool operator==(const profile_rules&) const = default;

    // The rule for an application, matched whole and without regard to the
    // case of A to Z; nullptr for none.
    const profile_rule* rule_for(std::string_view application) const;
    // The profile an application gets: its rule's, else the default.
    std::optional<std::string> profile_for(std::string_view application) const;
};

// A rules file refused, in English: the file and the place in it ("rules.json:
// rules[2].profile: must be a string, not a number").
class rules_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether two application names are the same one.
bool same_application(std::string_view a, std::string_view b);

// The document read and checked whole; raises rules_error naming the first
// thing wrong.
profile_rules parse_rules(std::string_view text);
// The document, keys in the documented order, ending in a newline.
std::string rules_text(const profile_rules& rules);

// rules.json in the profile folder; nothing when there is no profile folder.
std::optional<std::filesystem::path> rules_path();

// The rules in the file; a missing file is no rules and the feature off.
// Raises rules_error naming the file for one that cannot be read or is
// broken.
profile_rules read_rules(const std::filesystem::path& path);
// Writes the rules whole or not at all: into a file beside it, checked, then
// renamed over it, making the folder when it is missing. Raises rules_error
// with the system's reason, the old file untouched.
void write_rules(const std::filesystem::path& path, const profile_rules& rules);
