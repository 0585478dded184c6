// What the program's command line asks of it before anything starts:
// --help and --version are answered on standard output, without looking for
// the mouse or a display, and the program ends.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

// What --help prints: the program's own options and argument, one a line.
inline constexpr std::string_view PROGRAM_USAGE =
    "Usage: torvale [--hidden] [PROFILE.json]\n"
    "Sets up a ZEP or VEL gaming mouse in a window.\n"
    "\n"
    "  --hidden       start in the tray without the window, as the autostart entry does\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"
    "  PROFILE.json   offer to load this profile onto the mouse\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are taken as well.\n"
    "The settings from the command line: torvalectl --help. More: man torvale.\n";

// The exit status when the arguments (the program's name first) ask for
// help or the version, which is printed on `out`: 0, or 1 when it could not
// be written. Nothing when the program is to start. A C file, not a stream:
// the C++ streams would bring their locales into every start's memory.
std::optional<int> answer_information_request(std::span<char* const> arguments, std::FILE* out);
