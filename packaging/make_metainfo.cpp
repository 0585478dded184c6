// Writes the AppStream metainfo from its configured template, with one <li>
// per model of the model table in place of the line that asks for them. Run
// at build time, so the list cannot drift from the table.
//
//   make_metainfo TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "zep_models.h"

namespace {

constexpr std::string_view models_line = "<!-- one <li> per model of the model table -->";

std::string xml_text(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream source(argv[1]);
    if (!source) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::ofstream metainfo(argv[2]);
    bool listed = false;
    for (std::string line; std::getline(source, line);) {
        const std::size_t at = line.find(models_line);
        if (at == std::string::npos) {
            metainfo << line << '\n';
            continue;
        }
        // Each item indented as the line was.
        const std::string indent = line.substr(0, at);
        for (const zep_model_info& model : ZEP_MODELS)
            metainfo << indent << "<li>" << xml_text(model.name) << "</li>\n";
        listed = true;
    }
    metainfo.close();
    if (!listed) {
        std::fprintf(stderr, "%s: %s has no line \"%s\"\n", argv[0], argv[1], models_line.data());
        return 1;
    }
    if (!metainfo) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
