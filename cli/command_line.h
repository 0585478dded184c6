// torvalectl's command line: the commands, their options and help, and the
// exit status. main() passes its arguments here; tests call it directly.
#pragma once

#include <string>
#include <vector>

#include "commands.h"

// args without the program's name. Returns the exit status.
int torvalectl_main(const std::vector<std::string>& args, cli_io& io);

// The names of the commands, or of one command's own commands (macro's), in
// the order the help lists them. The completion offers them.
std::vector<std::string> torvalectl_commands(const std::string& command = {});
// The long options of a command, or of torvalectl itself, in the order the
// help lists them. The completion offers them.
std::vector<std::string> torvalectl_options(const std::string& command = {});
