// torvalectl: every setting of the mouse from the command line.
#include <chrono>
#include <iostream>
#include <thread>

#include "command_line.h"
#include "terminal.h"

int main(int argc, char** argv) {
    cli_io io{std::cin, std::cout, std::cerr, standard_input_is_terminal,
              [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }};
    return torvalectl_main(std::vector<std::string>(argv + 1, argv + argc), io);
}
