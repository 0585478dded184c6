// The profile: every setting of a mouse as one JSON document, the format that
// export writes and import reads (documented in the README).
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "mouse_records.h"
#include "profile_places.h"
#include "zep_texts.h"

inline constexpr std::string_view PROFILE_FORMAT = "torvale-profile";
inline constexpr int PROFILE_VERSION = 1;

// A profile that cannot be written as it stands, said once for each reader:
// what() in English with the place's path in the document, for torvalectl
// and scripts ("profile: settings.debounce: ..."), and message() for people,
// with the place named as the window names it and translated by the window.
// Keys, numbers and the profile's own words stay as the file has them.
class profile_error : public std::runtime_error {
public:
    // A refusal that names no place of the document: the same words for both.
    explicit profile_error(std::vector<zep_message> message)
        : std::runtime_error(zep_english(message)), message_(std::move(message)) {}
    profile_error(const std::string& english, std::vector<zep_message> message)
        : std::runtime_error(english), message_(std::move(message)) {}
    // A refusal at a place of the document.
    explicit profile_error(const profile_note& note)
        : std::runtime_error("profile: " + note.english),
          message_(note.message),
          record_(note.record),
          within_record_(note.within_record) {}
    // A document that is no JSON: the reader's own words, and the line.
    profile_error(const std::string& reader_words, int line);

    const std::vector<zep_message>& message() const { return message_; }
    // The setting the refusal concerns, and what it says inside that setting.
    std::optional<mouse_record> record() const { return record_; }
    const std::vector<zep_message>& within_record() const { return within_record_; }
    // The JSON reader's own words, in English; empty for every other refusal.
    const std::string& reader_words() const { return reader_words_; }
    int line() const { return line_; }

private:
    std::vector<zep_message> message_;
    std::optional<mouse_record> record_;
    std::vector<zep_message> within_record_;
    std::string reader_words_;
    int line_ = 0;
};

// The refusal of a file as a person reads it: a document that is no JSON is
// named by its file and line (the reader's own words go to the details).
std::vector<zep_message> refusal_in_file(const profile_error& error, const std::string& file_name);

// The document for what the mouse holds; keys in the documented order.
nlohmann::ordered_json profile_of(const mouse_settings& settings, int model);

// What a profile asks for. A key left out is not written.
struct profile_request {
    std::optional<std::int32_t> polling;
    std::optional<std::int32_t> debounce;
    std::optional<std::int32_t> lift_off;
    std::optional<std::int32_t> angle;
    std::optional<std::int32_t> motion;
    std::optional<std::int32_t> led_state;
    std::optional<std::int32_t> led_effect;
    std::optional<std::int32_t> level_count;
    std::optional<std::int32_t> current_level;
    std::array<std::optional<std::int32_t>, ZEP_DPI_LEVELS> level_dpi;
    std::array<std::optional<std::int32_t>, ZEP_DPI_LEVELS> level_color;
    std::array<std::optional<std::int32_t>, ZEP_KEY_SLOTS> functions;  // by slot

    bool led() const { return led_state || led_effect; }
    bool dpi() const;
    bool buttons() const;
    // Whether the profile names anything of this record.
    bool names(mouse_record record) const;
};

// Reads and checks a whole profile for the model. Raises profile_error
// naming the first thing wrong: malformed JSON, an unknown key, a wrong type,
// a value out of range for the model, or another model's profile unless
// any_model.
profile_request parse_profile(std::string_view text, int model, bool any_model);

// A profile as this model takes it. A profile of the same model must be
// whole. Another model's is first checked whole as that model's; then each
// setting this model cannot take is left out, with the reason, and the rest
// is taken.
struct model_profile {
    profile_request request;
    std::string model;                    // the model the profile was saved from
    bool other_model = false;             // not this mouse's model: ask before writing
    std::vector<profile_error> left_out;  // each setting left out, with the reason
};

// Raises profile_error naming the first thing wrong with a broken document.
model_profile profile_for_model(std::string_view text, int model);

// The settings the mouse should hold once the request is written over what it
// holds now; raises profile_error when the two together break a rule
// (a current level above the count, no button left with "Left Key").
mouse_settings apply_profile(const profile_request& request, const mouse_settings& now);

// A value the mouse holds differently from what was wanted.
struct profile_difference {
    // By its profile key: "polling_hz: the mouse holds 500, not 1000";
    // "dpi.levels[5].dpi: the mouse holds 10000, not 12800 (level 6)".
    std::string english;
    // Its place inside its setting as the window names it ("level 6:");
    // empty where it is the setting itself.
    std::vector<zep_message> place;
    std::string held;  // as the profile writes it: 10000, "low"
    std::string wanted;
};

std::vector<profile_difference> profile_differences(const mouse_settings& wanted, const mouse_settings& held,
                                                    int model);

// The model a profile names, when it is one of ours: to check a file with no
// mouse to check it for.
std::optional<int> profile_model_named(std::string_view text);
