/*
 * Converts a mouse's settings to a JSON profile document and back. profile_of writes every
 * setting. parse_profile reads a document through duplicate_key_check, checks its format, version
 * and model, then fills a profile_request. Each optional field of the request marks one value the
 * document gave. apply_profile lays those values over the mouse's current settings and checks the
 * DPI and button rules, and profile_differences compares two settings by writing both as
 * documents. profile_for_model reads a profile saved from another known model by trying each
 * settings key alone. Every refusal is a profile_error holding a where-message and a what-message.
 */
#include "profile_format.h"

#include <algorithm>
#include <set>

#include "mouse_rules.h"
#include "value_terms.h"
#include "zep_models.h"
#include "zep_terms.h"

namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// ---- What a refusal says ------------------------------------------------------------
// The window translates a message's arguments too, under the message's
// context. Sentences that quote the file (a key, a word, a file name) are kept
// under "ProfileQuoted", where every text holds a %N, so that no word of the
// file is ever taken for one of ours; the others, whose arguments are numbers,
// model names and the value kinds below, under "Profile".

// "profile: KEY:" and then what is wrong there.
constexpr zep_text AT = zep_translatable("ProfileQuoted", "profile: %1:");
// Used by refuse when the path is empty, where there is no key to quote; having no argument, it
// sits under "Profile".
constexpr zep_text AT_DOCUMENT = zep_translatable("Profile", "profile: the document:");
constexpr zep_text PROFILE = zep_translatable("Profile", "profile:");
// The argument is the parser's own message, which can quote text from the file, so it sits under
// "ProfileQuoted".
constexpr zep_text NOT_JSON = zep_translatable("ProfileQuoted", "profile: not valid JSON: %1");

// What a value is when it is not what its key takes.
constexpr zep_text A_FRACTION = zep_translatable("Profile", "a fraction");
constexpr zep_text AN_OBJECT = zep_translatable("Profile", "an object");
constexpr zep_text A_LIST = zep_translatable("Profile", "a list");
constexpr zep_text A_NULL = zep_translatable("Profile", "a null");
constexpr zep_text A_BOOLEAN = zep_translatable("Profile", "a boolean");
constexpr zep_text A_STRING = zep_translatable("Profile", "a string");
// number_float is "a fraction" while both integer kinds are "a number", so 2.0 given for a
// whole-number key reads "must be a whole number, not a fraction".
constexpr zep_text A_NUMBER = zep_translatable("Profile", "a number");

constexpr zep_text MUST_BE_OBJECT = zep_translatable("Profile", "must be an object, not %1");
constexpr zep_text MUST_BE_LIST = zep_translatable("Profile", "must be a list, not %1");
constexpr zep_text MUST_BE_WHOLE = zep_translatable("Profile", "must be a whole number, not %1");
constexpr zep_text MUST_BE_FLAG = zep_translatable("Profile", "must be true or false, not %1");
constexpr zep_text MUST_BE_STRING = zep_translatable("Profile", "must be a string, not %1");
// Its argument is the program's own word: the quoted PROFILE_FORMAT or the number PROFILE_VERSION,
// never text from the file.
constexpr zep_text MUST_BE = zep_translatable("Profile", "must be %1");
constexpr zep_text UNKNOWN_KEY = zep_translatable("Profile", "unknown key");
constexpr zep_text GIVEN_TWICE = zep_translatable("Profile", "given twice");
constexpr zep_text MISSING = zep_translatable("Profile", "missing");
constexpr zep_text OUTSIDE = zep_translatable("Profile", "%1 is outside %2 to %3");
// Same as OUTSIDE with the model name as %4, for ranges such as the highest DPI that differ by
// model.
constexpr zep_text OUTSIDE_FOR_MODEL = zep_translatable("Profile", "%1 is outside %2 to %3 for the %4");
// %3 is the list from offered_rates for that model.
constexpr zep_text RATE_NOT_OFFERED = zep_translatable("Profile", "%1 Hz is not a rate the %2 offers (%3)");
constexpr zep_text NO_SUCH_DEBOUNCE_ROW =
    zep_translatable("Profile", "the mouse has debounce rows A to E only");
constexpr zep_text LEVEL_COUNT = zep_translatable("Profile", "has %1 levels, not %2");
constexpr zep_text BUTTON_COUNT = zep_translatable("Profile", "has %1 buttons, not %2");
constexpr zep_text NOT_A_RATE =
    zep_translatable("ProfileQuoted", "\"%1\" is not a rate in Hz or \"Unknown (N)\"");
constexpr zep_text NOT_A_DEBOUNCE_LETTER =
    zep_translatable("ProfileQuoted", "\"%1\" is not a debounce letter A to E");
constexpr zep_text NOT_A_LIFT_OFF = zep_translatable("ProfileQuoted", "\"%1\" is not \"low\" or \"high\"");
constexpr zep_text NOT_AN_LED_EFFECT =
    zep_translatable("ProfileQuoted", "\"%1\" is not \"static\" or \"breath\"");
constexpr zep_text NOT_A_COLOUR = zep_translatable("ProfileQuoted", "\"%1\" is not a colour #RRGGBB");
constexpr zep_text NOT_A_FUNCTION = zep_translatable("ProfileQuoted", "\"%1\" is not a button function");
// Quoted because %1 is the model name as written in the file.
constexpr zep_text FOR_ANOTHER_MODEL = zep_translatable(
    "ProfileQuoted", "the profile is for the %1, the mouse is the %2 (--any-model restores it anyway)");

// A value the mouse holds differently from what was wanted.
constexpr zep_text HOLDS_OTHER = zep_translatable("ProfileQuoted", "%1: the mouse holds %2, not %3");

// ---- Writing ---------------------------------------------------------------------

ordered_json polling_json(std::int32_t value, int model) {
    // A rate the model offers is written as its number of Hz, anything else through unknown_term;
    // polling_of reads back a number through zep_polling_of_hz and a string through unknown_value.
    if (zep_polling_offered(value, model)) return zep_polling_hz(value);
    return unknown_term(value);
}

// ---- Reading ---------------------------------------------------------------------

// Where in the document a value sits, for the error message.
std::string at(const std::string& path, const std::string& key) {
    // An empty path is the document's top level, so no leading dot: at("", "settings") is
    // "settings" and at("settings", "dpi") is "settings.dpi".
    return path.empty() ? key : path + "." + key;
}

std::string at(const std::string& path, std::size_t index) {
    // at("settings.dpi.levels", 2) gives "settings.dpi.levels[2]".
    return path + "[" + std::to_string(index) + "]";
}

// The path "" is the document itself.
[[noreturn]] void refuse(const std::string& path, const zep_text& problem,
                         std::vector<std::string> arguments = {}) {
    // The thrown error holds two messages: where (the key path, or the document itself) and the
    // problem with its arguments.
    zep_message where = path.empty() ? zep_message{AT_DOCUMENT, {}} : zep_message{AT, {path}};
    throw profile_error({std::move(where), {problem, std::move(arguments)}});
}

// Gives the English text; the window translates it as an argument of a "Profile" message.
std::string type_name(const json& value) {
    switch (value.type()) {
        case json::value_t::number_float:
            return A_FRACTION.english;
        case json::value_t::object:
            return AN_OBJECT.english;
        case json::value_t::array:
            return A_LIST.english;
        case json::value_t::null:
            return A_NULL.english;
        case json::value_t::boolean:
            return A_BOOLEAN.english;
        case json::value_t::string:
            return A_STRING.english;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return A_NUMBER.english;
        case json::value_t::binary:
        case json::value_t::discarded:
            break;
    }
    // Not what a parsed document holds.
    return std::string("a ") + value.type_name();
}

// Refuses a value that is not an object, and any key outside `keys`; keys that are absent are
// allowed, since each caller looks its keys up with member. nlohmann::json keeps object keys
// sorted, so of several unknown keys the alphabetically first is named. Returns the value so a
// caller can bind it, as read_dpi does.
const json& object_with(const json& value, const std::string& path, std::initializer_list<const char*> keys) {
    if (!value.is_object()) refuse(path, MUST_BE_OBJECT, {type_name(value)});
    const std::set<std::string> known(keys.begin(), keys.end());
    for (const auto& [key, member] : value.items())
        if (!known.contains(key)) refuse(at(path, key), UNKNOWN_KEY);
    return value;
}

// A null pointer for an absent key, so every key a profile leaves out leaves its request field
// empty.
const json* member(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Only integer kinds pass; a fraction, even 3.0, is refused. An unsigned number above INT64_MAX is
// clamped to INT64_MAX, so 18446744073709551615 comes back as 9223372036854775807, still outside
// any range checked later.
std::int64_t whole(const json& value, const std::string& path) {
    if (!value.is_number_integer()) refuse(path, MUST_BE_WHOLE, {type_name(value)});
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(number);
    }
    return value.get<std::int64_t>();
}

// A whole number from lowest to highest; a range that depends on the model names it.
std::int32_t whole_within(const json& value, const std::string& path, std::int64_t lowest,
                          std::int64_t highest, const std::optional<std::string>& model_name = std::nullopt) {
    // The range is checked on the 64-bit number, and only a number within it is narrowed to 32
    // bits.
    const std::int64_t number = whole(value, path);
    if (number >= lowest && number <= highest) return static_cast<std::int32_t>(number);
    std::vector<std::string> arguments{std::to_string(number), std::to_string(lowest),
                                       std::to_string(highest)};
    // Without a model name the refusal has three arguments; with one it has four and uses
    // OUTSIDE_FOR_MODEL.
    if (!model_name) refuse(path, OUTSIDE, std::move(arguments));
    arguments.push_back(*model_name);
    refuse(path, OUTSIDE_FOR_MODEL, std::move(arguments));
}

// Only JSON true or false; 0 and 1 are refused as "a number".
bool flag(const json& value, const std::string& path) {
    if (!value.is_boolean()) refuse(path, MUST_BE_FLAG, {type_name(value)});
    return value.get<bool>();
}

std::string text(const json& value, const std::string& path) {
    if (!value.is_string()) refuse(path, MUST_BE_STRING, {type_name(value)});
    return value.get<std::string>();
}

// A named choice, or "Unknown (N)" for a value no name stands for; `refusal`
// says what else the word should have been.
template <typename Named>
std::int32_t choice(const json& value, const std::string& path, Named named, const zep_text& refusal) {
    // The value must be a string before any name is looked up, so a number here reads "must be a
    // string, not a number".
    const std::string word = text(value, path);
    if (const auto chosen = named_or_unknown(named, word)) return *chosen;
    refuse(path, refusal, {word});
}

// A string is taken only as a raw value through unknown_value; rates by name are numbers. A number
// must be a rate in Hz the model offers, and zep_polling_of_hz turns it into the stored value.
std::int32_t polling_of(const json& value, const std::string& path, int model) {
    const std::string name(zep_model(model).name);
    if (value.is_string()) {
        const std::string word = value.get<std::string>();
        if (const auto raw = unknown_value(word)) return *raw;
        refuse(path, NOT_A_RATE, {word});
    }
    const std::int64_t hz = whole(value, path);
    // A negative number or one above INT32_MAX is refused before the conversion to int; the
    // message still quotes the number as given.
    const auto polling =
        hz >= 0 && hz <= INT32_MAX ? zep_polling_of_hz(static_cast<int>(hz), model) : std::nullopt;
    if (!polling) refuse(path, RATE_NOT_OFFERED, {std::to_string(hz), name, offered_rates(model)});
    return *polling;
}

std::int32_t debounce_of(const json& value, const std::string& path) {
    // choice can also yield a raw value; the check below keeps only values for which
    // zep_debounce_letter finds a letter, refusing the rest with NO_SUCH_DEBOUNCE_ROW.
    const std::int32_t row = choice(value, path, zep_debounce_of_letter, NOT_A_DEBOUNCE_LETTER);
    if (!zep_debounce_letter(row)) refuse(path, NO_SUCH_DEBOUNCE_ROW);
    return row;
}

void read_led(const json& led, const std::string& path, profile_request& request) {
    object_with(led, path, {"on", "effect"});
    // Stored as 1 or 0, the form the mouse's integer fields take.
    if (const json* on = member(led, "on")) request.led_state = flag(*on, at(path, "on")) ? 1 : 0;
    if (const json* effect = member(led, "effect"))
        request.led_effect = choice(*effect, at(path, "effect"), led_effect_value, NOT_AN_LED_EFFECT);
}

void read_dpi(const json& dpi, const std::string& path, int model, profile_request& request) {
    object_with(dpi, path, {"level_count", "current_level", "levels"});
    if (const json* count = member(dpi, "level_count"))
        request.level_count = whole_within(*count, at(path, "level_count"), 1, ZEP_DPI_LEVELS);
    if (const json* current = member(dpi, "current_level"))
        request.current_level = whole_within(*current, at(path, "current_level"), 1, ZEP_DPI_LEVELS);
    const json* levels = member(dpi, "levels");
    if (levels == nullptr) return;
    const std::string levels_path = at(path, "levels");
    if (!levels->is_array()) refuse(levels_path, MUST_BE_LIST, {type_name(*levels)});
    // The list must have exactly ZEP_DPI_LEVELS entries, but each entry's keys are optional: an
    // entry {} leaves that level's DPI and colour as they are.
    if (levels->size() != ZEP_DPI_LEVELS)
        refuse(levels_path, LEVEL_COUNT, {std::to_string(levels->size()), std::to_string(ZEP_DPI_LEVELS)});
    const std::string model_name(zep_model(model).name);
    for (std::size_t i = 0; i < ZEP_DPI_LEVELS; ++i) {
        const std::string level_path = at(levels_path, i);
        const json& level = object_with((*levels)[i], level_path, {"dpi", "color"});
        if (const json* value = member(level, "dpi"))
            request.level_dpi[i] =
                whole_within(*value, at(level_path, "dpi"), ZEP_DPI_MIN, zep_dpi_max(model), model_name);
        if (const json* value = member(level, "color")) {
            const std::string colour = text(*value, at(level_path, "color"));
            // The '#' is checked here, so a colour written without it is refused before
            // zep_color_of_hex sees it.
            const auto argb = colour.starts_with('#') ? zep_color_of_hex(colour) : std::nullopt;
            if (!argb) refuse(at(level_path, "color"), NOT_A_COLOUR, {colour});
            request.level_color[i] = *argb;
        }
    }
}

void read_buttons(const json& buttons, const std::string& path, profile_request& request) {
    // Unlike the DPI levels, every one of the ZEP_KEY_SLOTS entries is required and must name a
    // function.
    if (!buttons.is_array()) refuse(path, MUST_BE_LIST, {type_name(buttons)});
    if (buttons.size() != ZEP_KEY_SLOTS)
        refuse(path, BUTTON_COUNT, {std::to_string(buttons.size()), std::to_string(ZEP_KEY_SLOTS)});
    for (std::size_t button = 0; button < ZEP_KEY_SLOTS; ++button) {
        // Entry i goes to slot ZEP_SLOT_OF_KEY_BUTTON[i], the order profile_of writes, so the list
        // is in button order rather than slot order.
        request.functions[ZEP_SLOT_OF_KEY_BUTTON[button]] =
            choice(buttons[button], at(path, button), zep_key_function_of_text, NOT_A_FUNCTION);
    }
}

void read_settings(const json& settings, int model, profile_request& request) {
    // Only ever called for the document's top-level "settings" key, so the path is fixed.
    const std::string path = "settings";
    object_with(
        settings, path,
        {"polling_hz", "debounce", "lift_off", "angle_snapping", "motion_sync", "led", "dpi", "buttons"});
    if (const json* value = member(settings, "polling_hz"))
        request.polling = polling_of(*value, at(path, "polling_hz"), model);
    if (const json* value = member(settings, "debounce"))
        request.debounce = debounce_of(*value, at(path, "debounce"));
    if (const json* value = member(settings, "lift_off"))
        request.lift_off = choice(*value, at(path, "lift_off"), lift_off_value, NOT_A_LIFT_OFF);
    if (const json* value = member(settings, "angle_snapping"))
        request.angle = flag(*value, at(path, "angle_snapping")) ? 1 : 0;
    if (const json* value = member(settings, "motion_sync"))
        request.motion = flag(*value, at(path, "motion_sync")) ? 1 : 0;
    if (const json* value = member(settings, "led")) read_led(*value, at(path, "led"), request);
    if (const json* value = member(settings, "dpi")) read_dpi(*value, at(path, "dpi"), model, request);
    if (const json* value = member(settings, "buttons")) read_buttons(*value, at(path, "buttons"), request);
}

// The reader's message without its library prefix.
std::string plain_message(const std::exception& error) {
    std::string message = error.what();
    // Drops the bracketed prefix and the space after it: "[json.exception.parse_error.101] parse
    // error ..." becomes "parse error ...".
    if (message.starts_with("[json.exception")) message.erase(0, message.find(']') + 2);
    return message;
}

// ---- Comparing -------------------------------------------------------------------

void differences_below(const ordered_json& wanted, const ordered_json& held, const std::string& path,
                       std::vector<zep_message>& found) {
    // Walks the wanted document. A key only the held one has is ignored; a key missing from it is
    // compared against null. Lists of equal length are compared entry by entry; any other
    // mismatch, including lists of different length, is one difference at this path, such as
    // "dpi.levels[1].dpi: the mouse holds 800, not 1600".
    if (wanted.is_object() && held.is_object()) {
        for (const auto& [key, value] : wanted.items())
            differences_below(value, held.contains(key) ? held[key] : ordered_json(), at(path, key), found);
        return;
    }
    if (wanted.is_array() && held.is_array() && wanted.size() == held.size()) {
        for (std::size_t i = 0; i < wanted.size(); ++i)
            differences_below(wanted[i], held[i], at(path, i), found);
        return;
    }
    if (wanted != held) found.push_back({HOLDS_OTHER, {path, held.dump(), wanted.dump()}});
}

// The parser takes the last of two equal keys; a person who wrote a key twice
// made a mistake, so the parse is told each key and refuses the second.
class duplicate_key_check {
public:
    // Called by the parser for each event; returning true keeps every value. A stack of open
    // objects and lists gives the path when a key repeats.
    bool operator()(int, json::parse_event_t event, const json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // A nested object or list is itself an entry of the list around it, so it is
                // counted before its own level is pushed.
                count_list_entry();
                open.push_back({event == json::parse_event_t::object_start});
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!open.empty()) open.pop_back();
                break;
            case json::parse_event_t::key:
                // For a key event `parsed` holds the key. A second insert of the same key fails
                // and refuse throws a profile_error out of the parser; parse_profile catches only
                // json::exception, so this refusal reaches its caller unchanged.
                open.back().key = parsed.get<std::string>();
                if (!open.back().keys.insert(open.back().key).second) refuse(where(), GIVEN_TWICE);
                break;
            case json::parse_event_t::value:
                count_list_entry();
                break;
        }
        return true;
    }

private:
    // An object or a list being read. The path is put together only for a
    // refusal: kept for every level, a deeply nested list would cost the
    // square of its depth.
    struct level {
        // True for an object, false for a list.
        bool object;
        // Every key seen so far in this object.
        std::set<std::string> keys{};
        std::string key{};        // an object's: its last key
        std::size_t entries = 0;  // a list's: its entries so far
    };

    // Called on each value and each container start, so `entries` counts the entries begun so far
    // and entries - 1 is the index of the current one.
    void count_list_entry() {
        if (!open.empty() && !open.back().object) ++open.back().entries;
    }

    std::string where() const {
        std::string path;
        // For {"a": [1, {"b": 1, "b": 2}]} the stack at the second "b" is an object at key "a", a
        // list with 2 entries and an object at key "b", giving "a", then "a[1]", then "a[1].b".
        for (const level& each : open) path = each.object ? at(path, each.key) : at(path, each.entries - 1);
        return path;
    }

    std::vector<level> open;
};

}  // namespace

// ordered_json keeps insertion order, so the saved file reads format, version, model, then
// settings in the order below.
nlohmann::ordered_json profile_of(const mouse_settings& settings, int model) {
    ordered_json levels = ordered_json::array();
    for (std::size_t i = 0; i < ZEP_DPI_LEVELS; ++i)
        levels.push_back({{"dpi", settings.dpi.dpi[i]}, {"color", zep_color_hex(settings.dpi.color[i])}});
    ordered_json buttons = ordered_json::array();
    for (const std::size_t slot : ZEP_SLOT_OF_KEY_BUTTON)
        buttons.push_back(function_term(settings.keys.func[slot]));

    return {
        {"format", PROFILE_FORMAT},
        {"version", PROFILE_VERSION},
        {"model", zep_model(model).name},
        {"settings",
         {
             {"polling_hz", polling_json(settings.polling, model)},
             {"debounce", debounce_term(settings.debounce)},
             {"lift_off", lift_off_term(settings.lift_off)},
             {"angle_snapping", settings.angle != 0},
             {"motion_sync", settings.motion != 0},
             {"led", {{"on", settings.led.state != 0}, {"effect", led_effect_term(settings.led.effect)}}},
             {"dpi",
              {{"level_count", settings.dpi.level_count},
               {"current_level", settings.dpi.cur_level},
               {"levels", levels}}},
             {"buttons", buttons},
         }},
    };
}

// True when any DPI value was given; apply_profile checks the DPI rule only then.
bool profile_request::dpi() const {
    const auto given = [](const auto& value) { return value.has_value(); };
    return level_count || current_level || std::ranges::any_of(level_dpi, given) ||
           std::ranges::any_of(level_color, given);
}

bool profile_request::buttons() const {
    return std::ranges::any_of(functions, [](const auto& value) { return value.has_value(); });
}

// Whether the request gives anything for one record of the mouse.
bool profile_request::names(mouse_record record) const {
    switch (record) {
        case mouse_record::polling:
            return polling.has_value();
        case mouse_record::debounce:
            return debounce.has_value();
        case mouse_record::lift_off:
            return lift_off.has_value();
        case mouse_record::angle:
            return angle.has_value();
        case mouse_record::motion:
            return motion.has_value();
        case mouse_record::led:
            return led();
        case mouse_record::dpi:
            return dpi();
        case mouse_record::keys:
            // The keys record leaves the switch and answers with buttons() after it.
            break;
    }
    return buttons();
}

// Checks run in order: the JSON and its duplicate keys, the top-level keys, format, version,
// model, and only then the settings. A document without "settings" gives an empty request that
// changes nothing.
profile_request parse_profile(std::string_view document_text, int model, bool any_model) {
    json document;
    try {
        document = json::parse(document_text, duplicate_key_check());
    } catch (const json::exception& error) {
        throw profile_error({{NOT_JSON, {plain_message(error)}}});
    }
    object_with(document, "", {"format", "version", "model", "settings"});
    const json* format = member(document, "format");
    if (format == nullptr || !format->is_string() || format->get<std::string>() != PROFILE_FORMAT)
        refuse("format", MUST_BE, {"\"" + std::string(PROFILE_FORMAT) + "\""});
    const json* version = member(document, "version");
    // is_number_integer is tested before whole, so a version of 1.0 reads "must be" the version
    // rather than "must be a whole number".
    if (version == nullptr || !version->is_number_integer() || whole(*version, "version") != PROFILE_VERSION)
        refuse("version", MUST_BE, {std::to_string(PROFILE_VERSION)});
    const json* name = member(document, "model");
    if (name == nullptr) refuse("model", MISSING);
    const std::string profile_model = text(*name, "model");
    const std::string target_model(zep_model(model).name);
    // With any_model the names are not compared, but "model" must still be present and a string.
    if (!any_model && profile_model != target_model)
        refuse("model", FOR_ANOTHER_MODEL, {profile_model, target_model});

    profile_request request;
    if (const json* settings = member(document, "settings")) read_settings(*settings, model, request);
    return request;
}

// A profile of the target model, or one naming no known model, is read in one parse. One saved
// from another known model must first be whole as that model; then each settings key is read alone
// for the target, and those refused are recorded in left_out and removed before the final read.
model_profile profile_for_model(std::string_view text, int model) {
    const std::string target(zep_model(model).name);
    // In the document's own order, so that what is left out is named in it.
    ordered_json document;
    try {
        // A parse failure is ignored here: the document stays null, saved_from becomes the target,
        // and parse_profile below refuses it with NOT_JSON.
        document = ordered_json::parse(text);
    } catch (const ordered_json::exception&) {
        // The parse below says why.
    }
    const auto name = document.is_object() ? document.find("model") : document.end();
    // A missing or non-string model counts as the target, so parse_profile reports that problem
    // itself.
    const std::string saved_from = name != document.end() && name->is_string() ? name->get<std::string>() : target;
    const auto own = std::ranges::find(ZEP_MODELS, saved_from, &zep_model_info::name);
    // A model name that is not in ZEP_MODELS is read as the target with any_model set, and the
    // result is marked as from another model.
    if (saved_from == target || own == ZEP_MODELS.end())
        return {parse_profile(text, model, saved_from != target), saved_from, saved_from != target, {}};

    // Whole as the model it was saved from: a broken document is refused.
    parse_profile(text, static_cast<int>(own - ZEP_MODELS.begin()), false);
    model_profile taken{{}, saved_from, true, {}};
    if (const auto settings = document.find("settings"); settings != document.end() && settings->is_object()) {
        for (auto it = settings->begin(); it != settings->end();) {
            // Each trial copies the whole document, so format, version and model are checked again
            // and only this one settings key differs.
            ordered_json alone = document;
            alone["settings"] = ordered_json::object({{it.key(), it.value()}});
            try {
                parse_profile(alone.dump(), model, true);
                ++it;
            } catch (const profile_error& error) {
                taken.left_out.push_back(error);
                // erase returns the next key, so the loop advances without ++it.
                it = settings->erase(it);
            }
        }
    }
    // Reads what is left of the settings after the refused keys were removed.
    taken.request = parse_profile(document.dump(), model, true);
    return taken;
}

// Starts from the current settings and overwrites only the values the request gives.
mouse_settings apply_profile(const profile_request& request, const mouse_settings& now) {
    mouse_settings wanted = now;
    const auto take = [](std::int32_t& target, const std::optional<std::int32_t>& value) {
        if (value) target = *value;
    };
    take(wanted.polling, request.polling);
    take(wanted.debounce, request.debounce);
    take(wanted.lift_off, request.lift_off);
    take(wanted.angle, request.angle);
    take(wanted.motion, request.motion);
    take(wanted.led.state, request.led_state);
    take(wanted.led.effect, request.led_effect);
    take(wanted.dpi.level_count, request.level_count);
    take(wanted.dpi.cur_level, request.current_level);
    for (std::size_t i = 0; i < ZEP_DPI_LEVELS; ++i) {
        take(wanted.dpi.dpi[i], request.level_dpi[i]);
        take(wanted.dpi.color[i], request.level_color[i]);
    }
    for (std::size_t slot = 0; slot < ZEP_KEY_SLOTS; ++slot)
        take(wanted.keys.func[slot], request.functions[slot]);
    // The rules are checked only for the groups the request touches, so a profile without DPI or
    // buttons is not refused over what the mouse already holds there.
    if (request.dpi())
        if (const auto broken = zep_dpi_rule_broken(wanted.dpi))
            throw profile_error({{PROFILE, {}}, *broken});
    if (request.buttons())
        if (const auto broken = zep_button_rule_broken(wanted.keys))
            throw profile_error({{PROFILE, {}}, *broken});
    return wanted;
}

std::vector<zep_message> profile_differences(const mouse_settings& wanted, const mouse_settings& held,
                                             int model) {
    std::vector<zep_message> found;
    // Both sides are written through profile_of and only their "settings" parts compared, so paths
    // start below "settings" and format, version and model never differ.
    differences_below(profile_of(wanted, model)["settings"], profile_of(held, model)["settings"], "", found);
    return found;
}
