#include "program_options.h"

#include "torvale_version.h"

std::optional<int> answer_information_request(std::span<char* const> arguments, std::ostream& out) {
    // The first one asked for is answered.
    for (const char* argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
        const std::string_view option = argument;
        if (option == "--help")
            out << PROGRAM_USAGE;
        else if (option == "--version")
            out << "torvale " << TORVALE_VERSION << '\n';
        else
            continue;
        out.flush();
        return out ? 0 : 1;
    }
    return std::nullopt;
}
