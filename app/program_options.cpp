/*
 * Looks past the program's name for the first --help or --version, skipping any other argument,
 * and prints the answer for it.
 */
#include "program_options.h"

#include <string>

#include "torvale_version.h"

std::optional<int> answer_information_request(std::span<char* const> arguments, std::FILE* out) {
    // The first one asked for is answered.
    for (const char* argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
        const std::string_view option = argument;
        std::string answer;
        if (option == "--help")
            answer = PROGRAM_USAGE;
        else if (option == "--version")
            answer = std::string("torvale ") + TORVALE_VERSION + '\n';
        else
            continue;
        const bool written = std::fwrite(answer.data(), 1, answer.size(), out) == answer.size();
        // Status 0 needs the whole answer written and flushed; otherwise the status is 1.
        return std::fflush(out) == 0 && written ? 0 : 1;
    }
    return std::nullopt;
}
