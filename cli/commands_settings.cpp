// get and set: one setting or all, in the window's terms and by its rules.
#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>

#include "commands.h"
#include "exit_status.h"
#include "mouse_rules.h"
#include "mouse_session.h"
#include "profile_format.h"
#include "value_terms.h"
#include "zep_models.h"
#include "zep_terms.h"

namespace {

using value_list = std::vector<std::string>;
using word_lists = std::vector<std::vector<std::string>>;

// One row of the settings table. get, set and the completion all work from this row: check runs
// before the mouse is opened, change runs on what was read, show prints it, and needs and words
// serve messages and completion.
struct setting_command {
    std::string_view name;
    // fewest_values and most_values limit how many values set accepts. get uses neither of them.
    std::size_t fewest_values;
    std::size_t most_values;
    mouse_record record;  // what it writes to the mouse
    // Checks the values before the mouse is opened; nothing model-specific.
    std::function<void(const value_list&)> check;
    // Changes what the mouse holds into what it should hold; may refuse.
    std::function<void(const value_list&, int model, mouse_settings&)> change;
    // How `get` shows the setting.
    std::function<std::string(const mouse_settings&, int model)> show;
    // What a set without all its values lacks, given how many there are and
    // the model when a mouse is attached: "a value, 50 to 20000".
    std::function<std::string(std::size_t given, std::optional<int> model)> needs;
    // The words each of its values can be, in order, which the completion
    // offers; an empty list where any number or colour goes.
    word_lists words;
};

// Prefixes the setting's name to the problem, so every refusal reads as "dpi: ..." and leaves as
// bad input.
[[noreturn]] void refuse(std::string_view setting, const std::string& problem) {
    bad_input(std::string(setting) + ": " + problem);
}

std::string in_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Any text that whole_number cannot parse is refused, with the text shown in quotes.
long long whole_of(std::string_view setting, const std::string& text) {
    const auto value = whole_number(text);
    if (!value) refuse(setting, in_quotes(text) + " is not a whole number");
    return *value;
}

// Both bounds are inclusive. With lowest 1 and highest 4, "5" is refused as "level 5 is outside 1
// to 4", and "4" is returned.
std::int32_t number_within(std::string_view setting, const std::string& text, long long lowest,
                           long long highest, std::string_view what) {
    const long long value = whole_of(setting, text);
    if (value < lowest || value > highest)
        refuse(setting, std::string(what) + " " + text + " is outside " + std::to_string(lowest) + " to " +
                            std::to_string(highest));
    return static_cast<std::int32_t>(value);
}

template <typename Parse>
std::int32_t word(std::string_view setting, const std::string& text, Parse parse, std::string_view choices) {
    const auto value = parse(text);
    if (!value) refuse(setting, in_quotes(text) + " is not " + std::string(choices));
    return static_cast<std::int32_t>(*value);
}

// A word parsed, or "Unknown (N)": get's words for a value no word stands
// for, which set takes back as N.
template <typename Parse>
auto or_unknown(Parse parse) {
    // Adapts a parser so that it also takes get's "Unknown (N)" form, through named_or_unknown.
    return [parse](std::string_view text) { return named_or_unknown(parse, text); };
}

// A debounce row by its letter or as "Unknown (N)"; the mouse has only the
// rows with letters, as a profile is told.
std::int32_t debounce_row_of(const std::string& text) {
    // There are two steps. The parse accepts a letter or "Unknown (N)". A row that
    // zep_debounce_letter gives no letter for is then refused, so "Unknown (N)" passes only for a
    // lettered row.
    const std::int32_t row = word("debounce", text, or_unknown(zep_debounce_of_letter), "a letter A to E");
    if (!zep_debounce_letter(row)) refuse("debounce", "the mouse has debounce rows A to E only");
    return row;
}

std::int32_t switch_of(std::string_view setting, const std::string& text) {
    // Any value the parse gives other than zero becomes 1, so the mouse is only ever sent 0 or 1.
    return word(setting, text, switch_value, "on or off") ? 1 : 0;
}

// A rate as set takes it and get shows it: "1000", "1000 Hz" or "1000hz".
std::string rate_number(std::string text) {
    // Only a trailing "Hz" is removed, compared by zep_same_word, then at most one space before
    // it. "1000 Hz" becomes "1000". "Hz" alone becomes empty text, which whole_of then refuses.
    if (text.size() >= 2 && zep_same_word(std::string_view(text).substr(text.size() - 2), "Hz")) {
        text.resize(text.size() - 2);
        if (!text.empty() && text.back() == ' ') text.pop_back();
    }
    return text;
}

std::string polling_term(std::int32_t value, int model) {
    // A rate the model offers prints as "N Hz". Any other raw value prints in get's unknown form.
    if (zep_polling_offered(value, model)) return std::to_string(zep_polling_hz(value)) + " Hz";
    return unknown_term(value);
}

std::string model_name(int model) {
    return std::string(zep_model(model).name);
}

using needs_text = std::function<std::string(std::size_t given, std::optional<int> model)>;

// One value, the same on every model.
needs_text a_value(std::string values) {
    return [values = std::move(values)](std::size_t, std::optional<int>) { return "a value, " + values; };
}

// One value whose range is the model's; described without one when no mouse is attached.
needs_text a_value(std::string (*of_model)(int model), std::string without_model) {
    // With a model the range is that model's own. Without one, because no mouse could be opened,
    // the fixed wording is used.
    return [of_model, without_model = std::move(without_model)](std::size_t, std::optional<int> model) {
        return "a value, " + (model ? of_model(*model) : without_model);
    };
}

// The level a dpi or color command changes: the one named first, or the
// current level. Only levels up to the count can be chosen, as in the window.
std::size_t level_of(std::string_view setting, const value_list& values, const struct_zep_dpi_color& dpi) {
    // With one value, the mouse's current level is the target. A current level that does not map
    // to an index is the mouse's fault, not the user's, so it leaves through mouse_failed.
    if (values.size() < 2) {
        const std::optional<std::size_t> current = zep_current_level_index(dpi);
        if (!current) mouse_failed("the mouse reports current level " + std::to_string(dpi.cur_level));
        return *current;
    }
    // A named level must be in use. It comes back as a zero-based index: level 3 gives index 2.
    const std::int32_t level = number_within(setting, values.front(), 1, ZEP_DPI_LEVELS, "level");
    if (!zep_level_in_use(dpi, level))
        refuse(setting, "level " + values.front() + " is not in use; the mouse has " +
                            std::to_string(dpi.level_count) + " levels");
    return static_cast<std::size_t>(level - 1);
}

template <typename Each>
std::string joined(std::size_t count, Each each) {
    std::string text;
    // Joins the pieces with single spaces and no space at the ends.
    for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : " ") + each(i);
    return text;
}

std::string rows_of(const mouse_settings& settings, int model) {
    std::string text;
    // Row numbers start at 1 and stop at the first row zep_key_slot_of_row has no slot for, so the
    // count follows the model. Rows are separated by newlines, which command_get splits again.
    for (int row = 1; const auto slot = zep_key_slot_of_row(row, model); ++row)
        text +=
            (row == 1 ? "" : "\n") + std::to_string(row) + ": " + function_term(settings.keys.func[*slot]);
    return text;
}

template <typename Words>
std::vector<std::string> words_of(const Words& words) {
    return {std::begin(words), std::end(words)};
}

std::vector<std::string> numbers_up_to(std::size_t highest) {
    std::vector<std::string> numbers;
    // Gives "1" to "highest" as text. A highest of 0 gives an empty list.
    for (std::size_t number = 1; number <= highest; ++number) numbers.push_back(std::to_string(number));
    return numbers;
}

// Every rate any model offers, slowest first: the completion knows no model.
std::vector<std::string> every_rate() {
    // The set removes rates that several models share and keeps them in ascending order of Hz.
    std::set<int> rates;
    for (int model = 0; model < static_cast<int>(ZEP_MODELS.size()); ++model)
        for (const std::int32_t value : zep_polling_values(model)) rates.insert(zep_polling_hz(value));
    std::vector<std::string> words;
    for (const int hz : rates) words.push_back(std::to_string(hz));
    return words;
}

std::vector<std::string> letters_of(std::string_view letters) {
    std::vector<std::string> words;
    // Each character of the text becomes a one-letter word.
    for (const char letter : letters) words.emplace_back(1, letter);
    return words;
}

std::vector<std::string> function_texts() {
    std::vector<std::string> texts;
    for (const zep_key_function& function : ZEP_KEY_FUNCTIONS) texts.emplace_back(function.text);
    return texts;
}

std::vector<std::string> switch_words() {
    // The order is the "on" word first, then "off".
    return {std::string(switch_term(true)), std::string(switch_term(false))};
}

const std::vector<setting_command>& setting_commands() {
    // Built once, on the first call. The row order is the order get prints and the order
    // setting_names lists.
    static const std::vector<setting_command> commands{
        {"polling",
         1,
         1,
         mouse_record::polling,
         [](const value_list& v) {
             // The rate itself cannot be judged without the model. So only its number form is
             // checked here, and an "Unknown (N)" value is let through.
             if (!unknown_value(v[0])) whole_of("polling", rate_number(v[0]));
         },
         [](const value_list& v, int model, mouse_settings& s) {
             // An "Unknown (N)" value is stored raw, as get showed it, without the model's check.
             if (const auto raw = unknown_value(v[0])) {
                 s.polling = *raw;
                 return;
             }
             const long long hz = whole_of("polling", rate_number(v[0]));
             // The bound keeps the cast to int from overflowing. A zero, a negative or an
             // oversized number gives no value and is refused with the model's rates.
             const auto value =
                 hz > 0 && hz <= 100000 ? zep_polling_of_hz(static_cast<int>(hz), model) : std::nullopt;
             if (!value)
                 refuse("polling", rate_number(v[0]) + " Hz is not a rate the " + model_name(model) +
                                       " offers (" + offered_rates(model) + ")");
             s.polling = *value;
         },
         [](const mouse_settings& s, int model) { return polling_term(s.polling, model); },
         a_value([](int model) { return offered_rates(model) + " Hz"; }, "a rate in Hz"),
         {every_rate()}},
        {"debounce",
         1,
         1,
         mouse_record::debounce,
         [](const value_list& v) { debounce_row_of(v[0]); },
         [](const value_list& v, int, mouse_settings& s) { s.debounce = debounce_row_of(v[0]); },
         [](const mouse_settings& s, int) { return debounce_term(s.debounce); },
         a_value("A to E"),
         {letters_of(ZEP_DEBOUNCE_LETTERS)}},
        {"lift-off",
         1,
         1,
         mouse_record::lift_off,
         [](const value_list& v) { word("lift-off", v[0], or_unknown(lift_off_value), "low or high"); },
         [](const value_list& v, int, mouse_settings& s) {
             s.lift_off = word("lift-off", v[0], or_unknown(lift_off_value), "low or high");
         },
         [](const mouse_settings& s, int) { return lift_off_term(s.lift_off); },
         a_value("low or high"),
         {words_of(LIFT_OFF_TERMS)}},
        {"angle-snapping",
         1,
         1,
         mouse_record::angle,
         [](const value_list& v) { switch_of("angle-snapping", v[0]); },
         [](const value_list& v, int, mouse_settings& s) { s.angle = switch_of("angle-snapping", v[0]); },
         [](const mouse_settings& s, int) { return std::string(switch_term(s.angle != 0)); },
         a_value("on or off"),
         {switch_words()}},
        {"motion-sync",
         1,
         1,
         mouse_record::motion,
         [](const value_list& v) { switch_of("motion-sync", v[0]); },
         [](const value_list& v, int model, mouse_settings& s) {
             // This is model-specific, so the check before opening lets it through, and the
             // refusal comes here once the model is known.
             if (!zep_model(model).motion_sync_adjustable)
                 refuse("motion-sync",
                        "the " + model_name(model) + " keeps motion sync on; it cannot be changed");
             s.motion = switch_of("motion-sync", v[0]);
         },
         [](const mouse_settings& s, int) { return std::string(switch_term(s.motion != 0)); },
         a_value("on or off"),
         {switch_words()}},
        {"led",
         1,
         1,
         mouse_record::led,
         [](const value_list& v) { switch_of("led", v[0]); },
         [](const value_list& v, int, mouse_settings& s) { s.led.state = switch_of("led", v[0]); },
         [](const mouse_settings& s, int) { return std::string(switch_term(s.led.state != 0)); },
         a_value("on or off"),
         {switch_words()}},
        {"led-effect",
         1,
         1,
         mouse_record::led,
         [](const value_list& v) {
             word("led-effect", v[0], or_unknown(led_effect_value), "static or breath");
         },
         [](const value_list& v, int, mouse_settings& s) {
             // The window offers the effect only while the LED is on.
             if (s.led.state == 0) refuse("led-effect", "the LED is off; turn it on first (set led on)");
             s.led.effect = word("led-effect", v[0], or_unknown(led_effect_value), "static or breath");
         },
         [](const mouse_settings& s, int) { return led_effect_term(s.led.effect); },
         a_value("static or breath"),
         {words_of(LED_EFFECT_TERMS)}},
        {"levels",
         1,
         1,
         mouse_record::dpi,
         [](const value_list& v) { number_within("levels", v[0], 1, ZEP_DPI_LEVELS, "count"); },
         [](const value_list& v, int, mouse_settings& s) {
             zep_set_level_count(s.dpi, number_within("levels", v[0], 1, ZEP_DPI_LEVELS, "count"));
         },
         [](const mouse_settings& s, int) { return std::to_string(s.dpi.level_count); },
         a_value("1 to " + std::to_string(ZEP_DPI_LEVELS)),
         {numbers_up_to(ZEP_DPI_LEVELS)}},
        {"level",
         1,
         1,
         mouse_record::dpi,
         [](const value_list& v) { number_within("level", v[0], 1, ZEP_DPI_LEVELS, "level"); },
         [](const value_list& v, int, mouse_settings& s) {
             // The level is stored as given, from 1 up, unlike level_of, which returns an index
             // from 0.
             const std::int32_t level = number_within("level", v[0], 1, ZEP_DPI_LEVELS, "level");
             if (!zep_level_in_use(s.dpi, level))
                 refuse("level", "level " + v[0] + " is not in use; the mouse has " +
                                     std::to_string(s.dpi.level_count) + " levels");
             s.dpi.cur_level = level;
         },
         [](const mouse_settings& s, int) { return std::to_string(s.dpi.cur_level); },
         a_value("1 to the number of levels"),
         {numbers_up_to(ZEP_DPI_LEVELS)}},
        {"dpi",
         1,
         2,
         mouse_record::dpi,
         [](const value_list& v) {
             // With two values, the first must be a level. The DPI's own range waits for change,
             // since the maximum depends on the model.
             if (v.size() == 2) number_within("dpi", v[0], 1, ZEP_DPI_LEVELS, "level");
             whole_of("dpi", v.back());
         },
         [](const value_list& v, int model, mouse_settings& s) {
             const std::size_t level = level_of("dpi", v, s.dpi);
             // The range check comes first, then the grid check, so an out-of-range value gets the
             // range message.
             const std::int32_t dpi = number_within("dpi", v.back(), ZEP_DPI_MIN, zep_dpi_max(model), "DPI");
             if (!zep_dpi_on_grid(dpi, model))
                 refuse("dpi", v.back() + " is not on the DPI grid (steps of 50 up to 10000, of 100 above)");
             s.dpi.dpi[level] = dpi;
         },
         [](const mouse_settings& s, int) {
             // Prints a value for every level slot, including slots beyond the level count.
             return joined(ZEP_DPI_LEVELS, [&](std::size_t i) { return std::to_string(s.dpi.dpi[i]); });
         },
         a_value(
             [](int model) {
                 return std::to_string(ZEP_DPI_MIN) + " to " + std::to_string(zep_dpi_max(model));
             },
             std::to_string(ZEP_DPI_MIN) + " to the model's maximum"),
         {}},
        {"color",
         1,
         2,
         mouse_record::dpi,
         [](const value_list& v) {
             if (v.size() == 2) number_within("color", v[0], 1, ZEP_DPI_LEVELS, "level");
             // With two values, the first must be a level. The last value must parse as a #RRGGBB
             // colour.
             word("color", v.back(), zep_color_of_hex, "a colour #RRGGBB");
         },
         [](const value_list& v, int, mouse_settings& s) {
             const std::size_t level = level_of("color", v, s.dpi);
             s.dpi.color[level] = word("color", v.back(), zep_color_of_hex, "a colour #RRGGBB");
         },
         [](const mouse_settings& s, int) {
             return joined(ZEP_DPI_LEVELS, [&](std::size_t i) { return zep_color_hex(s.dpi.color[i]); });
         },
         a_value("#RRGGBB"),
         {}},
        {"button",
         2,
         2,
         mouse_record::keys,
         [](const value_list& v) {
             // Only the widest range is checked before opening. The model's own button count is
             // checked in change.
             number_within("button", v[0], 1, ZEP_KEY_SLOTS, "button");
             word("button", v[1], or_unknown(zep_key_function_of_text),
                  "a button function (see torvalectl set --help)");
         },
         [](const value_list& v, int model, mouse_settings& s) {
             // A row the model has no slot for is refused with that model's button count.
             const auto slot =
                 zep_key_slot_of_row(number_within("button", v[0], 1, ZEP_KEY_SLOTS, "button"), model);
             if (!slot)
                 refuse("button", "the " + model_name(model) + " has buttons 1 to " +
                                      std::to_string(zep_model(model).buttons));
             s.keys.func[*slot] =
                 word("button", v[1], or_unknown(zep_key_function_of_text), "a button function");
             // The rule is checked on the whole key record after the change. A refusal here leaves
             // before the write, so the mouse keeps its buttons.
             if (const auto broken = zep_button_rule_broken(s.keys)) refuse("button", zep_english({*broken}));
         },
         rows_of,
         [](std::size_t given, std::optional<int> model) {
             // With no values both the row and the function are missing. With one value only the
             // function is. Without a mouse, "6" stands in for the row count.
             const std::string rows = model ? std::to_string(zep_model(*model).buttons) : "6";
             if (given == 0) return "a button, 1 to " + rows + ", and a function such as \"Forward\"";
             return std::string("a function such as \"Forward\" (torvalectl set --help lists them)");
         },
         {numbers_up_to(ZEP_KEY_SLOTS), function_texts()}},
    };
    return commands;
}

const setting_command& command_named(const std::string& name) {
    // Names match through zep_same_word. An unknown name is refused with the full list of
    // settings, joined by commas.
    for (const setting_command& command : setting_commands())
        if (zep_same_word(command.name, name)) return command;
    std::string known;
    for (const std::string& each : setting_names()) known += (known.empty() ? "" : ", ") + each;
    bad_input("unknown setting " + in_quotes(name) + "; the settings are " + known);
}

bool holds_more_than_the_value(mouse_record record) {
    // These records carry other fields besides the value that is set. set reads them first, so
    // those fields are written back unchanged.
    return record == mouse_record::led || record == mouse_record::dpi || record == mouse_record::keys;
}

// The model of the mouse attached, for a message; no exchange. Nothing when
// none can be opened.
std::optional<int> attached_model(const cli_io& io) {
    // Any failure to open gives no model, so the message that uses it falls back to the wording
    // without a model.
    try {
        return mouse_session(io.device).model();
    } catch (const cli_error&) {
        return std::nullopt;
    }
}

}  // namespace

const std::vector<std::string>& setting_names() {
    // Copied once from the table, so the list follows its order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const setting_command& command : setting_commands()) all.emplace_back(command.name);
        return all;
    }();
    return names;
}

const std::vector<std::vector<std::string>>& setting_value_words(const std::string& setting) {
    // An unknown setting is refused by command_named, just as get and set refuse it.
    return command_named(setting).words;
}

void command_get(cli_io& io, const std::string& setting, const std::vector<std::string>& values,
                 bool as_json) {
    // JSON is the whole profile document, so it cannot be combined with a single setting.
    if (!setting.empty() && as_json) bad_input("get: --json prints every setting; leave out the setting");
    const setting_command* one = setting.empty() ? nullptr : &command_named(setting);
    // Of one setting, only a button is named further, by its row.
    const bool one_button = one != nullptr && one->record == mouse_record::keys && !values.empty();
    // Only "get button N" takes a value. Any other value is refused before the mouse is opened.
    if (!values.empty() && !one_button)
        refuse(one != nullptr ? one->name : "get", "get takes no value here; only get button N names one");
    if (one_button && values.size() > 1)
        refuse("button", "get takes one row, not " + std::to_string(values.size()));
    // The row is checked before opening, which is why the dereference of whole_number below cannot
    // be empty.
    if (one_button) number_within("button", values[0], 1, ZEP_KEY_SLOTS, "button");

    const mouse_session mouse(io.device);
    if (one != nullptr) {
        // One record, one exchange.
        mouse_settings settings{};
        // Only the one record is fetched, not the whole mouse.
        mouse.read(one->record, settings);
        if (!one_button) {
            io.out << one->show(settings, mouse.model()) << '\n';
            return;
        }
        const auto slot = zep_key_slot_of_row(static_cast<int>(*whole_number(values[0])), mouse.model());
        if (!slot)
            refuse("button", "the " + model_name(mouse.model()) + " has buttons 1 to " +
                                 std::to_string(zep_model(mouse.model()).buttons));
        io.out << function_term(settings.keys.func[*slot]) << '\n';
        return;
    }
    // Everything is read once and then shown either as the profile document or line by line.
    const mouse_settings settings = mouse.read_all();
    if (as_json) {
        io.out << profile_of(settings, mouse.model()).dump(2) << '\n';
        return;
    }
    for (const setting_command& command : setting_commands()) {
        const std::string shown = command.show(settings, mouse.model());
        if (command.record == mouse_record::keys) {
            // One line per button row.
            std::string_view rest = shown;
            // Splits the button text at its newlines, and std::min copes with a last line that has
            // none. "1: Left\n2: Right" prints as "button 1: Left" and "button 2: Right".
            while (!rest.empty()) {
                const std::size_t end = std::min(rest.find('\n'), rest.size());
                io.out << "button " << rest.substr(0, end) << '\n';
                rest.remove_prefix(std::min(end + 1, rest.size()));
            }
            continue;
        }
        io.out << command.name << ": " << shown << '\n';
    }
}

void command_set(cli_io& io, const std::string& setting, const std::vector<std::string>& values) {
    const setting_command& command = command_named(setting);
    // The mouse is opened here only to name the model's range in the message. Nothing is read from
    // it.
    if (values.size() < command.fewest_values)
        refuse(command.name, "needs " + command.needs(values.size(), attached_model(io)));
    if (values.size() > command.most_values) {
        // dpi, which takes 1 or 2 values, given 3 gives "takes 1 or 2 values, not 3". polling
        // given 2 gives "takes 1 value, not 2".
        const std::string wanted =
            command.fewest_values == command.most_values
                ? std::to_string(command.fewest_values)
                : std::to_string(command.fewest_values) + " or " + std::to_string(command.most_values);
        refuse(command.name, "takes " + wanted + (command.most_values == 1 ? " value" : " values") +
                                 ", not " + std::to_string(values.size()));
    }
    // Every check that needs no model runs before the session is opened.
    command.check(values);

    const mouse_session mouse(io.device);
    mouse_settings wanted{};
    // A one-value record is the value itself; the others keep what the
    // mouse holds beside the one value changed, and their rules look at it.
    if (holds_more_than_the_value(command.record)) mouse.read(command.record, wanted);
    // change may refuse. It runs before the write, so a refused value never reaches the mouse.
    command.change(values, mouse.model(), wanted);
    mouse_settings held = mouse.write(command.record, wanted);
    // Every write's answer carries its record but the DPI record's: that one
    // is read back.
    if (command.record == mouse_record::dpi) mouse.read(mouse_record::dpi, held);

    // The first place where what was written differs from what the mouse now holds is reported as
    // the mouse's failure.
    const std::vector<profile_difference> differences = profile_differences(wanted, held, mouse.model());
    if (!differences.empty()) mouse_failed(std::string(command.name) + ": " + differences.front().english);
}
