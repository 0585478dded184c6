// The DPI levels, their colours, the level count and the current level.
#include <gtest/gtest.h>

#include "case_names.h"
#include "device_fixture.h"

namespace device_test {
namespace {

// Fixture for the DPI and colour routine: sample() gives a known record, and write_request() sends
// it and hands back the one request the mouse saw.
class DpiColor : public DeviceTest {
protected:
    // The count is 2, yet all seven levels hold distinct values, so a test can see whether levels
    // past the count still go out. The first colour carries an FF top byte and the last 0x80, so
    // the tests can show the top byte never reaches the wire.
    static struct_zep_dpi_color sample() {
        return {.level_count = 2,
                .cur_level = 1,
                .dpi = {400, 800, 1600, 3200, 6400, 12800, 26000},
                .color = {static_cast<std::int32_t>(0xFFFF0000), 0x0000FF00, 0x000000FF, 0x00FFFF00,
                          0x0000FFFF, 0x00FF00FF, static_cast<std::int32_t>(0x80123456)}};
    }

    // Takes the record by value, so the caller's copy is untouched. EXPECT_TRUE rather than ASSERT
    // lets a failed call still return whatever request was logged.
    static zep_report write_request(struct_zep_dpi_color levels) {
        EXPECT_TRUE(zep_set_get_dpis_colors(false, &levels));
        return only_request();
    }
};

// Expected request: byte 3 is command 0x03 for a write, byte 4 is target 00 on the cable, then the
// current level 01 and count 02. Seven five-byte levels follow. For example, 400 = 0x0190 goes out
// as 01 90, and colour 0xFFFF0000 goes out as FF 00 00 with its top byte dropped.
TEST_F(DpiColor, WriteSendsEveryLevelWhateverTheCount) {
    connect(CABLE_PID);
    const zep_report expected = report_bytes(
        "00 00 2B 03 00"
        " 01 02"
        " 01 90 FF 00 00"
        " 03 20 00 FF 00"
        " 06 40 00 00 FF"
        " 0C 80 FF FF 00"
        " 19 00 00 FF FF"
        " 32 00 FF 00 FF"
        " 65 90 12 34 56",
        23);
    // All seven levels are encoded, although the record's count is only 2.
    EXPECT_EQ(hex(write_request(sample())), hex(expected));
}

TEST_F(DpiColor, CurrentLevelGoesBeforeTheCount) {
    connect(CABLE_PID);
    struct_zep_dpi_color levels = sample();
    levels.level_count = 7;
    levels.cur_level = 3;
    const zep_report request = write_request(levels);
    // Byte 5 carries cur_level and byte 6 carries level_count, which is the reverse of the
    // struct's field order.
    EXPECT_EQ(request[5], 3);
    EXPECT_EQ(request[6], 7);
}

// On the receiver the target byte is 01, and the read command is 0x83, which is the write command
// 0x03 with 0x80 set. No data follows, although the record passed in is full.
TEST_F(DpiColor, ReadRequestOnTheReceiverCarriesNoData) {
    connect(RECEIVER_PID);
    struct_zep_dpi_color levels = sample();
    ASSERT_TRUE(zep_set_get_dpis_colors(true, &levels));
    EXPECT_EQ(hex(only_request()), hex(report_bytes("00 00 2B 83 01", 60)));
}

// One level's five bytes: DPI big-endian, then red, green, blue; only the
// widths of the wire survive.
struct LevelBytes {
    // The DPI placed in the record; it may exceed 16 bits or be negative.
    std::int32_t dpi;
    std::uint32_t color;
    // The five bytes expected at this level's place in the write request. They are also fed back
    // as the answer.
    std::array<std::uint8_t, 5> sent;
    // The colour expected after decoding those bytes, with the top byte always FF.
    std::uint32_t read_back;
};

// Prints only the DPI, so gtest has a short label for a failing parameter.
std::ostream& operator<<(std::ostream& out, const LevelBytes& level) {
    return out << level.dpi;
}

// Each LevelBytes case is paired with every level index from 0 to 6.
class DpiLevel : public DpiColor, public ::testing::WithParamInterface<std::tuple<LevelBytes, int>> {};

TEST_P(DpiLevel, EncodesAndDecodesAtItsPlace) {
    const auto& [level, k] = GetParam();
    // Levels start after the five header bytes and the two count bytes, so level k starts at 7 +
    // 5k: level 0 at 7, level 6 at 37.
    const auto at = static_cast<std::size_t>(7 + 5 * k);
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);

    struct_zep_dpi_color levels = sample();
    levels.dpi[static_cast<std::size_t>(k)] = level.dpi;
    levels.color[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(level.color);
    const zep_report request = write_request(levels);
    for (std::size_t i = 0; i < level.sent.size(); ++i)
        EXPECT_EQ(request[at + i], level.sent[i]) << "byte " << at + i;

    // The mouse answers a read with the same five bytes at the same offset, so one case checks
    // both encoding and decoding.
    answer_with(mouse, at, {level.sent[0], level.sent[1], level.sent[2], level.sent[3], level.sent[4]});
    struct_zep_dpi_color read{};
    ASSERT_TRUE(zep_set_get_dpis_colors(true, &read));
    // Only 16 bits come back. 0x11170 returns 0x1170, and -1 returns 0xFFFF = 65535.
    EXPECT_EQ(read.dpi[static_cast<std::size_t>(k)], level.dpi & 0xFFFF);
    EXPECT_EQ(static_cast<std::uint32_t>(read.color[static_cast<std::size_t>(k)]), level.read_back);
}

// Cases: a zero colour still reads back opaque, and 1600 with only FF in the top byte sends three
// zero colour bytes. 50 shows the 0x80 top byte dropped, 65535 is the 16-bit limit, and 0x11170
// and -1 show DPI truncation.
INSTANTIATE_TEST_SUITE_P(
    Values, DpiLevel,
    ::testing::Combine(
        ::testing::Values(LevelBytes{26000, 0x00000000, {0x65, 0x90, 0, 0, 0}, 0xFF000000},
                          LevelBytes{1600, 0xFF000000, {0x06, 0x40, 0, 0, 0}, 0xFF000000},
                          LevelBytes{50, 0x80123456, {0x00, 0x32, 0x12, 0x34, 0x56}, 0xFF123456},
                          LevelBytes{65535, 0x00FFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
                          LevelBytes{0x11170, 0xFFABCDEF, {0x11, 0x70, 0xAB, 0xCD, 0xEF}, 0xFFABCDEF},
                          LevelBytes{-1, 0x01020304, {0xFF, 0xFF, 0x02, 0x03, 0x04}, 0xFF020304}),
        ::testing::Range(0, 7)),
    [](const auto& info) {
        return "dpi_" + case_names::number(std::get<0>(info.param).dpi) + "_colour_" +
               case_names::hex(std::get<0>(info.param).color, 8) + "_level_" +
               std::to_string(std::get<1>(info.param) + 1);
    });

// The mouse's settings supply every field, so a read must replace each value of the sample record.
// Each colour comes back with top byte FF.
TEST_F(DpiColor, ReadDecodesEveryFieldAndForcesAlpha) {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.cur_level = 5;
    settings.level_count = 6;
    settings.dpi = {100, 200, 300, 400, 500, 600, 700};
    settings.colour = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112, 0x131415};
    connect(CABLE_PID, settings);

    struct_zep_dpi_color levels = sample();
    ASSERT_TRUE(zep_set_get_dpis_colors(true, &levels));
    EXPECT_EQ(levels.cur_level, 5);
    EXPECT_EQ(levels.level_count, 6);
    for (std::size_t k = 0; k < ZEP_DPI_LEVELS; ++k) {
        EXPECT_EQ(levels.dpi[k], settings.dpi[k]) << "level " << k + 1;
        EXPECT_EQ(static_cast<std::uint32_t>(levels.color[k]), 0xFF000000u | settings.colour[k])
            << "level " << k + 1;
    }
}

// The answer puts zero in bytes 5 and 6. The read still succeeds and stores both zeros with no
// lower bound applied.
TEST_F(DpiColor, CountAndLevelOfZeroAreStoredAsReported) {
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    answer_with(mouse, 5, {0, 0});
    struct_zep_dpi_color levels = sample();
    EXPECT_TRUE(zep_set_get_dpis_colors(true, &levels));
    EXPECT_EQ(levels.cur_level, 0);
    EXPECT_EQ(levels.level_count, 0);
}

// Only the low byte of each value is sent: 0x103 becomes 03.
TEST_F(DpiColor, CountAndLevelTakeTheirLowEightBits) {
    connect(CABLE_PID);
    struct_zep_dpi_color levels = sample();
    levels.cur_level = 0x103;
    levels.level_count = -249;  // 0x...07
    const zep_report request = write_request(levels);
    EXPECT_EQ(request[5], 0x03);
    EXPECT_EQ(request[6], 0x07);
}

// Every answer data byte becomes 0x55, yet a successful write leaves the record exactly as
// sample(). A DPI write does not copy the answer back.
TEST_F(DpiColor, SuccessfulWriteLeavesTheRecordWhateverTheAnswer) {
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    virtual_mouse::faults(mouse).tamper = [](std::uint8_t, virtual_mouse::Report& answer) {
        std::fill(answer.begin() + ZEP_OFFSET_DATA, answer.end(), std::uint8_t{0x55});
    };
    struct_zep_dpi_color levels = sample();
    EXPECT_TRUE(zep_set_get_dpis_colors(false, &levels));
    EXPECT_TRUE(same_record(levels, sample()));
}

// A bad status makes the read return false before any field is written.
TEST_F(DpiColor, FailedReadLeavesEveryField) {
    const virtual_mouse::DeviceId mouse = connect(CABLE_PID);
    virtual_mouse::faults(mouse).bad_status = 1;
    struct_zep_dpi_color levels = sample();
    EXPECT_FALSE(zep_set_get_dpis_colors(true, &levels));
    EXPECT_TRUE(same_record(levels, sample()));
}

// The round trip on the receiver returns all seven levels, not just the two counted. Every colour
// comes back with FF in its top byte.
TEST_F(DpiColor, WriteThenReadGivesTheRecordWithOpaqueColours) {
    connect(RECEIVER_PID);
    struct_zep_dpi_color written = sample();
    ASSERT_TRUE(zep_set_get_dpis_colors(false, &written));
    struct_zep_dpi_color read{};
    ASSERT_TRUE(zep_set_get_dpis_colors(true, &read));

    struct_zep_dpi_color expected = sample();
    for (auto& color : expected.color)
        color = static_cast<std::int32_t>(static_cast<std::uint32_t>(color) | 0xFF000000u);
    EXPECT_TRUE(same_record(read, expected));
}

}  // namespace
}  // namespace device_test
