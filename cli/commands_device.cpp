// info, reset and the macro memory.
#include <istream>
#include <ostream>
#include <string>

#include "commands.h"
#include "exit_status.h"
#include "mouse_rules.h"
#include "mouse_session.h"
#include "value_terms.h"
#include "zep.h"
#include "zep_models.h"
#include "zep_reset.h"
#include "zep_terms.h"

namespace {

// Parses a macro id for create and delete before any mouse is opened. A text that is not a whole
// number, or lies outside 0 to 65535, is refused as bad input. For example, "70000" is refused and
// "65535" is returned as 65535.
std::int32_t macro_id(const std::string& text) {
    const auto id = whole_number(text);
    if (!id || *id < 0 || *id > 0xFFFF)
        bad_input("macro: the id " + text + " is not a whole number from 0 to 65535");
    return static_cast<std::int32_t>(*id);
}

// The word used for the link in both list and info: "receiver" for a wireless mouse, "cable"
// otherwise.
std::string_view link_term(bool wireless) {
    return wireless ? "receiver" : "cable";
}

// One exchange; the window reads the charge the same way.
struct_zep_battery read_battery(const mouse_session& mouse) {
    // Starts from a zeroed record, which zep_get_battery fills. A read that fails goes to
    // mouse.failed with the message, instead of returning zeros as a level.
    struct_zep_battery battery{};
    if (!zep_get_battery(&battery)) mouse.failed("the mouse did not answer when asked for its battery");
    return battery;
}

// A level the window's bar cannot show: the mouse's raw level above full
// charge, as it came, rather than a percentage the scale was never meant for.
std::string out_of_range(std::int32_t level) {
    // zep_battery_raw_above_full gives the raw level when it can. When it gives nothing, the level
    // itself is shown.
    return "raw level " + std::to_string(zep_battery_raw_above_full(level).value_or(level)) +
           ", out of range";
}

// The question goes to the error stream, so standard output carries only results. Exactly one line
// is read. Only "y", "Y" or "yes" confirm. An empty line, end of input, "YES" or anything else
// counts as no.
bool confirmed_on_terminal(cli_io& io) {
    io.err << "Are You Sure ? Reset the mouse to its factory settings [y/N] " << std::flush;
    std::string answer;
    std::getline(io.in, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}

}  // namespace

// zep_exit runs before anything is printed or thrown, so the library is closed on both paths. Each
// mouse gives one tab-separated line: model name, link, product id, then path.
void command_list(cli_io& io) {
    const std::vector<struct_zep_found_mouse> mice = zep_list_mice();
    zep_exit();
    if (mice.empty()) throw cli_error(exit_status::no_mouse, "no supported mouse found");
    for (const struct_zep_found_mouse& mouse : mice)
        io.out << zep_model(mouse.model).name << '\t' << link_term(mouse.wireless) << '\t'
               << product_id_text(mouse.product_id) << '\t' << mouse.path << '\n';
}

// The battery is read first, then the connection state. Either read failing stops the command
// before anything is printed. A level up to ZEP_BATTERY_FULL prints as "N %". Any higher level
// prints as the out-of-range text.
void command_info(cli_io& io) {
    const mouse_session mouse(io.device);
    const struct_zep_battery battery = read_battery(mouse);
    std::int32_t state = 0;
    if (!zep_get_connect_state(&state))
        mouse.failed("the mouse did not answer when asked for its connection state");
    io.out << "model: " << mouse.model_name() << '\n'
           << "connection: " << link_term(mouse.wireless()) << '\n'
           << "product id: " << product_id_text(mouse.product_id()) << '\n'
           << "battery: "
           << (battery.level <= ZEP_BATTERY_FULL ? std::to_string(battery.level) + " %"
                                                 : out_of_range(battery.level))
           << '\n'
           << "charging: " << (battery.charging != 0 ? "yes" : "no") << '\n'
           << "connection state: " << state << '\n';
}

// zep_battery_level_known decides which form is used. In JSON, an unknown level gives "percent":
// null plus "raw_level". A level of 80, not charging, gives {"percent": 80, "charging": false}.
void command_battery(cli_io& io, bool as_json) {
    const mouse_session mouse(io.device);
    const struct_zep_battery battery = read_battery(mouse);
    const bool charging = battery.charging != 0;
    const bool in_range = zep_battery_level_known(battery.level);
    if (as_json) {
        const std::int32_t raw = zep_battery_raw_above_full(battery.level).value_or(battery.level);
        io.out << "{\"percent\": " << (in_range ? std::to_string(battery.level) : "null")
               << (in_range ? "" : ", \"raw_level\": " + std::to_string(raw))
               << ", \"charging\": " << (charging ? "true" : "false") << "}\n";
        return;
    }
    io.out << (in_range ? std::to_string(battery.level) + "%" : out_of_range(battery.level))
           << (charging ? " charging" : "") << '\n';
}

void command_reset(cli_io& io, bool confirmed) {
    // Without --yes, a non-terminal input is refused before the mouse is opened, so a script never
    // waits on a question.
    if (!confirmed) {
        if (!io.input_is_terminal())
            bad_input("reset: asks on a terminal before it resets; give --yes to reset without asking");
    }
    // The session is opened before the question, so a missing mouse fails before the user is asked
    // anything.
    mouse_session mouse(io.device);
    if (!confirmed && !confirmed_on_terminal(io)) {
        io.err << "Nothing was reset.\n";
        return;
    }
    // zep_set_default is the only step that changes the mouse. If it fails, nothing else runs.
    if (!zep_set_default()) mouse_failed("Reset Error: the mouse did not take the reset");
    // The mouse restarts: it is looked for again after the wait, as in the window.
    std::string last_error = "the mouse did not come back";
    // The callback reports whether the mouse could be opened again. Each failed attempt's message
    // replaces last_error, so a timeout reports the latest cause. The default text remains only if
    // no attempt threw.
    const bool back = zep_reset_wait_for_mouse(io.clock, io.wait, [&mouse, &last_error] {
        try {
            mouse.reopen();
            return true;
        } catch (const cli_error& error) {
            last_error = error.what();
            return false;
        }
    });
    if (!back) mouse_failed("Reset Error: " + last_error);
    // Reading everything back and writing the debounce row are done inside one try. Any cli_error
    // from either step is reported with the "Reset Error: " prefix.
    try {
        mouse_settings settings = mouse.read_all();
        // The load writes the debounce row back, as the window's does.
        if (!zep_write_back_debounce(&settings.debounce))
            mouse_failed("the mouse did not take the " +
                         std::string(mouse_record_name(mouse_record::debounce)));
    } catch (const cli_error& error) {
        mouse_failed(std::string("Reset Error: ") + error.what());
    }
    // Printed only after the mouse came back, was read, and took the debounce row.
    io.out << "Reset OK\n";
}

void command_macro_space(cli_io& io) {
    const mouse_session mouse(io.device);
    std::int32_t space = 0;
    if (!zep_get_aviailable_space(&space))
        mouse.failed("the mouse did not answer when asked for its free macro space");
    // The signed space is printed as unsigned. For example, a reported -1 prints as 4294967295.
    io.out << static_cast<std::uint32_t>(space) << '\n';
}

void command_macro_list(cli_io& io) {
    const mouse_session mouse(io.device);
    std::int32_t count = 0;
    std::vector<struct_zep_micro_id_size> macros;
    if (!zep_get_all_micro_id_size(&count, &macros))
        mouse.failed("the mouse did not answer when asked for its macros");
    // Each macro prints as "id size" on its own line, with the size shown unsigned.
    for (const struct_zep_micro_id_size& macro : macros)
        io.out << macro.id << ' ' << static_cast<std::uint32_t>(macro.size) << '\n';
}

void command_macro_create(cli_io& io, const std::string& id_text, const std::string& length_text) {
    // Both the id and the length are checked before the mouse is opened, so bad input never
    // reaches the device.
    const std::int32_t id = macro_id(id_text);
    const auto length = whole_number(length_text);
    if (!length || *length < 0 || *length > 0xFFFFFFFFLL)
        bad_input("macro: the length " + length_text + " is not a whole number from 0 to 4294967295");
    const mouse_session mouse(io.device);
    // The length goes through uint32 so its bit pattern is kept in the signed argument. For
    // example, 4294967295 is passed as -1.
    if (!zep_create_micro(id, static_cast<std::int32_t>(static_cast<std::uint32_t>(*length))))
        mouse.failed("the mouse did not create macro " + id_text + " (an id in use, or not enough space)");
}

void command_macro_delete(cli_io& io, const std::string& id_text) {
    // The id is checked before the mouse is opened.
    const std::int32_t id = macro_id(id_text);
    const mouse_session mouse(io.device);
    if (!zep_delete_micro(id))
        mouse.failed("the mouse did not delete macro " + id_text + " (no such macro?)");
}
