// Reading and writing the mouse one record at a time, and the whole mouse.
#include <cctype>
#include <string>

#include "case_names.h"
#include "core_fixture.h"
#include "mouse_records.h"

namespace core_test {
namespace {

// Settings unlike the factory's in every record.
vm::Settings tuned() {
    // Starts from the factory settings, so only the fields set below differ from what a freshly
    // plugged virtual mouse holds.
    vm::Settings s = vm::factory_settings();
    s.polling = 8;
    s.debounce = 4;
    // These three params are the same bytes the DebounceWriteBack cases expect after a debounce of
    // 4 in the row that is sent.
    s.debounce_params = {0x19, 0x0A, 0x14};
    s.lift_off = 2;
    s.angle = 1;
    s.motion = 1;
    s.led_state = 0;
    s.led_effect = 1;
    s.level_count = 6;
    s.cur_level = 5;
    // dpi and colour are indexed from zero, so index 4 is the fifth level, which is still inside
    // the level count of 6 set above.
    s.dpi[4] = 2500;
    s.colour[4] = 0x123456;
    s.keys[2].func = 17;
    return s;
}

using ReadMouse = CoreTest;

// A single read_mouse on a mouse opened with tuned(). An empty result means no record failed, and
// each tuned field comes back under its own mouse_settings name: colour becomes dpi.color, and
// keys[2].func becomes keys.func[2].
TEST_F(ReadMouse, ReadsEveryRecordOnceInTheLoadOrder) {
    connect(tuned());
    mouse_settings settings;
    EXPECT_TRUE(read_mouse(settings).empty());
    // codes() reads byte 3 of each request logged since connect cleared the log, so this is the
    // order read_mouse asks for records; 0x91 comes between 0x87 and 0x88, not in numeric order.
    EXPECT_EQ(codes(), (std::vector<int>{0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x91, 0x88}));
    EXPECT_EQ(settings.polling, 8);
    EXPECT_EQ(settings.debounce, 4);
    EXPECT_EQ(settings.lift_off, 2);
    EXPECT_EQ(settings.angle, 1);
    EXPECT_EQ(settings.motion, 1);
    EXPECT_EQ(settings.led.state, 0);
    EXPECT_EQ(settings.led.effect, 1);
    EXPECT_EQ(settings.dpi.level_count, 6);
    EXPECT_EQ(settings.dpi.cur_level, 5);
    EXPECT_EQ(settings.dpi.dpi[4], 2500);
    // Only the low 24 bits are compared, so whatever read_mouse leaves in the top byte of a colour
    // cannot fail the check; 0x123456 fills exactly those 24 bits.
    EXPECT_EQ(static_cast<std::uint32_t>(settings.dpi.color[4]) & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(settings.keys.func[2], 17);
}

// The n-th read of the load fails: that record keeps its value, the others are read.
struct failed_read_case {
    const char* name;
    // Counts positions in the load order from zero: 0 spoils the first read, and 7 spoils the
    // eighth and last.
    int reads_before;  // reads that succeed first
    mouse_record record;
};

// Uses the CoreTest fixture for a plugged mouse and takes a failed_read_case as its parameter.
class ReadMouseFailure : public CoreTest, public testing::WithParamInterface<failed_read_case> {};

TEST_P(ReadMouseFailure, NamesTheRecordAndKeepsItsValue) {
    const vm::DeviceId id = connect(tuned());
    mouse_settings settings;
    // 99 is a value tuned() never puts in these fields, so a field that still holds 99 after the
    // load was left alone by read_mouse.
    settings.polling = 99;
    settings.debounce = 99;
    settings.led.effect = 99;
    settings.dpi.level_count = 99;
    settings.keys.func[0] = 99;
    // A snapshot of the sentinels, compared through same_record only for the record whose read
    // fails.
    mouse_settings before = settings;
    // Every read before it succeeds; then one exchange's answer is refused.
    int reads = GetParam().reads_before;
    // The hook sees every answer and reads-- counts down once per exchange. With reads_before 3,
    // the first three answers pass and the fourth has byte 1 cleared.
    vm::faults(id).tamper = [&reads](std::uint8_t, vm::Report& answer) {
        if (reads-- == 0) answer[1] = 0x00;
    };
    // Only the failed record is returned, even though the reads after it succeed.
    EXPECT_EQ(read_mouse(settings), std::vector<mouse_record>{GetParam().record});
    // Eight requests, the whole load, even though one answer was spoiled.
    EXPECT_EQ(vm::sent().size(), 8u) << "the load goes on past the failure";
    EXPECT_TRUE(same_record(GetParam().record, settings, before));
    mouse_settings wanted;
    wanted.polling = 8;
    wanted.debounce = 4;
    // Polling and debounce are checked against tuned() values, but the one that failed is skipped
    // because it must still hold 99.
    for (const mouse_record record : {mouse_record::polling, mouse_record::debounce})
        if (record != GetParam().record) {
            EXPECT_TRUE(same_record(record, settings, wanted));
        }
}

// reads_before is the record's place in the load order of ReadsEveryRecordOnceInTheLoadOrder:
// polling is 0x82 at 0, DPI is 0x83 at 1, debounce is 0x85 at 3, and LED is 0x88 at 7.
INSTANTIATE_TEST_SUITE_P(Core, ReadMouseFailure,
                         testing::Values(failed_read_case{"Polling", 0, mouse_record::polling},
                                         failed_read_case{"Dpi", 1, mouse_record::dpi},
                                         failed_read_case{"Debounce", 3, mouse_record::debounce},
                                         failed_read_case{"Led", 7, mouse_record::led}),
                         case_names::ByName{});

// One write per record: its code, and the mouse holds the record afterwards.
struct write_case {
    const char* name;
    mouse_record record;
    // The command code that byte 3 of the single write request must carry.
    int code;
    // What mouse_record_name must return for the record; the account lines in test_profile_apply
    // use the same words.
    std::string_view person_name;
    void (*change)(mouse_settings&);  // to values the factory mouse does not hold
};

class WriteRecord : public CoreTest, public testing::WithParamInterface<write_case> {};

TEST_P(WriteRecord, OneExchangeAndTheMouseHoldsIt) {
    connect();
    mouse_settings settings;
    // Reading first fills every record with the factory values, so the write differs from the
    // mouse only in what change() touches.
    ASSERT_TRUE(read_mouse(settings).empty());
    const mouse_settings factory = settings;
    GetParam().change(settings);
    // Guards the case itself: if change() left the record at its factory value, the write and the
    // read-back would pass even if nothing were stored.
    ASSERT_FALSE(same_record(GetParam().record, settings, factory));
    // write_record may update settings from the answer, so the values sent are kept in a copy for
    // both checks below.
    const mouse_settings sent = settings;
    // Drops the reads of read_mouse, so codes() below lists only the write.
    vm::clear_log();

    ASSERT_TRUE(write_record(GetParam().record, settings));
    // Exactly one request is sent: write_record sends no read before the write and no separate
    // read-back after it.
    EXPECT_EQ(codes(), std::vector<int>{GetParam().code});
    EXPECT_TRUE(same_record(GetParam().record, settings, sent));
    mouse_settings held;
    // A fresh mouse_settings filled from the mouse shows that the virtual mouse stored the record,
    // not just the local copy.
    ASSERT_TRUE(read_record(GetParam().record, held));
    EXPECT_TRUE(same_record(GetParam().record, held, sent));
    EXPECT_EQ(mouse_record_name(GetParam().record), GetParam().person_name);
}

TEST_P(WriteRecord, AFailedWriteLeavesTheRecordAsItWas) {
    const vm::DeviceId id = connect();
    mouse_settings settings;
    ASSERT_TRUE(read_mouse(settings).empty());
    GetParam().change(settings);
    const mouse_settings before = settings;
    // One failing fetch is enough to fail the single exchange that the write makes.
    vm::faults(id).fetches_fail = 1;
    EXPECT_FALSE(write_record(GetParam().record, settings));
    // After a failure the record in settings is left as it was, so the caller still has the values
    // it tried to send.
    EXPECT_TRUE(same_record(GetParam().record, settings, before));
}

INSTANTIATE_TEST_SUITE_P(Core, WriteRecord,
                         testing::Values(write_case{"Polling", mouse_record::polling, 0x02, "polling rate",
                                                    [](mouse_settings& s) { s.polling = 8; }},
                                         write_case{"Debounce", mouse_record::debounce, 0x05, "debounce time",
                                                    [](mouse_settings& s) { s.debounce = 4; }},
                                         write_case{"LiftOff", mouse_record::lift_off, 0x06,
                                                    "lift-off distance",
                                                    [](mouse_settings& s) { s.lift_off = 2; }},
                                         write_case{"Angle", mouse_record::angle, 0x07, "angle snapping",
                                                    [](mouse_settings& s) { s.angle = 1; }},
                                         write_case{"Motion", mouse_record::motion, 0x11, "motion sync",
                                                    [](mouse_settings& s) { s.motion = 1; }},
                                         write_case{"Led", mouse_record::led, 0x08, "LED",
                                                    [](mouse_settings& s) {
                                                        // State 0 and effect 1, the same LED values that
                                                        // tuned() uses.
                                                        s.led = {0, 1};
                                                    }},
                                         write_case{"Dpi", mouse_record::dpi, 0x03, "DPI levels",
                                                    [](mouse_settings& s) {
                                                        // Count 6 with current level 5 keeps the current
                                                        // level inside the count, so the DPI rule still
                                                        // holds.
                                                        s.dpi.level_count = 6;
                                                        s.dpi.cur_level = 5;
                                                        s.dpi.dpi[4] = 2500;
                                                    }},
                                         write_case{"Keys", mouse_record::keys, 0x04, "button functions",
                                                    [](mouse_settings& s) { s.keys.func[2] = 17; }}),
                         case_names::ByName{});

// copy_record and same_record touch exactly one record.
class RecordValues : public testing::TestWithParam<mouse_record> {};

// Gives a a non-default value in every record, so that each record of a differs from the default
// b.
TEST_P(RecordValues, CopyMakesThatRecordTheSameAndNoOther) {
    mouse_settings a;
    a.polling = 1;
    a.debounce = 2;
    a.lift_off = 1;
    a.angle = 1;
    a.motion = 1;
    a.led = {1, 2};
    a.dpi.level_count = 3;
    // Only one element of dpi.color and one of keys.param2 is set, so same_record must compare
    // these whole arrays for the difference to count.
    a.dpi.color[6] = 5;
    a.keys.param2[5] = 7;
    mouse_settings b;
    // Precondition: before the copy, a and b differ in every record.
    for (const mouse_record record : MOUSE_RECORDS) ASSERT_FALSE(same_record(record, a, b));
    copy_record(GetParam(), a, b);
    // After copying one record, only that record compares equal; every other record still holds
    // a's lone difference.
    for (const mouse_record record : MOUSE_RECORDS)
        EXPECT_EQ(same_record(record, a, b), record == GetParam()) << mouse_record_name(record);
}

INSTANTIATE_TEST_SUITE_P(Core, RecordValues, testing::ValuesIn(MOUSE_RECORDS),
                         [](const testing::TestParamInfo<mouse_record>& info) {
                             // gtest names take only letters, digits and underscores, so a name
                             // like "lift-off distance" becomes "lift_off_distance".
                             std::string name(mouse_record_name(info.param));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace core_test
