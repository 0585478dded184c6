/*
 * Builds the places of a profile document that refusals point at: each place holds its dotted path
 * for English text and a name as the window shows it. document_place starts a walk, and
 * child_place and element_place derive each place from its parent's, carrying down the setting
 * record, the DPI level and whether the place is the setting itself. note_at then turns a place
 * and a complaint into a profile_note: the English line, the full message, and the words that
 * belong inside the setting.
 */
#include "profile_places.h"

#include <array>
#include <utility>

namespace {

// A place called by a name of its own, and the names: our words, translated
// under the same context as the pattern.
constexpr zep_text NAMED = zep_translatable("Profile", "%1:");
constexpr zep_text THE_DOCUMENT = zep_translatable("Profile", "the document");
constexpr zep_text FORMAT = zep_translatable("Profile", "profile format");
constexpr zep_text VERSION = zep_translatable("Profile", "profile version");
constexpr zep_text MODEL = zep_translatable("Profile", "model");
constexpr zep_text SETTINGS = zep_translatable("Profile", "settings");
constexpr zep_text LED_STATE = zep_translatable("Profile", "LED state");
constexpr zep_text LED_EFFECT = zep_translatable("Profile", "LED effect");
constexpr zep_text LEVEL_COUNT = zep_translatable("Profile", "number of DPI levels");
constexpr zep_text CURRENT_LEVEL = zep_translatable("Profile", "current DPI level");
constexpr zep_text LEVEL_LIST = zep_translatable("Profile", "list of DPI levels");
// Levels and buttons by their number, as the window counts them.
constexpr zep_text LEVEL = zep_translatable("Profile", "level %1:");
constexpr zep_text LEVEL_COLOUR = zep_translatable("Profile", "colour of level %1:");
constexpr zep_text BUTTON = zep_translatable("Profile", "button %1:");

// The settings by their keys under "settings".
struct setting_key {
    std::string_view key;
    mouse_record record;
};
constexpr std::array<setting_key, 8> SETTING_KEYS{{
    {"polling_hz", mouse_record::polling},
    {"debounce", mouse_record::debounce},
    {"lift_off", mouse_record::lift_off},
    {"angle_snapping", mouse_record::angle},
    {"motion_sync", mouse_record::motion},
    {"led", mouse_record::led},
    {"dpi", mouse_record::dpi},
    {"buttons", mouse_record::keys},
}};

// The places below a setting, by their paths.
struct named_path {
    std::string_view path;
    zep_text name;
};
constexpr std::array<named_path, 9> NAMED_PATHS{{
    {"format", FORMAT},
    {"version", VERSION},
    {"model", MODEL},
    {"settings", SETTINGS},
    {"settings.led.on", LED_STATE},
    {"settings.led.effect", LED_EFFECT},
    {"settings.dpi.level_count", LEVEL_COUNT},
    {"settings.dpi.current_level", CURRENT_LEVEL},
    {"settings.dpi.levels", LEVEL_LIST},
}};

// Fills the "%1:" pattern with the name's English words as its argument.
zep_message named(const zep_text& name) {
    return {NAMED, {name.english}};
}

}  // namespace

// The same pattern as named, with the record's own name as the argument.
zep_message setting_name(mouse_record record) {
    return {NAMED, {std::string(mouse_record_name(record))}};
}

// An empty path stands for the root; note_at writes it as "the document". The root has no record,
// is not a setting, and has level 0.
profile_place document_place() {
    return {"", named(THE_DOCUMENT), std::nullopt, false, 0};
}

profile_place child_place(const profile_place& parent, std::string_view key) {
    profile_place place = parent;
    place.path = parent.path.empty() ? std::string(key) : parent.path + "." + std::string(key);
    place.is_record = false;
    // Only a direct child of "settings" becomes a setting, with its level reset to 0. An unknown
    // key there keeps the parent's name and record.
    if (parent.path == "settings") {
        for (const setting_key& setting : SETTING_KEYS)
            if (setting.key == key)
                return {place.path, setting_name(setting.record), setting.record, true, 0};
        return place;
    }
    // Below a setting, only exact paths get a fixed name. Any other key keeps its parent's name,
    // record and level.
    for (const named_path& known : NAMED_PATHS)
        if (known.path == place.path) {
            place.name = named(known.name);
            return place;
        }
    // A level's DPI is the level itself; its colour is named apart.
    if (parent.level > 0 && key == "color") place.name = {LEVEL_COLOUR, {std::to_string(parent.level)}};
    return place;
}

// The path counts from 0 and the shown number from 1, so levels[0] is "level 1:". An element of
// any other list keeps its parent's name.
profile_place element_place(const profile_place& parent, std::size_t index) {
    profile_place place = parent;
    place.path = parent.path + "[" + std::to_string(index) + "]";
    place.is_record = false;
    const std::string number = std::to_string(index + 1);
    if (parent.path == "settings.dpi.levels") {
        place.level = static_cast<int>(index) + 1;
        place.name = {LEVEL, {number}};
    } else if (parent.record == mouse_record::keys) {
        place.name = {BUTTON, {number}};
    }
    return place;
}

// For example, path settings.dpi.levels[5].dpi at level 6 gives "settings.dpi.levels[5].dpi: ...
// (level 6)". within_record leaves out the place's name when the place is the setting itself,
// because the record already names it.
profile_note note_at(const profile_place& place, const std::string& english, std::vector<zep_message> said) {
    profile_note note;
    note.english = (place.path.empty() ? std::string(THE_DOCUMENT.english) : place.path) + ": " + english;
    if (place.level > 0) note.english += " (level " + std::to_string(place.level) + ")";
    note.record = place.record;
    note.message.push_back(place.name);
    note.message.insert(note.message.end(), said.begin(), said.end());
    if (!place.is_record) note.within_record.push_back(place.name);
    note.within_record.insert(note.within_record.end(), said.begin(), said.end());
    return note;
}
