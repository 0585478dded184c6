// The button map: six slots of six bytes, the kind byte, the parameters.
#include <gtest/gtest.h>

#include "case_names.h"
#include "device_fixture.h"

namespace device_test {
namespace {

// Fixture for the button-map routine. The request holds six six-byte groups, one per slot.
class Keymap : public DeviceTest {
protected:
    // Slot groups start at byte 5, so slot 5 sits at bytes 35 to 40 and byte 41 follows the last
    // group.
    static constexpr std::size_t slot_at(std::size_t slot) { return 5 + 6 * slot; }

    // Functions 1 to 5 and 11, with all parameters zero, so a slot that decodes an answer shows a
    // change.
    static struct_zep_keymap plain_map() { return {{1, 2, 3, 4, 5, 11}, {}, {}}; }
};

// One slot's group in the write request.
struct Group {
    std::string_view name;
    std::int32_t func;
    std::int32_t param;
    std::int32_t param2;
    // The six bytes expected in the write request: function, kind, two parameter bytes, the second
    // parameter, and a last byte that is always 0 here.
    std::array<std::uint8_t, 6> sent;
};

std::ostream& operator<<(std::ostream& out, const Group& group) {
    return out << group.name;
}

class SlotGroup : public Keymap, public ::testing::WithParamInterface<std::tuple<Group, int>> {};

TEST_P(SlotGroup, IsEncodedAtItsSlotAndTheOthersStayPlain) {
    const auto& [group, slot_number] = GetParam();
    const auto slot = static_cast<std::size_t>(slot_number);
    connect(CABLE_PID);
    // The other slots carry function 1 with parameters 0x1234 and 9. Because function 1 encodes as
    // plain, those parameters must not appear, so each of those slots must read 01 01 00 00 00 00.
    struct_zep_keymap keys{
        {1, 1, 1, 1, 1, 1}, {0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234}, {9, 9, 9, 9, 9, 9}};
    keys.func[slot] = group.func;
    keys.param[slot] = group.param;
    keys.param2[slot] = group.param2;
    ASSERT_TRUE(zep_set_get_keys(false, &keys));

    const zep_report request = only_request();
    for (std::size_t s = 0; s < ZEP_KEY_SLOTS; ++s) {
        const std::array<std::uint8_t, 6> expected =
            s == slot ? group.sent : std::array<std::uint8_t, 6>{0x01, 0x01, 0, 0, 0, 0};
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(request[slot_at(s) + i], expected[i]) << "slot " << s << " byte " << i;
    }
    // Everything past the six groups, from byte 41, stays zero.
    EXPECT_TRUE(std::all_of(request.begin() + 41, request.end(), [](auto b) { return b == 0; }))
        << hex(request);
}

// The cases show the rule. Only exactly 24 is kind 3 and sends param big-endian plus param2's low
// byte; 280 shares 24's low byte but is kind 2. Values 25 to 29 and 300 are kind 2 and send only
// param's low 16 bits, so 0x12345 goes out as 23 45. Values 23, 0 and -1 are kind 1 and send no
// parameters. The function byte is always the low eight bits.
INSTANTIATE_TEST_SUITE_P(
    Functions, SlotGroup,
    ::testing::Combine(
        ::testing::Values(
            Group{"left_key_sends_no_param", 1, 0x1234, 0x56, {0x01, 0x01, 0, 0, 0, 0}},
            Group{"value_24_sends_both_params", 24, 0x1234, 0x56, {0x18, 0x03, 0x12, 0x34, 0x56, 0}},
            Group{"polling_rate_plus", 27, 0x0102, 0x56, {0x1B, 0x02, 0x01, 0x02, 0, 0}},
            Group{"polling_rate_loop", 29, 0, 0, {0x1D, 0x02, 0, 0, 0, 0}},
            Group{"value_25_is_kind_2", 25, 0x0A0B, 0x77, {0x19, 0x02, 0x0A, 0x0B, 0, 0}},
            Group{"value_26_is_kind_2", 26, 0x0A0B, 0x77, {0x1A, 0x02, 0x0A, 0x0B, 0, 0}},
            Group{"home_page_last_plain", 23, 0xFFFF, 0xFF, {0x17, 0x01, 0, 0, 0, 0}},
            Group{"zero_is_plain", 0, 0x1234, 0x56, {0x00, 0x01, 0, 0, 0, 0}},
            Group{"negative_is_plain", -1, 0x1234, 0x56, {0xFF, 0x01, 0, 0, 0, 0}},
            Group{"value_300_low_bits_kind_2", 300, 0x12345, 0x56, {0x2C, 0x02, 0x23, 0x45, 0, 0}},
            Group{"value_280_low_bits_is_24_but_kind_2", 280, 0x0102, 0x56, {0x18, 0x02, 0x01, 0x02, 0, 0}},
            Group{"param_and_param2_low_bits", 24, 0x10203, 0x1FF, {0x18, 0x03, 0x02, 0x03, 0xFF, 0}}),
        ::testing::Range(0, 6)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_slot" + std::to_string(std::get<1>(info.param));
    });

// A read on the receiver uses command 0x84 and target 01. The length byte still says 0x24 = 36,
// which is six groups of six.
TEST_F(Keymap, ReadRequestOnTheReceiverCarriesNoData) {
    connect(RECEIVER_PID);
    struct_zep_keymap keys = plain_map();
    ASSERT_TRUE(zep_set_get_keys(true, &keys));
    EXPECT_EQ(hex(only_request()), hex(report_bytes("00 00 24 84 01", 60)));
}

// An answer group decodes to function, parameter and second parameter; the
// kind byte and the last byte are not consulted.
struct AnswerGroup {
    // The six bytes the mouse puts at the slot's place in its answer.
    std::array<std::uint8_t, 6> answered;
    std::int32_t func;
    std::int32_t param;
    std::int32_t param2;
};

class AnswerSlot : public Keymap, public ::testing::WithParamInterface<std::tuple<AnswerGroup, int, bool>> {};

// Both directions decode the answer. The function is byte 0, param is bytes 2 and 3 big-endian,
// and param2 is byte 4, all unsigned. For example, 05 02 00 10 07 decodes to 5, 16 and 7, and six
// FF bytes decode to 255, 65535 and 255.
TEST_P(AnswerSlot, DecodesWithoutConsultingTheKind) {
    const auto& [group, slot_number, is_get] = GetParam();
    const auto slot = static_cast<std::size_t>(slot_number);
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    const auto& a = group.answered;
    answer_with(mouse, slot_at(slot), {a[0], a[1], a[2], a[3], a[4], a[5]});

    struct_zep_keymap keys = plain_map();
    ASSERT_TRUE(zep_set_get_keys(is_get, &keys));
    EXPECT_EQ(keys.func[slot], group.func);
    EXPECT_EQ(keys.param[slot], group.param);
    EXPECT_EQ(keys.param2[slot], group.param2);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, AnswerSlot,
    ::testing::Combine(::testing::Values(AnswerGroup{{0x05, 0x02, 0x00, 0x10, 0x07, 0x00}, 5, 16, 7},
                                         AnswerGroup{{0x01, 0x01, 0x12, 0x34, 0x56, 0x78}, 1, 0x1234, 0x56},
                                         AnswerGroup{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 255, 65535, 255},
                                         AnswerGroup{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0, 0, 0}),
                       ::testing::Range(0, 6), ::testing::Bool()),
    [](const auto& info) {
        return "function_" + std::to_string(std::get<0>(info.param).func) + "_slot_" +
               std::to_string(std::get<1>(info.param)) + "_" + case_names::direction(std::get<2>(info.param));
    });

// The request carries function 24 at slot 3, but the mouse answers plain function 8 there. After
// the write succeeds, the record holds the answered 8, 0 and 0.
TEST_F(Keymap, SuccessfulWriteKeepsWhatTheMouseAnswered) {
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    answer_with(mouse, slot_at(3), {0x08, 0x01, 0x00, 0x00, 0x00, 0x00});
    struct_zep_keymap keys = plain_map();
    keys.func[3] = 24;
    keys.param[3] = 0x0203;
    keys.param2[3] = 4;
    ASSERT_TRUE(zep_set_get_keys(false, &keys));
    EXPECT_EQ(keys.func[3], 8);
    EXPECT_EQ(keys.param[3], 0);
    EXPECT_EQ(keys.param2[3], 0);
    EXPECT_EQ(only_request()[slot_at(3)], 24) << "the record's value went out";
}

// Product 0x6204 has five buttons, yet the length stays 36. Slot 5 still goes out at bytes 35 to
// 38 as function 27, kind 2, then 04 05.
TEST_F(Keymap, FiveButtonModelStillSendsSixSlots) {
    connect(0x6204);  // model 3: five buttons
    struct_zep_keymap keys = plain_map();
    keys.func[5] = 27;
    keys.param[5] = 0x0405;
    ASSERT_TRUE(zep_set_get_keys(false, &keys));
    const zep_report request = only_request();
    EXPECT_EQ(request[ZEP_OFFSET_LENGTH], 36);
    EXPECT_EQ(request[35], 27);
    EXPECT_EQ(request[36], 2);
    EXPECT_EQ(request[37], 0x04);
    EXPECT_EQ(request[38], 0x05);
}

TEST_F(Keymap, WriteThenReadGivesTheMap) {
    connect(RECEIVER_PID);
    // Plain slots carry no parameters, so theirs are 0 to come back equal.
    const struct_zep_keymap map{
        {1, 24, 3, 27, 29, 13}, {0, 0x1234, 0, 0x0102, 0xBEEF, 0}, {0, 0x56, 0, 0, 0, 0}};
    struct_zep_keymap written = map;
    ASSERT_TRUE(zep_set_get_keys(false, &written));
    // The write copies the mouse's answer back, so the record already equals the map after
    // writing.
    EXPECT_TRUE(same_record(written, map));
    struct_zep_keymap read{};
    ASSERT_TRUE(zep_set_get_keys(true, &read));
    EXPECT_TRUE(same_record(read, map));
}

}  // namespace
}  // namespace device_test
