// export, import and the saved profiles: the whole mouse as one profile document.
#include <istream>
#include <ostream>

#include "commands.h"
#include "exit_status.h"
#include "file_names.h"
#include "mouse_session.h"
#include "profile_apply.h"
#include "profile_file.h"
#include "profile_format.h"

namespace {

// The profile's text: standard input, a file, or a profile of the folder by
// its name. Nothing about the mouse is needed to read it.
std::string profile_text(cli_io& io, const std::string& argument) {
    try {
        if (argument.empty() || argument == "-") return read_profile_stream(io.in, "standard input");
        return read_profile_file(profile_path(argument, profile_folder()));
    } catch (const profile_error& error) {
        bad_input(error.what());
    }
}

}  // namespace

void command_export(cli_io& io) {
    const mouse_session mouse(io.device);
    io.out << profile_of(mouse.read_all(), mouse.model()).dump(2) << '\n';
}

void command_import(cli_io& io, const std::string& file, bool any_model, bool force) {
    const std::string text = profile_text(io, file);
    const mouse_session mouse(io.device);
    profile_request request;
    try {
        request = parse_profile(text, mouse.model(), any_model);
    } catch (const profile_error& error) {
        bad_input(error.what());
    }
    mouse_settings held;
    try {
        held = mouse.read_all();
    } catch (const cli_error& error) {
        // Lost before the first write: why, and that the mouse is as it was.
        io.err << "torvalectl: " << error.what() << '\n';
        throw cli_error(error.status(), "import: nothing was written");
    }
    mouse_settings wanted;
    try {
        wanted = apply_profile(request, held);
    } catch (const profile_error& error) {
        bad_input(error.what());
    }

    // Everything is checked; now each setting that differs is written, and
    // told of as soon as it is done.
    const apply_report report =
        write_profile(request, wanted, held, mouse.model(), force, [&io](const setting_report& setting) {
            if (setting.outcome == setting_outcome::unchanged) return;
            io.err << "torvalectl: import: " << describe_setting(setting) << '\n' << std::flush;
        });
    if (report.nothing_to_change()) {
        io.err << "torvalectl: import: nothing to change\n";
        return;
    }
    // The shortfall names the busy mouse itself, and what it kept from being written.
    if (!report.complete())
        throw cli_error(exit_status::mouse_failed, "import: " + describe_shortfall(report));
}

void command_profiles(cli_io& io) {
    const auto folder = profile_folder();
    if (!folder) return;
    std::vector<saved_profile> profiles;
    try {
        profiles = saved_profiles(*folder);
    } catch (const profile_error& error) {
        bad_input(error.what());
    }
    // One line each, whatever the name holds: `import $'NAME'` takes it back.
    for (const saved_profile& profile : profiles) io.out << escaped_name(profile.name) << '\n';
}
