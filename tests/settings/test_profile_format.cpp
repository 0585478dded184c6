// The profile document: written from what a mouse holds, read back and checked,
// laid over what a mouse holds, and compared with it.
#include <nlohmann/json.hpp>
#include <string>

#include "case_names.h"
#include "profile_apply.h"
#include "profile_format.h"

namespace {

using json = nlohmann::json;

// Every profile call below takes the model as one of these two ints.
constexpr int zep = 0;    // ZEP: up to 1000 Hz, DPI to 19000
constexpr int vanta = 1;  // ZEP Vanta 4K Wireless: 4000 Hz, motion sync

// The starting settings of most tests. Polling 1 is written as 1000 Hz and debounce 2 as "C", as
// WritesEveryKeyInTheDocumentedOrder checks; there are seven DPI levels with a colour each and six
// button slots.
mouse_settings factory() {
    mouse_settings s;
    s.polling = 1;
    s.debounce = 2;
    s.lift_off = 1;
    s.led = {1, 2};
    s.dpi.level_count = 4;
    s.dpi.cur_level = 2;
    s.dpi.dpi = {400, 800, 1600, 3200, 6400, 12800, 19000};
    s.dpi.color = {-65536, -16711936, -16776961, -256, -16711681, -65281, -1};
    s.keys.func = {1, 2, 3, 11, 5, 4};
    s.keys.param = {0, 0, 0, 0, 0, 3};
    return s;
}

// A valid document with the four top-level keys, so a test varies only the settings object or the
// model name.
std::string document_of(const json& settings, const char* model = "ZEP") {
    return json{{"format", "torvale-profile"}, {"version", 1}, {"model", model}, {"settings", settings}}
        .dump();
}

TEST(ProfileFormat, WritesEveryKeyInTheDocumentedOrder) {
    // profile_of turns settings into a JSON document for a model; dump gives the text whose key
    // order is checked below.
    const std::string text = profile_of(factory(), zep).dump();
    const json document = json::parse(text);
    EXPECT_EQ(document["model"], "ZEP");
    EXPECT_EQ(document["settings"]["polling_hz"], 1000);
    EXPECT_EQ(document["settings"]["debounce"], "C");
    // Rows 4 to 6 of the picture are slots 5, 4 and 3.
    EXPECT_EQ(document["settings"]["buttons"],
              (json{"Left Key", "Right Key", "Middle Key", "Backward", "Forward", "DPI Loop"}));
    // Each key, searched with its quotes, must be found after the one before it. last starts at 0,
    // and "format" comes after the opening brace, so the first check also holds.
    std::size_t last = 0;
    for (const char* key :
         {"\"format\"", "\"version\"", "\"model\"", "\"polling_hz\"", "\"debounce\"", "\"lift_off\"",
          "\"angle_snapping\"", "\"motion_sync\"", "\"led\"", "\"dpi\"", "\"buttons\""}) {
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
}

// Written, read and laid over other settings, a profile gives back what it was
// written from, including values no name stands for.
struct round_trip_case {
    const char* name;
    int model;
    // Changes the factory settings before they are written.
    void (*change)(mouse_settings&);
};

class ProfileRoundTrip : public testing::TestWithParam<round_trip_case> {};

TEST_P(ProfileRoundTrip, GivesBackWhatItWasWrittenFrom) {
    mouse_settings original = factory();
    GetParam().change(original);
    // dump(2) writes an indented document; parsing must take it as readily as a compact one.
    const std::string text = profile_of(original, GetParam().model).dump(2);
    // other differs from factory in polling, angle, level 7's DPI and slot 2's key, so any record
    // the profile does not overwrite shows as a mismatch.
    mouse_settings other = factory();
    other.polling = 8;
    other.angle = 1;
    other.dpi.dpi[6] = 50;
    other.keys.func[1] = 6;
    // false asks parse_profile to refuse a profile for another model; the model here is the one it
    // was written for.
    const mouse_settings restored = apply_profile(parse_profile(text, GetParam().model, false), other);
    for (const mouse_record record : MOUSE_RECORDS)
        EXPECT_TRUE(same_record(record, restored, original)) << mouse_record_name(record);
    // profile_differences must also find nothing, so the comparison used to report differences
    // agrees with same_record.
    EXPECT_TRUE(profile_differences(original, restored, GetParam().model).empty());
}

INSTANTIATE_TEST_SUITE_P(Core, ProfileRoundTrip,
                         testing::Values(round_trip_case{"Factory", zep, [](mouse_settings&) {}},
                                         round_trip_case{"FastPolling", vanta,
                                                         [](mouse_settings& s) { s.polling = 64; }},
                                         round_trip_case{"UnknownValues", zep,
                                                         [](mouse_settings& s) {
                                                             // None of these numbers occurs among factory's
                                                             // values, so the profile must write them in a form
                                                             // that reads back to the same numbers.
                                                             s.polling = 16;
                                                             s.lift_off = 7;
                                                             s.led.effect = 9;
                                                             s.keys.func[4] = 24;
                                                             s.keys.func[3] = 0;
                                                         }},
                                         round_trip_case{"EveryRecordChanged", vanta,
                                                         [](mouse_settings& s) {
                                                             // Vanta cases may use values beyond ZEP's range,
                                                             // such as 20000 DPI, above the 19000 a ZEP profile
                                                             // is refused for.
                                                             s.debounce = 4;
                                                             s.lift_off = 2;
                                                             s.angle = 1;
                                                             s.motion = 1;
                                                             s.led = {0, 1};
                                                             s.dpi.level_count = 5;
                                                             s.dpi.cur_level = 3;
                                                             s.dpi.dpi = {50,    850,   10050, 10100,
                                                                          12000, 15000, 20000};
                                                             s.keys.func = {3, 1, 29, 27, 13, 8};
                                                         }}),
                         case_names::ByName{});

TEST(ProfileFormat, KeysLeftOutKeepWhatTheMouseHolds) {
    // Seven entries, one per level; only level 3's DPI and level 7's colour are given, and the
    // empty objects change nothing.
    const json levels = json::array({json::object(),
                                     json::object(),
                                     {{"dpi", 700}},
                                     json::object(),
                                     json::object(),
                                     json::object(),
                                     {{"color", "#000080"}}});
    const profile_request request =
        parse_profile(document_of({{"polling_hz", 500}, {"dpi", {{"levels", levels}}}}), zep, false);
    // Only the keys present make a request: polling and DPI, not debounce, LED or buttons.
    EXPECT_TRUE(request.polling.has_value());
    EXPECT_FALSE(request.debounce.has_value());
    EXPECT_FALSE(request.led());
    EXPECT_TRUE(request.dpi());
    EXPECT_FALSE(request.buttons());
    const mouse_settings now = factory();
    const mouse_settings wanted = apply_profile(request, now);
    // 500 Hz is stored as polling 2 (1000 Hz is 1, 250 Hz is 4).
    EXPECT_EQ(wanted.polling, 2);
    EXPECT_EQ(wanted.debounce, now.debounce);
    EXPECT_EQ(wanted.dpi.dpi[2], 700);
    EXPECT_EQ(wanted.dpi.dpi[3], now.dpi.dpi[3]);
    // "#000080" becomes 0xFF000080: the three colour bytes with a full top byte added.
    EXPECT_EQ(wanted.dpi.color[6], static_cast<std::int32_t>(0xFF000080u));
    EXPECT_EQ(wanted.dpi.level_count, now.dpi.level_count);
    EXPECT_EQ(wanted.keys.param, now.keys.param);
}

// Every refusal is a profile_error naming what is wrong; nothing is returned.
struct refusal_case {
    const char* name;
    std::string text;
    // A part the message from what() must contain, not the whole message.
    std::string names;   // in torvalectl's line, which names the key
    // What zep_english makes of error.message().
    std::string person;  // the whole message for people, which names no key
    int model = zep;
};

class ProfileRefusal : public testing::TestWithParam<refusal_case> {};

// Parsing or applying may throw; either way the message must begin "profile: ", contain the key
// part, fit on one line, and read as `person` for people.
TEST_P(ProfileRefusal, NamesWhatIsWrong) {
    try {
        apply_profile(parse_profile(GetParam().text, GetParam().model, false), factory());
        FAIL() << "taken";
    } catch (const profile_error& error) {
        const std::string message = error.what();
        EXPECT_TRUE(message.starts_with("profile: ")) << message;
        EXPECT_NE(message.find(GetParam().names), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(zep_english(error.message()), GetParam().person);
    }
}

// AnotherModel is refused because parse_profile is called with false; the message points to
// --any-model. SameValueGivenTwice shows a repeated key is refused even when both values agree,
// and the last case shows the check still works inside an object after a list.
INSTANTIATE_TEST_SUITE_P(
    Core, ProfileRefusal,
    testing::Values(
        refusal_case{"NotJson", "{\"format\": ", "not valid JSON", "line 1: not valid JSON"},
        refusal_case{"NotAnObject", "[]", "the document: must be an object, not a list",
                     "the document: must be an object, not a list"},
        refusal_case{"WrongFormat", R"({"format": "x", "version": 1, "model": "ZEP"})", "format: must be",
                     "profile format: must be \"torvale-profile\""},
        refusal_case{"WrongVersion", R"({"format": "torvale-profile", "version": 2, "model": "ZEP"})",
                     "version: must be 1", "profile version: must be 1"},
        refusal_case{
            "AnotherModel", document_of(json::object(), "VEL Strata Core"), "--any-model",
            "model: the profile is for the VEL Strata Core, the mouse is the ZEP (--any-model restores it "
            "anyway)"},
        refusal_case{"UnknownKey", document_of({{"volume", 3}}), "settings.volume: unknown key",
                     "settings: unknown key \"volume\""},
        refusal_case{"RateNotOffered", document_of({{"polling_hz", 4000}}),
                     "4000 Hz is not a rate the ZEP offers",
                     "polling rate: 4000 Hz is not a rate the ZEP offers (1000, 500, 250, 125)"},
        refusal_case{"DebounceRow", document_of({{"debounce", "F"}}), "settings.debounce",
                     "debounce time: \"F\" is not a debounce letter A to E"},
        refusal_case{"DpiAboveTheModel",
                     document_of({{"dpi",
                                   {{"levels", json::array({{{"dpi", 20000}},
                                                            json::object(),
                                                            json::object(),
                                                            json::object(),
                                                            json::object(),
                                                            json::object(),
                                                            json::object()})}}}}),
                     "settings.dpi.levels[0].dpi: 20000 is outside 50 to 19000 for the ZEP (level 1)",
                     "level 1: 20000 DPI is above this model's 19000"},
        refusal_case{"CurrentLevelAboveTheCount",
                     document_of({{"dpi", {{"level_count", 2}, {"current_level", 3}}}}),
                     "the current level 3 is above the level count 2",
                     "the current level 3 is above the level count 2"},
        refusal_case{
            "NoLeftKey",
            document_of({{"buttons",
                          {"Right Key", "Right Key", "Middle Key", "DPI Loop", "Forward", "Backward"}}}),
            "At Least One Left Key", "At Least One Left Key: one button must keep \"Left Key\""},
        // A key written twice is a mistake, whichever of the two was meant.
        refusal_case{"SettingGivenTwice",
                     R"({"format": "torvale-profile", "version": 1, "model": "ZEP",
                         "settings": {"polling_hz": 500, "polling_hz": 250}})",
                     "profile: settings.polling_hz: given twice", "polling rate: given twice"},
        refusal_case{"SameValueGivenTwice",
                     R"({"format": "torvale-profile", "version": 1, "model": "ZEP",
                         "settings": {"lift_off": "low", "lift_off": "low"}})",
                     "profile: settings.lift_off: given twice", "lift-off distance: given twice"},
        refusal_case{"TopKeyGivenTwice",
                     R"({"format": "torvale-profile", "version": 1, "version": 1, "model": "ZEP"})",
                     "profile: version: given twice", "profile version: given twice"},
        refusal_case{
            "KeyInAListEntryGivenTwice",
            R"({"format": "torvale-profile", "version": 1, "model": "ZEP", "settings": {"dpi": {"levels":
                         [{}, {"dpi": 400}, {"dpi": 800, "color": "#000000", "dpi": 900}, {}, {}, {}, {}]}}})",
            "profile: settings.dpi.levels[2].dpi: given twice (level 3)", "level 3: given twice"},
        refusal_case{"KeyInAnObjectAfterAListGivenTwice",
                     R"({"format": "torvale-profile", "version": 1, "model": "ZEP",
                         "settings": {"buttons": ["Left Key", "Right Key", "Middle Key", "DPI Loop", "Forward",
                         "Backward"], "led": {"on": true, "effect": "static", "on": false}}})",
                     "profile: settings.led.on: given twice", "LED state: given twice"}),
    case_names::ByName{});

// The same key in different objects is no repetition.
TEST(ProfileFormat, TheSameKeyInEachLevelIsTaken) {
    // Each level's object has its own "dpi" key, and LED's "on" stands once in its own object, so
    // nothing is given twice.
    const profile_request request = parse_profile(
        R"({"format": "torvale-profile", "version": 1, "model": "ZEP", "settings": {"dpi": {"levels":
            [{"dpi": 400}, {"dpi": 800}, {"dpi": 1600}, {}, {}, {}, {}]}, "led": {"on": true}}})",
        zep, false);
    // Index 2 is the third level, given 1600.
    EXPECT_EQ(request.level_dpi[2], 1600);
    // "on": true is read as LED state 1.
    EXPECT_EQ(request.led_state, 1);
}

// The window's reading refuses it too, with the same words.
TEST(ProfileForModel, AKeyGivenTwiceIsRefused) {
    // Both documents, ZEP's own and the Vanta's read for a ZEP, are refused whole for the repeated
    // key; it is not left out as a single setting.
    for (const char* model : {"ZEP", "ZEP Vanta 4K Wireless"}) {
        try {
            profile_for_model(std::string(R"({"format": "torvale-profile", "version": 1, "model": ")") +
                                  model + R"(", "settings": {"polling_hz": 500, "polling_hz": 250}})",
                              zep);
            ADD_FAILURE() << model << ": taken";
        } catch (const profile_error& error) {
            EXPECT_STREQ(error.what(), "profile: settings.polling_hz: given twice") << model;
        }
    }
}

TEST(ProfileFormat, AnotherModelIsTakenWhenAsked) {
    // true takes a profile of another model; its 250 Hz is stored as polling 4.
    const profile_request request =
        parse_profile(document_of({{"polling_hz", 250}}, "VEL Strata Core"), zep, true);
    EXPECT_EQ(request.polling, 4);
}

// The window takes another model's profile setting by setting: what this
// model cannot take is left out with its reason, the rest is written.
TEST(ProfileForModel, SameModelIsTakenWhole) {
    // A ZEP profile read for a ZEP: not another model, nothing left out, and applying it over
    // other gives back every factory record.
    const model_profile taken = profile_for_model(profile_of(factory(), zep).dump(), zep);
    EXPECT_FALSE(taken.other_model);
    EXPECT_EQ(taken.model, "ZEP");
    EXPECT_TRUE(taken.left_out.empty());
    mouse_settings other = factory();
    other.polling = 8;
    other.dpi.dpi[6] = 50;
    other.keys.func[1] = 6;
    const mouse_settings restored = apply_profile(taken.request, other);
    for (const mouse_record record : MOUSE_RECORDS)
        EXPECT_TRUE(same_record(record, restored, factory())) << mouse_record_name(record);
}

TEST(ProfileForModel, AnotherModelWithinRangeIsTakenWhole) {
    // A ZEP profile read for a Vanta: other_model is set and model names the document's model, yet
    // every factory value is in the Vanta's range, so every record is named.
    const model_profile taken = profile_for_model(profile_of(factory(), zep).dump(), vanta);
    EXPECT_TRUE(taken.other_model);
    EXPECT_EQ(taken.model, "ZEP");
    EXPECT_TRUE(taken.left_out.empty());
    for (const mouse_record record : MOUSE_RECORDS)
        EXPECT_TRUE(taken.request.names(record)) << mouse_record_name(record);
}

TEST(ProfileForModel, WhatThisModelCannotTakeIsLeftOutWithItsReason) {
    mouse_settings fast = factory();
    // A Vanta profile with 4000 Hz and 20000 DPI, neither of which a ZEP takes, and debounce 4,
    // which it does.
    fast.polling = 64;  // 4000 Hz
    fast.dpi.dpi[6] = 20000;
    fast.debounce = 4;
    const model_profile taken = profile_for_model(profile_of(fast, vanta).dump(), zep);
    EXPECT_TRUE(taken.other_model);
    EXPECT_EQ(taken.model, "ZEP Vanta 4K Wireless");
    // Polling comes before DPI in left_out. The DPI error names index 6, which is level 7 for
    // people.
    ASSERT_EQ(taken.left_out.size(), 2U);
    const std::string polling = taken.left_out[0].what();
    const std::string dpi = taken.left_out[1].what();
    EXPECT_NE(polling.find("settings.polling_hz"), std::string::npos) << polling;
    EXPECT_NE(dpi.find("settings.dpi.levels[6].dpi: 20000 is outside 50 to 19000 for the ZEP (level 7)"),
              std::string::npos)
        << dpi;
    // For people, the whole DPI record is said to be left out, the level named as the window names it.
    EXPECT_EQ(zep_english(left_out_line(taken.left_out[1])),
              "DPI levels: not written: level 7: 20000 DPI is above this model's 19000");
    EXPECT_EQ(zep_english(left_out_line(taken.left_out[0])),
              "polling rate: not written: 4000 Hz is not a rate the ZEP offers (1000, 500, 250, 125)");
    // The request lacks the two settings left out and keeps the rest: debounce 4, the buttons and
    // the LED.
    EXPECT_FALSE(taken.request.polling);
    EXPECT_FALSE(taken.request.dpi());
    EXPECT_EQ(taken.request.debounce, 4);
    EXPECT_TRUE(taken.request.buttons());
    EXPECT_TRUE(taken.request.names(mouse_record::led));
}

TEST(ProfileForModel, ABrokenDocumentIsRefusedWhole) {
    // Invalid JSON, an unknown key "polling", a number where a debounce letter belongs, and a
    // letter outside A to E: errors of the document itself, refused for both models rather than
    // left out one setting at a time.
    for (const std::string& text :
         {std::string("{\"format\": "), document_of({{"polling", 1000}}, "ZEP Vanta 4K Wireless"),
          document_of({{"debounce", 3}}, "ZEP Vanta 4K Wireless"), document_of({{"debounce", "Z"}})}) {
        EXPECT_THROW(profile_for_model(text, vanta), profile_error) << text;
        EXPECT_THROW(profile_for_model(text, zep), profile_error) << text;
    }
}

TEST(ProfileDifferences, NameEachValueByItsKey) {
    // Level 6 (index 5) is 12800 wanted and 10000 held; lift-off is 1 wanted and 2 held, named
    // "low" and "high".
    mouse_settings wanted = factory();
    mouse_settings held = factory();
    wanted.dpi.dpi[5] = 12800;
    held.dpi.dpi[5] = 10000;
    held.lift_off = 2;
    wanted.lift_off = 1;
    std::vector<std::string> differences;
    std::vector<std::string> places;
    for (const profile_difference& difference : profile_differences(wanted, held, zep)) {
        differences.push_back(difference.english);
        places.push_back(zep_english(difference.place));
    }
    // Lift-off is listed before DPI; each line names the value the mouse holds first, then the one
    // wanted.
    EXPECT_EQ(differences,
              (std::vector<std::string>{"lift_off: the mouse holds \"high\", not \"low\"",
                                        "dpi.levels[5].dpi: the mouse holds 10000, not 12800 (level 6)"}));
    // Lift-off has no place for people, so its place is empty; the DPI difference is placed at
    // "level 6:".
    EXPECT_EQ(places, (std::vector<std::string>{"", "level 6:"}));
    EXPECT_TRUE(profile_differences(held, held, zep).empty());
}

}  // namespace
