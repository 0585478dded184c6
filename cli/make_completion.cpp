// Writes torvalectl's bash completion from its template, with the words of
// the command line and of the setting table in place of the names between @
// signs. Run at build time, so the completion cannot drift from them.
//
//   make_completion TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "commands.h"

namespace {

// A word as bash reads it back: as it is when nothing in it is special,
// otherwise in single quotes.
std::string shell_word(std::string_view word) {
    constexpr std::string_view plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-_./";
    if (!word.empty() && word.find_first_not_of(plain) == std::string_view::npos) return std::string(word);
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The words on one line, or on several of at most about 100 columns, each
// after the first indented.
std::string shell_words(const std::vector<std::string>& words, std::string_view indent) {
    constexpr std::size_t widest = 100;
    std::string text;
    std::size_t line_start = 0;
    for (const std::string& word : words) {
        const std::string each = shell_word(word);
        if (!text.empty()) {
            if (text.size() - line_start + 1 + each.size() > widest) {
                text += "\n" + std::string(indent);
                line_start = text.size();
            } else {
                text += ' ';
            }
        }
        text += each;
    }
    return text;
}

// One case arm per setting whose values are words: for each position, the words.
std::string setting_values() {
    std::string arms;
    for (const std::string& setting : setting_names()) {
        const std::vector<std::vector<std::string>>& words = setting_value_words(setting);
        if (words.empty()) continue;
        arms += "    " + shell_word(setting) + ")\n        case $2 in\n";
        for (std::size_t at = 0; at < words.size(); ++at) {
            const std::string position = std::to_string(at + 2);
            arms += "        " + position + ") values=(" + shell_words(words[at], "            ") + ") ;;\n";
        }
        arms += "        esac\n        ;;\n";
    }
    if (!arms.empty()) arms.pop_back();
    return arms;
}

// One case arm for torvalectl itself ('') and one for each command: its long options.
std::string options() {
    std::vector<std::string> commands{""};
    for (const std::string& command : torvalectl_commands()) commands.push_back(command);
    std::string arms;
    for (const std::string& command : commands)
        arms += "    " + (command.empty() ? std::string("''") : shell_word(command)) + ") options=(" +
                shell_words(torvalectl_options(command), "        ") + ") ;;\n";
    arms.pop_back();
    return arms;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream source(argv[1]);
    std::ostringstream read;
    read << source.rdbuf();
    if (!source) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::string text = read.str();

    const std::map<std::string, std::string> words{
        {"@COMMANDS@", shell_words(torvalectl_commands(), "        ")},
        {"@MACRO_COMMANDS@", shell_words(torvalectl_commands("macro"), "        ")},
        {"@RULES_COMMANDS@", shell_words(torvalectl_commands("rules"), "        ")},
        {"@NO_DEFAULT_PROFILE@", shell_word(NO_DEFAULT_PROFILE)},
        {"@SETTINGS@", shell_words(setting_names(), "        ")},
        {"@SETTING_VALUES@", setting_values()},
        {"@OPTIONS@", options()},
    };
    for (const auto& [name, replacement] : words) {
        const std::size_t at = text.find(name);
        if (at == std::string::npos) {
            std::fprintf(stderr, "%s: %s has no %s\n", argv[0], argv[1], name.c_str());
            return 1;
        }
        text.replace(at, name.size(), replacement);
    }

    std::ofstream completion(argv[2]);
    completion << text;
    completion.close();
    if (!completion) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
