// torvalectl's commands. Each opens the mouse itself, checks all its input
// before it writes anything, and raises cli_error to leave with a status.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "zep_platform.h"

// Where a command reads and writes, and the waits tests replace.
struct cli_io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    std::function<bool()> input_is_terminal;
    std::function<void(int milliseconds)> wait;  // the waits for the mouse after a reset
    // Microseconds on a clock that never goes back, which those waits are measured on.
    std::function<std::int64_t()> clock = zep_platform::monotonic_microseconds;
    std::string device{};  // --device: a path or product id; empty: the first found
};

// The settings `get` and `set` know, in the order `get` prints them.
const std::vector<std::string>& setting_names();
// The words each value of a setting can be, in order (button: its rows, then
// the functions); an empty list where any number or colour goes. The
// completion offers them.
const std::vector<std::vector<std::string>>& setting_value_words(const std::string& setting);

void command_list(cli_io& io);
void command_info(cli_io& io);
void command_battery(cli_io& io, bool as_json);
void command_get(cli_io& io, const std::string& setting, const std::vector<std::string>& values,
                 bool as_json);
void command_set(cli_io& io, const std::string& setting, const std::vector<std::string>& values);
void command_reset(cli_io& io, bool confirmed);
void command_export(cli_io& io);
// FILE is a path, - for standard input, or the name of a saved profile.
void command_import(cli_io& io, const std::string& file, bool any_model, bool force);
// The profiles saved in the profile folder, newest first.
void command_profiles(cli_io& io);
// The rules of automatic profiles (rules.json in the profile folder); no
// mouse is needed.
inline constexpr std::string_view NO_DEFAULT_PROFILE = "none";  // rules default none
void command_rules_list(cli_io& io);
void command_rules_add(cli_io& io, const std::string& application, const std::string& profile);
void command_rules_remove(cli_io& io, const std::string& application);
// PROFILE, or none: the settings the mouse had before the first switch.
void command_rules_default(cli_io& io, const std::string& profile);
void command_rules_enable(cli_io& io, bool enabled);
void command_macro_space(cli_io& io);
void command_macro_list(cli_io& io);
void command_macro_create(cli_io& io, const std::string& id, const std::string& length);
void command_macro_delete(cli_io& io, const std::string& id);
