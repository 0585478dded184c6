/*
 * Converts between mouse settings and the profile JSON document and checks documents against a
 * model. profile_of writes the settings as a document. parse_profile reads one into a
 * profile_request whose optional fields hold only what the document gives, refusing at the first
 * problem with a profile_error that names its place in English and as translatable messages.
 * apply_profile lays a request over the settings the mouse holds and checks the DPI and button
 * rules. profile_differences compares two settings through their documents, and profile_for_model
 * takes another model's profile, leaving out whole settings the target cannot take.
 */
#include "profile_format.h"

#include <algorithm>
#include <set>

#include "json_keys.h"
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

// A rule the profile and the mouse break together; torvalectl's line starts so.
constexpr std::string_view PROFILE = "profile: ";
// A document that is no JSON: for torvalectl with the reader's own words, for
// people by its line (and its file), the reader's words going to the details.
constexpr std::string_view NOT_JSON = "profile: not valid JSON: ";
constexpr zep_text NOT_JSON_AT = zep_translatable("Profile", "line %1: not valid JSON");
constexpr zep_text NOT_JSON_IN = zep_translatable("ProfileQuoted", "line %1 of %2: not valid JSON");

// What a value is when it is not what its key takes.
constexpr zep_text A_FRACTION = zep_translatable("Profile", "a fraction");
constexpr zep_text AN_OBJECT = zep_translatable("Profile", "an object");
constexpr zep_text A_LIST = zep_translatable("Profile", "a list");
constexpr zep_text A_NULL = zep_translatable("Profile", "a null");
constexpr zep_text A_BOOLEAN = zep_translatable("Profile", "a boolean");
constexpr zep_text A_STRING = zep_translatable("Profile", "a string");
constexpr zep_text A_NUMBER = zep_translatable("Profile", "a number");

constexpr zep_text MUST_BE_OBJECT = zep_translatable("Profile", "must be an object, not %1");
constexpr zep_text MUST_BE_LIST = zep_translatable("Profile", "must be a list, not %1");
constexpr zep_text MUST_BE_WHOLE = zep_translatable("Profile", "must be a whole number, not %1");
constexpr zep_text MUST_BE_FLAG = zep_translatable("Profile", "must be true or false, not %1");
constexpr zep_text MUST_BE_STRING = zep_translatable("Profile", "must be a string, not %1");
constexpr zep_text MUST_BE = zep_translatable("Profile", "must be %1");
constexpr std::string_view UNKNOWN_KEY = "unknown key";
constexpr zep_text UNKNOWN_KEY_NAMED = zep_translatable("ProfileQuoted", "unknown key \"%1\"");
constexpr zep_text GIVEN_TWICE = zep_translatable("Profile", "given twice");
constexpr zep_text MISSING = zep_translatable("Profile", "missing");
constexpr zep_text OUTSIDE = zep_translatable("Profile", "%1 is outside %2 to %3");
// A level's DPI out of the model's range: for torvalectl as other ranges, for
// people in DPI, above or below.
constexpr zep_text OUTSIDE_FOR_MODEL{"Profile", "%1 is outside %2 to %3 for the %4"};
constexpr zep_text DPI_ABOVE = zep_translatable("Profile", "%1 DPI is above this model's %2");
constexpr zep_text DPI_BELOW = zep_translatable("Profile", "%1 DPI is below the lowest, %2");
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
// Only torvalectl refuses another model's profile (the window asks), so it
// has no translation.
constexpr zep_text FOR_ANOTHER_MODEL{
    "ProfileQuoted", "the profile is for the %1, the mouse is the %2 (--any-model restores it anyway)"};

// ---- Writing ---------------------------------------------------------------------

ordered_json polling_json(std::int32_t value, int model) {
    // A rate the model offers is written as its Hz number; any other value is kept as an unknown
    // term, which polling_of reads back.
    if (zep_polling_offered(value, model)) return zep_polling_hz(value);
    return unknown_term(value);
}

// ---- Reading ---------------------------------------------------------------------

using place = profile_place;

[[noreturn]] void refuse(const place& at, const zep_text& problem, std::vector<std::string> arguments = {}) {
    // One message gives both forms: its English for torvalectl's line and the message itself for
    // the window.
    zep_message said{problem, std::move(arguments)};
    throw profile_error(note_at(at, zep_english({said}), {said}));
}

std::string type_name(const json& value) {
    // Names a value's kind for messages such as "must be a whole number, not a fraction": a float
    // is a fraction, and either integer kind is a number.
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

const json& object_with(const json& value, const place& at, std::initializer_list<const char*> keys) {
    if (!value.is_object()) refuse(at, MUST_BE_OBJECT, {type_name(value)});
    // Keys are only checked against the allowed set, and none is required here. With nlohmann's
    // json the members come in key order, so of several unknown keys the alphabetically first is
    // named.
    const std::set<std::string> known(keys.begin(), keys.end());
    for (const auto& [key, member] : value.items()) {
        if (known.contains(key)) continue;
        // A person is told where it is and the key itself, quoted.
        throw profile_error(
            note_at(child_place(at, key), std::string(UNKNOWN_KEY), {{UNKNOWN_KEY_NAMED, {key}}}));
    }
    // Returned so that a caller can check and use the object in one expression.
    return value;
}

const json* member(const json& object, const char* key) {
    const auto found = object.find(key);
    // Null when the key is absent, which every caller takes as the setting not being given.
    return found == object.end() ? nullptr : &*found;
}

std::int64_t whole(const json& value, const place& at) {
    if (!value.is_number_integer()) refuse(at, MUST_BE_WHOLE, {type_name(value)});
    // Large unsigned values are clamped rather than wrapped: 18446744073709551615 becomes
    // 9223372036854775807, which the range checks refuse as too large instead of it turning
    // negative.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(number);
    }
    return value.get<std::int64_t>();
}

std::int32_t whole_within(const json& value, const place& at, std::int64_t lowest, std::int64_t highest) {
    const std::int64_t number = whole(value, at);
    if (number < lowest || number > highest)
        refuse(at, OUTSIDE, {std::to_string(number), std::to_string(lowest), std::to_string(highest)});
    // The range check has passed, so the cast keeps the value for the ranges callers give.
    return static_cast<std::int32_t>(number);
}

// A level's DPI, from the least a level takes to the model's maximum.
std::int32_t level_dpi(const json& value, const place& at, int model) {
    const std::int64_t number = whole(value, at);
    const std::int64_t highest = zep_dpi_max(model);
    if (number >= ZEP_DPI_MIN && number <= highest) return static_cast<std::int32_t>(number);
    // Two wordings of one refusal: torvalectl's English states the full range with the model's
    // name, while the window's message says only above or below. With a maximum of 20000, a level
    // of 26000 reads "26000 DPI is above this model's 20000".
    const std::string english =
        zep_english({{OUTSIDE_FOR_MODEL,
                      {std::to_string(number), std::to_string(ZEP_DPI_MIN), std::to_string(highest),
                       std::string(zep_model(model).name)}}});
    const zep_message said =
        number > highest ? zep_message{DPI_ABOVE, {std::to_string(number), std::to_string(highest)}}
                         : zep_message{DPI_BELOW, {std::to_string(number), std::to_string(ZEP_DPI_MIN)}};
    throw profile_error(note_at(at, english, {said}));
}

bool flag(const json& value, const place& at) {
    if (!value.is_boolean()) refuse(at, MUST_BE_FLAG, {type_name(value)});
    return value.get<bool>();
}

std::string text(const json& value, const place& at) {
    if (!value.is_string()) refuse(at, MUST_BE_STRING, {type_name(value)});
    return value.get<std::string>();
}

// A named choice, or "Unknown (N)" for a value no name stands for; `refusal`
// says what else the word should have been.
template <typename Named>
std::int32_t choice(const json& value, const place& at, Named named, const zep_text& refusal) {
    const std::string word = text(value, at);
    if (const auto chosen = named_or_unknown(named, word)) return *chosen;
    // refuse never returns, so no value is needed after it.
    refuse(at, refusal, {word});
}

std::int32_t polling_of(const json& value, const place& at, int model) {
    const std::string name(zep_model(model).name);
    if (value.is_string()) {
        const std::string word = value.get<std::string>();
        // A string is taken only in the "Unknown (N)" form, giving the raw value N; a rate by name
        // must be a number.
        if (const auto raw = unknown_value(word)) return *raw;
        refuse(at, NOT_A_RATE, {word});
    }
    const std::int64_t hz = whole(value, at);
    // Numbers outside 0 to INT32_MAX skip the lookup and are refused like any rate the model
    // lacks, with the offered rates listed.
    const auto polling =
        hz >= 0 && hz <= INT32_MAX ? zep_polling_of_hz(static_cast<int>(hz), model) : std::nullopt;
    if (!polling) refuse(at, RATE_NOT_OFFERED, {std::to_string(hz), name, offered_rates(model)});
    return *polling;
}

std::int32_t debounce_of(const json& value, const place& at) {
    const std::int32_t row = choice(value, at, zep_debounce_of_letter, NOT_A_DEBOUNCE_LETTER);
    // choice also accepts "Unknown (N)", so the row is checked again: any row for which
    // zep_debounce_letter gives nothing is refused.
    if (!zep_debounce_letter(row)) refuse(at, NO_SUCH_DEBOUNCE_ROW);
    return row;
}

void read_led(const json& led, const place& at, profile_request& request) {
    object_with(led, at, {"on", "effect"});
    // An absent member leaves its request field empty, so apply_profile keeps the mouse's own
    // value.
    if (const json* on = member(led, "on")) request.led_state = flag(*on, child_place(at, "on")) ? 1 : 0;
    if (const json* effect = member(led, "effect"))
        request.led_effect = choice(*effect, child_place(at, "effect"), led_effect_value, NOT_AN_LED_EFFECT);
}

void read_dpi(const json& dpi, const place& at, int model, profile_request& request) {
    object_with(dpi, at, {"level_count", "current_level", "levels"});
    // Each is checked on its own here; whether the current level is above the count is known only
    // once merged with the mouse's values, in apply_profile.
    if (const json* count = member(dpi, "level_count"))
        request.level_count = whole_within(*count, child_place(at, "level_count"), 1, ZEP_DPI_LEVELS);
    if (const json* current = member(dpi, "current_level"))
        request.current_level = whole_within(*current, child_place(at, "current_level"), 1, ZEP_DPI_LEVELS);
    const json* levels = member(dpi, "levels");
    if (levels == nullptr) return;
    const place levels_at = child_place(at, "levels");
    if (!levels->is_array()) refuse(levels_at, MUST_BE_LIST, {type_name(*levels)});
    // The list must be complete even though each entry's keys are optional: an empty object leaves
    // that level as the mouse holds it.
    if (levels->size() != ZEP_DPI_LEVELS)
        refuse(levels_at, LEVEL_COUNT, {std::to_string(levels->size()), std::to_string(ZEP_DPI_LEVELS)});
    for (std::size_t i = 0; i < ZEP_DPI_LEVELS; ++i) {
        const place level_at = element_place(levels_at, i);
        const json& level = object_with((*levels)[i], level_at, {"dpi", "color"});
        if (const json* value = member(level, "dpi"))
            request.level_dpi[i] = level_dpi(*value, child_place(level_at, "dpi"), model);
        if (const json* value = member(level, "color")) {
            const place colour_at = child_place(level_at, "color");
            const std::string colour = text(*value, colour_at);
            // Only text starting with # is handed to zep_color_of_hex; a colour without it is
            // refused without parsing.
            const auto argb = colour.starts_with('#') ? zep_color_of_hex(colour) : std::nullopt;
            if (!argb) refuse(colour_at, NOT_A_COLOUR, {colour});
            request.level_color[i] = *argb;
        }
    }
}

void read_buttons(const json& buttons, const place& at, profile_request& request) {
    if (!buttons.is_array()) refuse(at, MUST_BE_LIST, {type_name(buttons)});
    if (buttons.size() != ZEP_KEY_SLOTS)
        refuse(at, BUTTON_COUNT, {std::to_string(buttons.size()), std::to_string(ZEP_KEY_SLOTS)});
    for (std::size_t button = 0; button < ZEP_KEY_SLOTS; ++button) {
        // Buttons are listed in button order and stored by slot through ZEP_SLOT_OF_KEY_BUTTON,
        // the same table profile_of writes through, so reading undoes writing.
        request.functions[ZEP_SLOT_OF_KEY_BUTTON[button]] =
            choice(buttons[button], element_place(at, button), zep_key_function_of_text, NOT_A_FUNCTION);
    }
}

void read_settings(const json& settings, const place& at, int model, profile_request& request) {
    object_with(
        settings, at,
        {"polling_hz", "debounce", "lift_off", "angle_snapping", "motion_sync", "led", "dpi", "buttons"});
    // Every key is optional; only those present fill the request.
    const auto under = [&at](const char* key) { return child_place(at, key); };
    if (const json* value = member(settings, "polling_hz"))
        request.polling = polling_of(*value, under("polling_hz"), model);
    if (const json* value = member(settings, "debounce"))
        request.debounce = debounce_of(*value, under("debounce"));
    if (const json* value = member(settings, "lift_off"))
        request.lift_off = choice(*value, under("lift_off"), lift_off_value, NOT_A_LIFT_OFF);
    if (const json* value = member(settings, "angle_snapping"))
        request.angle = flag(*value, under("angle_snapping")) ? 1 : 0;
    if (const json* value = member(settings, "motion_sync"))
        request.motion = flag(*value, under("motion_sync")) ? 1 : 0;
    if (const json* value = member(settings, "led")) read_led(*value, under("led"), request);
    if (const json* value = member(settings, "dpi")) read_dpi(*value, under("dpi"), model, request);
    if (const json* value = member(settings, "buttons")) read_buttons(*value, under("buttons"), request);
}

// The reader's message without its library prefix.
std::string plain_message(const std::exception& error) {
    std::string message = error.what();
    // Cuts the bracketed prefix and the space after it: "[json.exception.parse_error.101] parse
    // error ..." becomes "parse error ...".
    if (message.starts_with("[json.exception")) message.erase(0, message.find(']') + 2);
    return message;
}

// The line the reader stopped at, from 1.
int line_at(std::string_view text, std::size_t byte) {
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// ---- Comparing -------------------------------------------------------------------

void differences_below(const ordered_json& wanted, const ordered_json& held, const place& at,
                       std::vector<profile_difference>& found) {
    // Walks the wanted document and follows the same keys in held; a key missing from held is
    // compared against null, so it counts as a difference.
    if (wanted.is_object() && held.is_object()) {
        for (const auto& [key, value] : wanted.items())
            differences_below(value, held.contains(key) ? held[key] : ordered_json(), child_place(at, key),
                              found);
        return;
    }
    // Lists of unequal length fall through and are compared whole, as one difference.
    if (wanted.is_array() && held.is_array() && wanted.size() == held.size()) {
        for (std::size_t i = 0; i < wanted.size(); ++i)
            differences_below(wanted[i], held[i], element_place(at, i), found);
        return;
    }
    if (wanted == held) return;
    // Keys below "settings", as torvalectl has always named them.
    place below = at;
    // Cuts the leading "settings." so that the place names the key below settings.
    below.path.erase(0, std::string_view("settings.").size());
    const profile_note note = note_at(below, "the mouse holds " + held.dump() + ", not " + wanted.dump(), {});
    // The held and wanted values are kept as JSON text, the form setting_line quotes.
    found.push_back({note.english, note.within_record, held.dump(), wanted.dump()});
}

// A key given twice, refused at its place.
[[noreturn]] void refuse_twice(const std::vector<json_step>& steps) {
    place found = document_place();
    // Replays the path the duplicate check reports, key by key and index by index, to name the
    // repeated key's place.
    for (const json_step& step : steps)
        found = step.is_key ? child_place(found, step.key) : element_place(found, step.index);
    refuse(found, GIVEN_TWICE);
}

}  // namespace

nlohmann::ordered_json profile_of(const mouse_settings& settings, int model) {
    ordered_json levels = ordered_json::array();
    // Every level is written, in use or not, each colour as hex text.
    for (std::size_t i = 0; i < ZEP_DPI_LEVELS; ++i)
        levels.push_back({{"dpi", settings.dpi.dpi[i]}, {"color", zep_color_hex(settings.dpi.color[i])}});
    ordered_json buttons = ordered_json::array();
    // Written in button order through the slot table, matching read_buttons.
    for (const std::size_t slot : ZEP_SLOT_OF_KEY_BUTTON)
        buttons.push_back(function_term(settings.keys.func[slot]));

    // ordered_json keeps insertion order, so a saved file lists format, version, model and
    // settings in this order.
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

bool profile_request::dpi() const {
    const auto given = [](const auto& value) { return value.has_value(); };
    // The DPI record counts as named when any one of its parts is given.
    return level_count || current_level || std::ranges::any_of(level_dpi, given) ||
           std::ranges::any_of(level_color, given);
}

bool profile_request::buttons() const {
    return std::ranges::any_of(functions, [](const auto& value) { return value.has_value(); });
}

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
            break;
    }
    // The keys record is named when any button function is given.
    return buttons();
}

profile_request parse_profile(std::string_view document_text, int model, bool any_model) {
    json document;
    try {
        // Duplicate keys are refused during the parse through refuse_twice, at the repeated key's
        // place.
        document = json::parse(document_text, duplicate_key_check(refuse_twice));
    } catch (const json::parse_error& error) {
        // A syntax error keeps the reader's words and the line it stopped at; any other library
        // error has no line, so 0 is given.
        throw profile_error(plain_message(error), line_at(document_text, error.byte));
    } catch (const json::exception& error) {
        throw profile_error(plain_message(error), 0);
    }
    const place top = document_place();
    object_with(document, top, {"format", "version", "model", "settings"});
    const json* format = member(document, "format");
    // The format must be the exact string; an absent or non-string value is refused in the same
    // words.
    if (format == nullptr || !format->is_string() || format->get<std::string>() != PROFILE_FORMAT)
        refuse(child_place(top, "format"), MUST_BE, {"\"" + std::string(PROFILE_FORMAT) + "\""});
    const place version_at = child_place(top, "version");
    const json* version = member(document, "version");
    // is_number_integer is tested first, so a fraction or a string gets "must be N" rather than
    // whole's type message.
    if (version == nullptr || !version->is_number_integer() || whole(*version, version_at) != PROFILE_VERSION)
        refuse(version_at, MUST_BE, {std::to_string(PROFILE_VERSION)});
    const place model_at = child_place(top, "model");
    const json* name = member(document, "model");
    if (name == nullptr) refuse(model_at, MISSING);
    const std::string profile_model = text(*name, model_at);
    const std::string target_model(zep_model(model).name);
    // any_model lets another model's name through; the values are still read against the target
    // model.
    if (!any_model && profile_model != target_model)
        refuse(model_at, FOR_ANOTHER_MODEL, {profile_model, target_model});

    profile_request request;
    // Without settings the request names nothing, so applying it writes nothing.
    if (const json* settings = member(document, "settings"))
        read_settings(*settings, child_place(top, "settings"), model, request);
    return request;
}

model_profile profile_for_model(std::string_view text, int model) {
    const std::string target(zep_model(model).name);
    // In the document's own order, so that what is left out is named in it.
    ordered_json document;
    try {
        // A parse failure leaves document null; saved_from then becomes the target, and
        // parse_profile below raises the actual refusal.
        document = ordered_json::parse(text);
    } catch (const ordered_json::exception&) {
        // The parse below says why.
    }
    const auto name = document.is_object() ? document.find("model") : document.end();
    const std::string saved_from =
        name != document.end() && name->is_string() ? name->get<std::string>() : target;
    const auto own = std::ranges::find(ZEP_MODELS, saved_from, &zep_model_info::name);
    // The target's own profile, or one naming a model outside ZEP_MODELS, is read whole; any_model
    // is set only when the names differ, so an unknown model name is not refused for that.
    if (saved_from == target || own == ZEP_MODELS.end())
        return {parse_profile(text, model, saved_from != target), saved_from, saved_from != target, {}};

    // Whole as the model it was saved from: a broken document is refused.
    parse_profile(text, static_cast<int>(own - ZEP_MODELS.begin()), false);
    model_profile taken{{}, saved_from, true, {}};
    if (const auto settings = document.find("settings");
        settings != document.end() && settings->is_object()) {
        // Each setting is tried alone, in a copy of the document, for the target model; one it
        // refuses is recorded and erased. A DPI level of 26000 for a target whose maximum is 20000
        // thus leaves out the whole dpi setting while the rest is kept.
        for (auto it = settings->begin(); it != settings->end();) {
            ordered_json alone = document;
            alone["settings"] = ordered_json::object({{it.key(), it.value()}});
            try {
                parse_profile(alone.dump(), model, true);
                ++it;
            } catch (const profile_error& error) {
                taken.left_out.push_back(error);
                // erase returns the next member, so the loop does not step again here.
                it = settings->erase(it);
            }
        }
    }
    // The remaining settings are parsed together into the request.
    taken.request = parse_profile(document.dump(), model, true);
    return taken;
}

mouse_settings apply_profile(const profile_request& request, const mouse_settings& now) {
    // Starts from the mouse's values so that only what the request gives changes.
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
    // A rule broken is said as it is, in torvalectl's line after "profile: ".
    if (request.dpi())
        if (const auto broken = zep_dpi_rule_broken(wanted.dpi))
            throw profile_error(std::string(PROFILE) + zep_english({*broken}), {*broken});
    // Rules are checked only for records the request names, so a held record the profile leaves
    // alone is not checked. A level_count of 3 given over a mouse at current level 5 is refused as
    // level 5 above count 3.
    if (request.buttons())
        if (const auto broken = zep_button_rule_broken(wanted.keys))
            throw profile_error(std::string(PROFILE) + zep_english({*broken}), {*broken});
    return wanted;
}

std::vector<profile_difference> profile_differences(const mouse_settings& wanted, const mouse_settings& held,
                                                    int model) {
    std::vector<profile_difference> found;
    // Both sides go through profile_of, so differences are named by profile keys and told in
    // profile values, such as Hz for the polling rate.
    differences_below(profile_of(wanted, model)["settings"], profile_of(held, model)["settings"],
                      child_place(document_place(), "settings"), found);
    return found;
}

// A document that is not JSON: torvalectl's text carries the reader's words, while the message
// carries only the line.
profile_error::profile_error(const std::string& reader_words, int line)
    : std::runtime_error(std::string(NOT_JSON) + reader_words),
      message_{{NOT_JSON_AT, {std::to_string(line)}}},
      reader_words_(reader_words),
      line_(line) {}

std::vector<zep_message> refusal_in_file(const profile_error& error, const std::string& file_name) {
    // Only a JSON error carries reader's words; any other refusal keeps its own message, and a
    // JSON error is restated with the file's name.
    if (error.reader_words().empty()) return error.message();
    return {{NOT_JSON_IN, {std::to_string(error.line()), file_name}}};
}

std::optional<int> profile_model_named(std::string_view text) {
    // Parsed without exceptions, so a broken document gives nothing rather than throwing.
    const json document = json::parse(text, nullptr, false);
    const auto name = document.is_object() ? document.find("model") : document.end();
    if (name == document.end() || !name->is_string()) return std::nullopt;
    const auto own = std::ranges::find(ZEP_MODELS, name->get<std::string>(), &zep_model_info::name);
    if (own == ZEP_MODELS.end()) return std::nullopt;
    // The model's number is its position in ZEP_MODELS, the form every model parameter here takes.
    return static_cast<int>(own - ZEP_MODELS.begin());
}
