// Where a value sits in a profile, named twice: by its path in the document,
// which torvalectl prints and scripts read ("settings.dpi.levels[6].dpi"),
// and as the window names it for a person ("level 7", counted from 1).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mouse_records.h"
#include "zep_texts.h"

struct profile_place {
    std::string path;                    // "" is the document itself
    zep_message name;                    // "level %1:" with "7"; ends in a colon
    std::optional<mouse_record> record;  // the setting it belongs to
    bool is_record = false;              // the setting's own key: its name is the setting's
    int level = 0;                       // the DPI level it belongs to, from 1; 0 for none
};

profile_place document_place();
// A key of the object at `parent`. A key the format does not know is named
// as its parent is, since a person knows no name for it.
profile_place child_place(const profile_place& parent, std::string_view key);
// An entry of the list at `parent`.
profile_place element_place(const profile_place& parent, std::size_t index);

// What a person calls a setting: "polling rate", "DPI levels".
zep_message setting_name(mouse_record record);

// Something said of a place, once for each reader.
struct profile_note {
    // For torvalectl: the path, what is said, and the level where there is
    // one: "settings.dpi.levels[6].dpi: 26000 is outside 50 to 20000 for the
    // ZEP (level 7)".
    std::string english;
    std::optional<mouse_record> record;
    // For people, the place named as the window names it: "level 7: 26000
    // DPI is above this model's 20000".
    std::vector<zep_message> message;
    // The same inside its setting, for a line that names the setting first;
    // the place is left out where it is the setting itself.
    std::vector<zep_message> within_record;
};

// `english` says it in torvalectl's words, `said` in the window's.
profile_note note_at(const profile_place& place, const std::string& english, std::vector<zep_message> said);
