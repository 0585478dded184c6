// torvalectl's bash completion, as the build wrote it, against the tables its
// words come from: the command line's commands and options, the setting table, the polling rates of
// the model table, the debounce letters, the value words and the button
// functions. A copy of any of them in the completion that went stale fails here.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "command_line.h"
#include "commands.h"
#include "completion_file.h"
#include "value_terms.h"
#include "zep_models.h"
#include "zep_terms.h"

namespace {

using words = std::vector<std::string>;

std::string single_quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What the completion offers for the last of the words typed after
// "torvalectl", sourced into a bash of its own. The last word opens a double
// quote, so that every value comes as it is, unescaped.
words offered(const words& typed) {
    std::string command =
        "bash --noprofile --norc -c "
        "'source \"$1\" && shift && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) && _torvalectl && "
        "printf \"%s\\n\" \"${COMPREPLY[@]}\"' bash " +
        single_quoted(std::string(COMPLETION_PATH)) + " torvalectl";
    for (const std::string& word : typed) command += " " + single_quoted(word);
    command += " '\"'";
    const std::unique_ptr<FILE, int (*)(FILE*)> bash(popen(command.c_str(), "r"), pclose);
    EXPECT_NE(bash, nullptr) << command;
    words replies;
    if (bash == nullptr) return replies;
    std::array<char, 256> chunk{};
    std::string output;
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), bash.get()) != nullptr)
        output += chunk.data();
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) replies.push_back(line);
    return replies;
}

words joined(words first, const words& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

words numbers_up_to(std::size_t highest) {
    words numbers;
    for (std::size_t number = 1; number <= highest; ++number) numbers.push_back(std::to_string(number));
    return numbers;
}

template <typename Terms>
words terms(const Terms& all) {
    return {all.begin(), all.end()};
}

// ---- The tables, read directly -------------------------------------------------

// A command's own commands and its options, or torvalectl's for no command.
template <const char* Command>
words commands_and_options() {
    return joined(torvalectl_commands(Command), torvalectl_options(Command));
}

template <const char* Command>
words options_of() {
    return torvalectl_options(Command);
}

template <const char* Command>
words settings_and_options() {
    return joined(setting_names(), torvalectl_options(Command));
}

constexpr char itself[] = "";
constexpr char macro_command[] = "macro";
constexpr char get_command[] = "get";
constexpr char set_command[] = "set";
constexpr char battery_command[] = "battery";
constexpr char reset_command[] = "reset";
constexpr char profiles_command[] = "profiles";
constexpr char rules_command[] = "rules";

// Every rate of any model, slowest first.
words every_rate() {
    std::set<int> rates;
    for (int model = 0; model < static_cast<int>(ZEP_MODELS.size()); ++model)
        for (const std::int32_t value : zep_polling_values(model)) rates.insert(zep_polling_hz(value));
    words all;
    for (const int hz : rates) all.push_back(std::to_string(hz));
    return all;
}

words debounce_letters() {
    words letters;
    for (const char letter : ZEP_DEBOUNCE_LETTERS) letters.emplace_back(1, letter);
    return letters;
}

words lift_off() {
    return terms(LIFT_OFF_TERMS);
}

words led_effects() {
    return terms(LED_EFFECT_TERMS);
}

words on_off() {
    return {std::string(switch_term(true)), std::string(switch_term(false))};
}

words levels() {
    return numbers_up_to(ZEP_DPI_LEVELS);
}

words button_rows() {
    return numbers_up_to(ZEP_KEY_SLOTS);
}

words functions() {
    words texts;
    for (const zep_key_function& function : ZEP_KEY_FUNCTIONS) texts.emplace_back(function.text);
    return texts;
}

words nothing() {
    return {};
}

// The default's word for the settings from before; no profile is saved here.
words no_default_profile() {
    return {std::string(NO_DEFAULT_PROFILE)};
}

struct completion_case {
    const char* name;
    words typed;  // after "torvalectl", before the word being completed
    words (*expected)();
};

// A failure names the case, not its bytes.
void PrintTo(const completion_case& completion, std::ostream* out) {
    *out << completion.name;
}

class CompletionWords : public testing::TestWithParam<completion_case> {};

TEST_P(CompletionWords, AreTheTablesOwn) {
    EXPECT_EQ(offered(GetParam().typed), GetParam().expected());
}

INSTANTIATE_TEST_SUITE_P(
    Generated, CompletionWords,
    testing::Values(completion_case{"Commands", {}, commands_and_options<itself>},
                    completion_case{"MacroCommands", {"macro"}, commands_and_options<macro_command>},
                    completion_case{"SettingsToSet", {"set"}, settings_and_options<set_command>},
                    completion_case{"SettingsToGet", {"get"}, settings_and_options<get_command>},
                    completion_case{"BatteryOptions", {"battery"}, options_of<battery_command>},
                    completion_case{"ResetOptions", {"reset"}, options_of<reset_command>},
                    completion_case{"ProfilesOptions", {"profiles"}, options_of<profiles_command>},
                    completion_case{"RulesCommands", {"rules"}, commands_and_options<rules_command>},
                    completion_case{"RulesDefault", {"rules", "default"}, no_default_profile},
                    completion_case{"NothingAfterRulesOn", {"rules", "on"}, nothing},
                    completion_case{"PollingRates", {"set", "polling"}, every_rate},
                    completion_case{"DebounceRows", {"set", "debounce"}, debounce_letters},
                    completion_case{"LiftOff", {"set", "lift-off"}, lift_off},
                    completion_case{"AngleSnapping", {"set", "angle-snapping"}, on_off},
                    completion_case{"MotionSync", {"set", "motion-sync"}, on_off},
                    completion_case{"Led", {"set", "led"}, on_off},
                    completion_case{"LedEffect", {"set", "led-effect"}, led_effects},
                    completion_case{"LevelCount", {"set", "levels"}, levels},
                    completion_case{"CurrentLevel", {"set", "level"}, levels},
                    completion_case{"DpiIsANumber", {"set", "dpi"}, nothing},
                    completion_case{"ColourIsANumber", {"set", "color"}, nothing},
                    completion_case{"ButtonRowsToSet", {"set", "button"}, button_rows},
                    completion_case{"ButtonRowsToGet", {"get", "button"}, button_rows},
                    completion_case{"ButtonFunctions", {"set", "button", "4"}, functions},
                    completion_case{"NothingAfterTheFunction", {"set", "button", "4", "Forward"}, nothing}),
    case_names::ByName{});

// The commands offered are the ones torvalectl takes: each answers --help.
TEST(CompletionCommands, AreTakenByTorvalectl) {
    const words commands = torvalectl_commands();
    ASSERT_FALSE(commands.empty());
    for (const std::string& command : commands) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        cli_io io{in, out, err, [] { return false; }, [](int) {}};
        EXPECT_EQ(torvalectl_main({command, "--help"}, io), 0) << command << ": " << err.str();
    }
}

}  // namespace
