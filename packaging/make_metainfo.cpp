// Copies the AppStream metainfo's configured template from standard input to
// standard output, with one <li> per model of the model table in place of the
// line that asks for them. Run at build time, so the list cannot drift from
// the table.
//
//   make_metainfo < TEMPLATE > OUTPUT
#include <iostream>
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

int main() {
    bool listed = false;
    for (std::string line; std::getline(std::cin, line);) {
        const std::size_t at = line.find(models_line);
        if (at == std::string::npos) {
            std::cout << line << '\n';
            continue;
        }
        // Each item indented as the line was.
        for (const zep_model_info& model : ZEP_MODELS)
            std::cout << line.substr(0, at) << "<li>" << xml_text(model.name) << "</li>\n";
        listed = true;
    }
    std::cout.flush();
    if (!listed) std::cerr << "make_metainfo: the template has no line \"" << models_line << "\"\n";
    if (!std::cout) std::cerr << "make_metainfo: cannot write the metainfo\n";
    return listed && std::cout ? 0 : 1;
}
