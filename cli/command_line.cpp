/*
 * Runs torvalectl. define_commands builds the CLI11 command tree and binds each option to a field
 * of parsed_command or to the device string. run_command checks the command names itself, parses,
 * then calls the function of each command that was given. torvalectl_main flushes standard output
 * afterwards and turns a write failure into an exit status. A cli_error from the checks or a
 * command becomes one message line plus its status; a CLI11 parse error becomes bad_input unless
 * it is help or version. torvalectl_commands and torvalectl_options build a fresh definition only
 * to list its words.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <utility>

#include "exit_status.h"
#include "mouse_session.h"
#include "torvale_version.h"
#include "zep_install_names.h"
#include "zep_terms.h"

namespace {

// Separates the names with ", " after the first, so functions A, B and C give "A, B, C".
std::string functions_list() {
    std::string list;
    for (const zep_key_function& function : ZEP_KEY_FUNCTIONS)
        list += (list.empty() ? "" : ", ") + std::string(function.text);
    return list;
}

// Ends with "Functions: " so that functions_list() and a full stop can follow it in set's footer.
const std::string set_footer = R"(Settings and values:
  polling HZ              a rate the model offers: 125, 250, 500, 1000 (2000, 4000 on the 4K models)
  debounce A..E           the debounce row
  lift-off low|high       the lift-off distance
  angle-snapping on|off
  motion-sync on|off      only where the model lets it be changed
  led on|off
  led-effect static|breath   while the LED is on
  levels N                the number of DPI levels, 1 to 7
  level N                 the current level, 1 to the number of levels
  dpi [LEVEL] VALUE       50 up to the model's maximum, in steps of 50 up to 10000 and of 100 above;
                          LEVEL defaults to the current level
  color [LEVEL] #RRGGBB   the level's colour; quoted in a shell, which takes # for a comment: '#123456'
  button N FUNCTION       N counts the button rows 1 to 6 (1 to 5 on five-button models);
                          one button must keep "Left Key"
Functions: )";

// CLI11 reports an unknown command only as a missing one; name it instead.
void check_command_names(const CLI::App& app, const std::vector<std::string>& args) {
    // Walks the words as a path down the command tree, one level for each bare word.
    const CLI::App* level = &app;
    bool device_path = false;
    for (const std::string& arg : args) {
        // --device and its value may come first.
        if (std::exchange(device_path, false)) continue;
        if (arg == "--device") {
            device_path = true;
            continue;
        }
        if (arg.starts_with("--device=")) continue;
        // The first option word ends the check; from there on, CLI11's own errors apply.
        if (arg.starts_with("-")) return;
        const auto commands = level->get_subcommands([](const CLI::App*) { return true; });
        // A command without subcommands takes the remaining words as its values, so the check
        // stops there.
        if (commands.empty()) return;
        const CLI::App* next = nullptr;
        std::string known;
        for (const CLI::App* command : commands) {
            // Every name goes into the list for the message, matched or not.
            if (command->check_name(arg)) next = command;
            known += (known.empty() ? "" : ", ") + command->get_name();
        }
        // For "macro lst" this says: unknown command "lst"; the commands are space, list, create,
        // delete.
        if (next == nullptr) bad_input("unknown command \"" + arg + "\"; the commands are " + known);
        level = next;
    }
}

// Shared by every command; only the fields bound to the command given are filled.
struct parsed_command {
    std::string setting;
    std::vector<std::string> values;
    bool as_json = false;
    bool yes = false;
    std::string file;
    bool any_model = false;
    bool force = false;
    std::string macro_id;
    std::string macro_length;
    std::string application;
    std::string profile;
};

// Why standard output could not be written, once all of it is flushed;
// empty when it was. A full disk shows only here: the lines were buffered.
std::string output_failure(std::ostream& out) {
    // Flushes only a stream that is still good. errno is cleared first so a value left over from
    // earlier is not reported as the cause.
    if (out.good()) {
        errno = 0;
        out.flush();
    }
    if (out.good()) return {};
    // A failure that set no errno is reported with EIO's message.
    return std::strerror(errno != 0 ? errno : EIO);
}

// The error's line; without a mouse it also says what to look at next.
int reported(const cli_error& error, std::ostream& err) {
    err << "torvalectl: " << error.what();
    // Only the no_mouse status gets the hint about list and the udev rule.
    if (error.status() == exit_status::no_mouse)
        err << "; check that the mouse, or its receiver, is plugged in and the mouse switched on: "
               "`torvalectl list` lists every supported mouse attached, and one listed but not opened needs "
               "the udev rule "
            << ZEP_UDEV_RULE << " (see man torvalectl)";
    err << '\n';
    // The error's status becomes the process exit status.
    return static_cast<int>(error.status());
}

// The commands of the command line, to tell after the parse which one was given.
struct defined_commands {
    // device is an option and the rest are commands; each tests true after a parse that included
    // it.
    const CLI::Option* device;
    const CLI::App* listing;
    const CLI::App* info;
    const CLI::App* battery;
    const CLI::App* get;
    const CLI::App* set;
    const CLI::App* reset;
    const CLI::App* exporting;
    const CLI::App* importing;
    const CLI::App* profiles;
    const CLI::App* space;
    const CLI::App* list;
    const CLI::App* create;
    const CLI::App* remove;
    const CLI::App* rules;
    const CLI::App* rules_add;
    const CLI::App* rules_remove;
    const CLI::App* rules_default;
    const CLI::App* rules_on;
    const CLI::App* rules_off;
};

// The whole command line: its commands, their options and help. What the
// parse finds goes to parsed and device.
defined_commands define_commands(CLI::App& app, parsed_command& parsed, std::string& device) {
    app.name("torvalectl");
    app.description("Reads and changes the settings of a ZEP or VEL mouse, and backs them up.");
    // The same command line everywhere: on Windows CLI11 would otherwise take
    // "/name" as an option, and a profile path starting with "/" with it.
    // Set before the subcommands, which take it over.
    app.allow_windows_style_options(false);
    // Command names and options as keywords: any case. Set before the
    // subcommands, which take it over.
    app.ignore_case();
    // --device after the command too.
    app.fallthrough();
    // Exactly one top-level command must be given.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("torvalectl ") + TORVALE_VERSION);
    // Value-initialized, so every pointer stays null until it is set below.
    defined_commands defined{};
    defined.device =
        app.add_option(
               "--device", device,
               "The mouse to use, by its path or product id as list shows them; without it the first found")
            ->type_name("PATH|PRODUCT_ID");
    app.footer(
        "Exit status: 0 done, 1 no supported mouse, 2 bad usage or input, or the output could not be\n"
        "written, 3 the mouse refused a write or did not answer, 4 a supported mouse is present but\n"
        "cannot be opened.");

    defined.listing =
        app.add_subcommand("list", "Every supported mouse attached: model, link, product id, path");
    defined.info =
        app.add_subcommand("info", "Model, cable or receiver, product id, battery and connection state");
    CLI::App* battery = app.add_subcommand("battery", "The battery's charge, and whether it is charging");
    battery->add_flag("--json", parsed.as_json, "As {\"percent\": 62, \"charging\": true}");
    defined.battery = battery;
    CLI::App* get = app.add_subcommand("get", "Every setting, or one, as a person reads it");
    get->add_option("setting", parsed.setting, "One setting (as set takes it)");
    get->add_option("button", parsed.values, "For button: the row of the one button to show");
    get->add_flag("--json", parsed.as_json, "Print the profile document instead");
    defined.get = get;
    CLI::App* set = app.add_subcommand("set", "Changes one setting, in the window's terms");
    set->add_option("setting", parsed.setting, "The setting")->required();
    // Left out, the setting says what it needs.
    set->add_option("values", parsed.values, "Its value, or level and value, or button and function");
    set->footer(set_footer + functions_list() + ".");
    defined.set = set;
    CLI::App* reset =
        app.add_subcommand("reset", "Resets the mouse to its factory settings and reloads them");
    reset->add_flag("--yes,-y", parsed.yes, "Do not ask first");
    defined.reset = reset;
    defined.exporting = app.add_subcommand("export", "Writes the mouse's profile to standard output");
    CLI::App* importing = app.add_subcommand(
        "import",
        "Checks a whole profile, writes the settings the mouse holds differently and reports each one");
    importing->add_option(
        "file", parsed.file,
        "The profile: a file, the name of a saved profile, or standard input when left out or -");
    importing->add_flag("--any-model", parsed.any_model, "Take a profile made for another model");
    importing->add_flag("--force", parsed.force, "Write every setting the profile names, held or not");
    defined.importing = importing;
    defined.profiles = app.add_subcommand("profiles", "The saved profiles, newest first");
    CLI::App* macro = app.add_subcommand("macro", "The mouse's macro memory");
    // macro alone is a usage error; one of its four commands must follow it.
    macro->require_subcommand(1);
    defined.space = macro->add_subcommand("space", "Free macro memory");
    defined.list = macro->add_subcommand("list", "The macros stored: id and size");
    CLI::App* create = macro->add_subcommand("create", "Reserves a macro of a length");
    create->add_option("id", parsed.macro_id, "0 to 65535")->required();
    create->add_option("length", parsed.macro_length, "0 to 4294967295")->required();
    defined.create = create;
    CLI::App* remove = macro->add_subcommand("delete", "Deletes a macro");
    remove->add_option("id", parsed.macro_id, "0 to 65535")->required();
    defined.remove = remove;
    CLI::App* rules = app.add_subcommand(
        "rules",
        "Automatic profiles: the profile each application gets when it takes focus, and the default");
    // Zero or one command: rules alone lists the rules, as run_command checks last.
    rules->require_subcommand(0, 1);
    rules->footer(
        "Without a command, lists them: on or off, the default, then one rule a line, application and "
        "profile separated by a tab.");
    defined.rules = rules;
    CLI::App* add = rules->add_subcommand("add", "Gives an application a saved profile");
    add->add_option("application", parsed.application, "As the desktop reports it; matched in any case")
        ->required();
    add->add_option("profile", parsed.profile, "A saved profile's name, as profiles lists it")->required();
    defined.rules_add = add;
    CLI::App* unrule = rules->add_subcommand("remove", "Removes an application's rule");
    unrule->add_option("application", parsed.application, "The application, in any case")->required();
    defined.rules_remove = unrule;
    CLI::App* fallback = rules->add_subcommand("default", "The profile for every application without a rule");
    fallback
        ->add_option("profile", parsed.profile,
                     "A saved profile's name, or " + std::string(NO_DEFAULT_PROFILE) +
                         " for the settings the mouse had before the first switch")
        ->required();
    defined.rules_default = fallback;
    defined.rules_on = rules->add_subcommand("on", "Follows the focus with the rules");
    defined.rules_off = rules->add_subcommand("off", "Keeps the rules but does not follow the focus");
    return defined;
}

// The command line defined, only for the lists of its words.
class defined_command_line {
public:
    // Nothing is ever parsed into parsed and device; they exist only because define_commands binds
    // to them.
    defined_command_line() { define_commands(app, parsed, device); }
    // The command named, or torvalectl itself for no name.
    const CLI::App& command(const std::string& name) const {
        // An empty name means the top level; any other name is looked up only among the top-level
        // commands.
        return name.empty() ? app : *app.get_subcommand(name);
    }

private:
    CLI::App app;
    parsed_command parsed;
    std::string device;
};

int run_command(const std::vector<std::string>& args, cli_io& io) {
    CLI::App app;
    parsed_command parsed;
    const defined_commands command = define_commands(app, parsed, io.device);

    // The words go to CLI11 reversed, the order its vector form of parse takes, last word first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // Runs before the parse, so a mistyped command is named instead of being reported as a
        // missing one.
        check_command_names(app, args);
        app.parse(reversed);
        // One rule for every command, whether it opens a mouse or not.
        if (command.device->count() > 0) check_device_choice(io.device);
    } catch (const cli_error& error) {
        return reported(error, io.err);
    } catch (const CLI::ParseError& error) {
        // Exit code 0 comes from --help or --version; app.exit prints them and returns 0.
        if (error.get_exit_code() == 0) return app.exit(error, io.out, io.err);
        io.err << "torvalectl: " << error.what() << '\n';
        return static_cast<int>(exit_status::bad_input);
    }

    // Only the command given tests true. A nested command such as macro space tests true through
    // its own pointer, not through macro's.
    try {
        if (*command.listing) command_list(io);
        if (*command.info) command_info(io);
        if (*command.battery) command_battery(io, parsed.as_json);
        if (*command.get) command_get(io, parsed.setting, parsed.values, parsed.as_json);
        if (*command.set) command_set(io, parsed.setting, parsed.values);
        if (*command.reset) command_reset(io, parsed.yes);
        if (*command.exporting) command_export(io);
        if (*command.importing) command_import(io, parsed.file, parsed.any_model, parsed.force);
        if (*command.profiles) command_profiles(io);
        if (*command.space) command_macro_space(io);
        if (*command.list) command_macro_list(io);
        if (*command.create) command_macro_create(io, parsed.macro_id, parsed.macro_length);
        if (*command.remove) command_macro_delete(io, parsed.macro_id);
        if (*command.rules_add) command_rules_add(io, parsed.application, parsed.profile);
        if (*command.rules_remove) command_rules_remove(io, parsed.application);
        if (*command.rules_default) command_rules_default(io, parsed.profile);
        // rules_on->parsed() tells on from off, so one call covers both.
        if (*command.rules_on || *command.rules_off) command_rules_enable(io, command.rules_on->parsed());
        // get_subcommands() here lists only subcommands that were given, so an empty list means
        // rules alone.
        if (*command.rules && command.rules->get_subcommands().empty()) command_rules_list(io);
    } catch (const cli_error& error) {
        return reported(error, io.err);
    }
    return static_cast<int>(exit_status::done);
}

}  // namespace

int torvalectl_main(const std::vector<std::string>& args, cli_io& io) {
    const int status = run_command(args, io);
    // Checked after every command, failed or not, so a buffered write that failed is found even
    // after success.
    const std::string failure = output_failure(io.out);
    if (failure.empty()) return status;
    io.err << "torvalectl: cannot write the output: " << failure << '\n';
    // A command that failed keeps its own status: what it says comes first.
    return status != 0 ? status : static_cast<int>(exit_status::output_lost);
}

std::vector<std::string> torvalectl_commands(const std::string& command) {
    // A fresh definition on each call; its parse results are never filled.
    const defined_command_line line;
    std::vector<std::string> names;
    for (const CLI::App* each : line.command(command).get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(each->get_name());
    return names;
}

std::vector<std::string> torvalectl_options(const std::string& command) {
    const defined_command_line line;
    std::vector<std::string> names;
    for (const CLI::Option* option : line.command(command).get_options())
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    return names;
}
