// export and import: the profile document, and a backup that restores exactly.
#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "firmware.h"

namespace cli_test {
namespace {

using json = nlohmann::json;

// Each test plugs its own mouse and then reads or replaces what the virtual mouse holds through
// vm::settings(id); these helpers drive export and import through run.
class Profile : public Torvalectl {
protected:
    // EXPECT rather than ASSERT lets a failed export still return its text, so the caller's
    // comparison also shows what came out.
    std::string exported() {
        const run_result result = run({"export"});
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    }
    // Options such as --any-model follow the word import, and the document goes to run as its
    // second argument rather than as a path; ImportReadsAFile covers the path form.
    run_result import(const std::string& document, std::vector<std::string> options = {}) {
        std::vector<std::string> args{"import"};
        args.insert(args.end(), options.begin(), options.end());
        return run(args, document);
    }
    // A profile for the ZEP that names only these settings.
    static std::string only(const json& settings, const char* model = "ZEP") {
        // Wraps the given settings in the same envelope export writes (format, version 1, model),
        // so a test can import just one or two keys.
        return json{{"format", "torvale-profile"}, {"version", 1}, {"model", model}, {"settings", settings}}
            .dump();
    }
};

TEST_F(Profile, ExportWritesTheDocumentedFormat) {
    // Product id 0x0022 exports as model ZEP, and factory settings give the values checked below.
    plug(0x0022);
    const std::string text = exported();
    const json document = json::parse(text);
    EXPECT_EQ(document["format"], "torvale-profile");
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["model"], "ZEP");
    const json& settings = document["settings"];
    EXPECT_EQ(settings["polling_hz"], 1000);
    EXPECT_EQ(settings["debounce"], "C");
    EXPECT_EQ(settings["lift_off"], "low");
    EXPECT_EQ(settings["angle_snapping"], false);
    EXPECT_EQ(settings["motion_sync"], false);
    EXPECT_EQ(settings["led"], (json{{"on", true}, {"effect", "breath"}}));
    EXPECT_EQ(settings["dpi"]["level_count"], 4);
    EXPECT_EQ(settings["dpi"]["current_level"], 2);
    // ASSERT because indexes 0 and 6 are read next; all seven levels are exported even though
    // level_count is 4.
    ASSERT_EQ(settings["dpi"]["levels"].size(), 7u);
    EXPECT_EQ(settings["dpi"]["levels"][0], (json{{"dpi", 400}, {"color", "#FF0000"}}));
    EXPECT_EQ(settings["dpi"]["levels"][6], (json{{"dpi", 19000}, {"color", "#FFFFFF"}}));
    // zep_key_btn_1 to zep_key_btn_6: slots 0, 1, 2, 5, 4, 3.
    EXPECT_EQ(settings["buttons"],
              (json{"Left Key", "Right Key", "Middle Key", "DPI Loop", "Forward", "Backward"}));
    // Keys in the documented order.
    EXPECT_LT(text.find("\"format\""), text.find("\"version\""));
    // Key order is checked on the raw text, because a parsed json object would hide it.
    EXPECT_LT(text.find("\"polling_hz\""), text.find("\"buttons\""));
    EXPECT_TRUE(writes().empty());
}

TEST_F(Profile, ValuesWithoutANameExportAsUnknownAndRestore) {
    vm::Settings odd = vm::factory_settings();
    odd.polling = 16;
    odd.lift_off = 7;
    odd.led_effect = 9;
    // By the slot order noted in the export test, slot 4 shows as buttons[4] and slot 5 as
    // buttons[3], so this 24 appears at index 4 and the 0 below appears at index 3.
    odd.keys[4].func = 24;
    odd.keys[5].func = 0;
    const vm::DeviceId id = plug(0x0022, odd);
    const std::string first = exported();
    const json settings = json::parse(first)["settings"];
    EXPECT_EQ(settings["polling_hz"], "Unknown (16)");
    EXPECT_EQ(settings["lift_off"], "Unknown (7)");
    EXPECT_EQ(settings["led"]["effect"], "Unknown (9)");
    EXPECT_EQ(settings["buttons"][3], "Unknown (0)");
    EXPECT_EQ(settings["buttons"][4], "Unknown (24)");

    // Factory settings go back in before the import, so every odd value has to come from the
    // document itself.
    vm::settings(id) = vm::factory_settings();
    const run_result result = import(first);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(vm::settings(id).polling, 16);
    EXPECT_EQ(vm::settings(id).lift_off, 7);
    EXPECT_EQ(vm::settings(id).led_effect, 9);
    EXPECT_EQ(vm::settings(id).keys[4].func, 24);
    // The second export must match the first byte for byte, so each "Unknown (n)" reads back as
    // its raw value n.
    EXPECT_EQ(exported(), first);
}

// Export, change everything, import, export again: the same document, on
// every model by cable and by receiver.
class RoundTrip : public Profile, public testing::WithParamInterface<model_link> {};

TEST_P(RoundTrip, ABackupRestoresExactly) {
    vm::Settings tuned = vm::factory_settings();
    tuned.polling = GetParam().model == 1 || GetParam().model == 4 ? 64 : 4;
    tuned.cur_level = 3;
    tuned.level_count = 5;
    tuned.dpi = {50, 850, 10050, 10100, 12000, 15000, 19000};  // 10050 is off the slider's grid
    tuned.colour = {0x010203, 0xA0B0C0, 0xFFFFFF, 0, 0x123456, 0x00FF00, 0x800080};
    tuned.keys = {{{3}, {1}, {29}, {27}, {13}, {8}}};
    tuned.debounce = 4;
    // The parameters are taken from the firmware model for debounce 4 so that they agree with that
    // value; the last check requires the import to bring them back.
    tuned.debounce_params = vm::firmware::debounce_parameters(4);
    tuned.lift_off = 2;
    tuned.angle = 1;
    tuned.motion = 1;
    tuned.led_state = 0;
    tuned.led_effect = 1;
    const vm::DeviceId id = plug(GetParam().product_id, tuned);
    const std::string first = exported();

    vm::Settings changed = vm::factory_settings();
    changed.keys[1].func = 6;
    vm::settings(id) = changed;
    // Without a visible difference the restore would prove nothing.
    ASSERT_NE(exported(), first);

    vm::clear_log();
    const run_result result = import(first);
    ASSERT_EQ(result.status, 0) << result.err;
    // The account of the import: every setting that differed, written.
    std::istringstream account(result.err);
    int written = 0;
    // Each line of standard error accounts for one setting, and every line must end with ":
    // written"; the loop counts the lines.
    for (std::string line; std::getline(account, line); ++written)
        EXPECT_TRUE(line.ends_with(": written")) << line;
    // An empty account would pass the loop without checking anything.
    EXPECT_GT(written, 0) << result.err;
    EXPECT_EQ(exported(), first);
    EXPECT_TRUE(vm::protocol_errors().empty());
    EXPECT_EQ(vm::settings(id).debounce_params, tuned.debounce_params);
}

INSTANTIATE_TEST_SUITE_P(Cli, RoundTrip, testing::ValuesIn(every_model_and_link()), name_of);

TEST_F(Profile, KeysLeftOutAreNotWritten) {
    const vm::DeviceId id = plug(0x0022);
    const run_result result = import(only({{"polling_hz", 500}}));
    ASSERT_EQ(result.status, 0) << result.err;
    // Only polling_hz is named, so exactly one write with code 0x02 is expected, and 500 is stored
    // as 2.
    EXPECT_EQ(write_codes(), std::vector<std::uint8_t>{0x02});
    EXPECT_EQ(vm::settings(id).polling, 2);
}

TEST_F(Profile, PartOfTheDpiRecordKeepsTheRest) {
    const vm::DeviceId id = plug(0x0022);
    const json levels = json::array({json::object(),
                                     json::object(),
                                     {{"dpi", 700}},
                                     json::object(),
                                     json::object(),
                                     json::object(),
                                     {{"color", "#000080"}}});
    // Empty level objects and the missing level_count keep what the mouse holds, so one 0x03 write
    // carries the whole record: level 2 becomes 700 and level 6's colour becomes #000080.
    const run_result result = import(only({{"dpi", {{"current_level", 3}, {"levels", levels}}}}));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(write_codes(), std::vector<std::uint8_t>{0x03});
    const vm::Settings& now = vm::settings(id);
    EXPECT_EQ(now.cur_level, 3);
    EXPECT_EQ(now.level_count, 4);
    EXPECT_EQ(now.dpi, (std::array<std::uint16_t, 7>{400, 800, 700, 3200, 6400, 12800, 19000}));
    EXPECT_EQ(now.colour[6], 0x000080u);
    EXPECT_EQ(now.colour[0], 0xFF0000u);
}

TEST_F(Profile, ButtonsKeepTheirParameters) {
    vm::Settings with_parameters = vm::factory_settings();
    // The imported list keeps Polling Rate+ at index 4, which is slot 4, so its 0x0102 parameter
    // must survive; Mute at index 5 lands in slot 3.
    with_parameters.keys[4] = {27, 2, 0x0102, 0};  // "Polling Rate+" carries a parameter
    const vm::DeviceId id = plug(0x0022, with_parameters);
    const json buttons = {"Left Key", "Right Key", "Middle Key", "DPI Loop", "Polling Rate+", "Mute"};
    ASSERT_EQ(import(only({{"buttons", buttons}})).status, 0);
    EXPECT_EQ(vm::settings(id).keys[3].func, 17);
    EXPECT_EQ(vm::settings(id).keys[4].param, 0x0102);
}

TEST_F(Profile, ValuesTheMouseHoldsDifferentlyAreReported) {
    const vm::DeviceId id = plug(0x0022);
    // The mouse's answer to write code 0x03 is rewritten so that the DPI it reports back is capped
    // at 10000.
    vm::faults(id).tamper = [](std::uint8_t code, vm::Report& answer) {
        if (code == 0x03) vm::firmware::clamp_dpi(answer, 10000);
    };
    const json levels = json::array({{{"dpi", 400}},
                                     {{"dpi", 800}},
                                     {{"dpi", 1600}},
                                     {{"dpi", 3200}},
                                     {{"dpi", 6400}},
                                     {{"dpi", 12800}},
                                     {{"dpi", 9000}}});
    const run_result result = import(only({{"polling_hz", 250}, {"dpi", {{"levels", levels}}}}));
    // Status 3 is expected when a written value comes back different. 12800 at index 5 is reported
    // with its level number 6, while 9000, under the cap, raises nothing.
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("dpi.levels[5].dpi: the mouse holds 10000, not 12800 (level 6)"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("levels[6]"), std::string::npos) << "9000 was taken: " << result.err;
    EXPECT_EQ(vm::settings(id).polling, 4) << "the other settings are still written";
}

TEST_F(Profile, ARefusedWriteDoesNotStopTheOthers) {
    const vm::DeviceId id = plug(0x0022);
    vm::faults(id).tamper = [](std::uint8_t, vm::Report& answer) {
        // A zero at answer byte 1, for the request with 0x06 at byte 3, turns down the lift-off
        // write; the angle snapping write must still go through.
        if (answer[3] == 0x06) answer[1] = 0x00;  // the lift-off write is turned down
    };
    const run_result result = import(only({{"lift_off", "high"}, {"angle_snapping", true}}));
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("lift-off"), std::string::npos) << result.err;
    EXPECT_EQ(vm::settings(id).angle, 1);
}

TEST_F(Profile, AnotherModelsProfileNeedsAnyModel) {
    plug(0x0022);
    const std::string zep = exported();
    vm::reset();
    const vm::DeviceId strata = plug(0x6204);
    const run_result refused = import(zep);
    // A profile for another model is refused with status 2 and a pointer to --any-model, before
    // any write.
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--any-model"), std::string::npos) << refused.err;
    EXPECT_TRUE(writes().empty());

    json document = json::parse(zep);
    // Polling is changed to 250 so that the accepted import has a visible effect: it is stored as
    // 4 on this model.
    document["settings"]["polling_hz"] = 250;
    const run_result taken = import(document.dump(), {"--any-model"});
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(vm::settings(strata).polling, 4);
}

TEST_F(Profile, ImportReadsAFile) {
    const vm::DeviceId id = plug(0x0022);
    const std::string path = testing::TempDir() + "torvalectl-profile.json";
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        const std::string text = only({{"debounce", "A"}});
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    const run_result result = run({"import", path});
    // The file is removed before the assertion, so a failed import still leaves nothing in the
    // temp folder.
    std::remove(path.c_str());
    ASSERT_EQ(result.status, 0) << result.err;
    // The "A" debounce is stored as 0, which differs from the factory value that exports as "C".
    EXPECT_EQ(vm::settings(id).debounce, 0);
}

}  // namespace
}  // namespace cli_test
