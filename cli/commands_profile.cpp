// export and import: the whole mouse as one profile document.
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "commands.h"
#include "exit_status.h"
#include "mouse_session.h"
#include "profile_format.h"

namespace {

std::string read_everything(std::istream& in) {
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string profile_text(cli_io& io, const std::string& file) {
    if (file.empty() || file == "-") return read_everything(io.in);
    std::ifstream in(file, std::ios::binary);
    if (!in) bad_input("import: cannot read " + file);
    return read_everything(in);
}

}  // namespace

void command_export(cli_io& io) {
    const mouse_session mouse(io.device);
    io.out << profile_of(mouse.read_all(), mouse.model()).dump(2) << '\n';
}

void command_import(cli_io& io, const std::string& file, bool any_model) {
    const std::string text = profile_text(io, file);
    const mouse_session mouse(io.device);
    mouse_settings wanted;
    profile_request request;
    try {
        request = parse_profile(text, mouse.model(), any_model);
        wanted = apply_profile(request, mouse.read_all());
    } catch (const profile_error& error) {
        bad_input(error.what());
    }

    // Everything is checked; now each setting the profile names is written,
    // and a write the mouse refuses does not stop the others.
    std::vector<std::string> failures;
    const auto write = [&failures](bool named, auto&& write_it) {
        if (!named) return;
        try {
            write_it();
        } catch (const cli_error& error) {
            failures.emplace_back(error.what());
        }
    };
    write(request.polling.has_value(), [&] { mouse.write(mouse_record::polling, wanted); });
    write(request.debounce.has_value(), [&] { mouse.write(mouse_record::debounce, wanted); });
    write(request.lift_off.has_value(), [&] { mouse.write(mouse_record::lift_off, wanted); });
    write(request.angle.has_value(), [&] { mouse.write(mouse_record::angle, wanted); });
    write(request.motion.has_value(), [&] { mouse.write(mouse_record::motion, wanted); });
    write(request.led(), [&] { mouse.write(mouse_record::led, wanted); });
    write(request.dpi(), [&] { mouse.write(mouse_record::dpi, wanted); });
    write(request.buttons(), [&] { mouse.write(mouse_record::keys, wanted); });

    const std::vector<std::string> differences = profile_differences(wanted, mouse.read_all(), mouse.model());
    for (const std::string& failure : failures) io.err << "torvalectl: import: " << failure << '\n';
    for (const std::string& difference : differences) io.err << "torvalectl: import: " << difference << '\n';
    if (!failures.empty() || !differences.empty())
        throw cli_error(exit_status::mouse_failed, "import: the mouse does not hold the whole profile");
}
