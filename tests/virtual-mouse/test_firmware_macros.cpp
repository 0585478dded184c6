// The macro table: creating takes free space, deleting returns it, the list
// announces every macro but carries at most nine.
#include "bus_fixture.h"
#include "case_names.h"

namespace {

// Each test gets one cable mouse whose stored macro space starts at 4096 bytes, so every space
// figure below is counted from 4096.
class FirmwareMacros : public BusTest {
public:
    void SetUp() override {
        BusTest::SetUp();
        vm::Settings stored = vm::factory_settings();
        stored.macro_space = 4096;
        device = vm::plug(vm::ZEP_VENDOR, CABLE, stored);
        handle = open(device);
    }

    // Packs the id big-endian into bytes 5–6 and the length big-endian into bytes 7–10;
    // create(0x0102, 0x0300) sends 01 02 00 00 03 00 there. Only the answer is returned, so
    // callers that ignore it still change the table.
    vm::Report create(std::uint16_t id, std::uint32_t length) {
        return exchange(handle,
                        report({0, 0, 0x06, 0x0B, 0, static_cast<std::uint8_t>(id >> 8),
                                static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(length >> 24),
                                static_cast<std::uint8_t>(length >> 16),
                                static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)}))
            .answer;
    }

    // Uses the same big-endian id at bytes 5–6 as create, with no length after it.
    vm::Report remove(std::uint16_t id) {
        return exchange(handle, report({0, 0, 0x02, 0x0C, 0, static_cast<std::uint8_t>(id >> 8),
                                        static_cast<std::uint8_t>(id)}))
            .answer;
    }

    // Neither read carries anything past the target byte at offset 4. The tests below pin down the
    // layouts of their answers.
    vm::Report space() { return exchange(handle, report({0, 0, 0x08, 0x8A, 0})).answer; }
    vm::Report list() { return exchange(handle, report({0, 0, 0x08, 0x8E, 0})).answer; }

    vm::DeviceId device = -1;
    hid_device* handle = nullptr;
};

TEST_F(FirmwareMacros, CreateTakesSpaceAndAnswersWhatItWasSent) {
    // 0x0300 is 768 bytes, so free space drops to 4096 − 768 = 3328 = 0x0D00. The space answer
    // gives used bytes at 5–8 (00 00 03 00), then free bytes at 9–12 (00 00 0D 00). The create
    // answer is the request with only byte 1 changed.
    const vm::Report answer = create(0x0102, 0x0300);

    EXPECT_EQ(hex(answer), hex(report({0, 0xA1, 0x06, 0x0B, 0, 0x01, 0x02, 0x00, 0x00, 0x03, 0x00})));
    EXPECT_EQ(vm::settings(device).macros, (std::vector<vm::Macro>{{0x0102, 0x0300}}));
    EXPECT_EQ(vm::settings(device).macro_space, 4096u - 0x0300);
    EXPECT_EQ(hex(space()), hex(report({0, 0xA1, 0x08, 0x8A, 0, 0, 0, 0x03, 0x00, 0, 0, 0x0D, 0x00})));
}

TEST_F(FirmwareMacros, DeleteReturnsTheSpace) {
    // Taking 1000 + 96 leaves 3000 free. Deleting id 1 gives its 1000 back, for 4000, and leaves
    // id 2 untouched.
    create(1, 1000);
    create(2, 96);

    EXPECT_EQ(remove(1)[1], vm::STATUS_ACCEPTED);
    EXPECT_EQ(vm::settings(device).macros, (std::vector<vm::Macro>{{2, 96}}));
    EXPECT_EQ(vm::settings(device).macro_space, 4000u);
}

TEST_F(FirmwareMacros, MacroFillingTheFreeSpaceExactlyFits) {
    // A length equal to the free space is accepted and leaves zero. The 4097 refusal among the
    // cases below is the other side of this edge.
    EXPECT_EQ(create(9, 4096)[1], vm::STATUS_ACCEPTED);
    EXPECT_EQ(vm::settings(device).macro_space, 0u);
}

// prepare runs before the settings are captured, so whatever it creates counts as part of the
// "before" state. request is the one call expected to be refused.
struct Refusal {
    const char* name;
    void (*prepare)(FirmwareMacros&);
    vm::Report (*request)(FirmwareMacros&);
};

class FirmwareMacroRefusals : public FirmwareMacros, public ::testing::WithParamInterface<Refusal> {};

// A well-formed request the mouse cannot carry out is turned down without
// being a protocol error, and the table stays as it was.
TEST_P(FirmwareMacroRefusals, AnswersFailureAndKeepsTheTable) {
    GetParam().prepare(*this);
    const vm::Settings before = vm::settings(device);

    // Byte 1 of every answer carries the status.
    EXPECT_EQ(GetParam().request(*this)[1], vm::STATUS_REJECTED);
    EXPECT_EQ(vm::settings(device), before);
    EXPECT_TRUE(vm::protocol_errors().empty());
}

const Refusal REFUSALS[] = {
    {"CreateOfAnIdInUse", [](FirmwareMacros& t) { t.create(5, 10); },
     [](FirmwareMacros& t) { return t.create(5, 20); }},
    {"CreateLargerThanTheFreeSpace", [](FirmwareMacros&) {},
     [](FirmwareMacros& t) { return t.create(5, 4097); }},
    {"CreateIntoAFullTable",
     [](FirmwareMacros& t) {
         // 255 one-byte macros use only 255 of the 4096 bytes, so the refusal of the next create
         // can only come from the number of entries, not from space.
         for (std::uint16_t id = 1; id <= 255; ++id) t.create(id, 1);
     },
     [](FirmwareMacros& t) { return t.create(300, 1); }},
    {"DeleteOfAnUnknownId", [](FirmwareMacros& t) { t.create(5, 10); },
     [](FirmwareMacros& t) { return t.remove(6); }},
};

INSTANTIATE_TEST_SUITE_P(Macros, FirmwareMacroRefusals, ::testing::ValuesIn(REFUSALS), case_names::ByName{});

TEST_F(FirmwareMacros, ListOfMoreThanNineAnnouncesAllButCarriesNine) {
    // Lengths are id × 16, 1248 bytes in all, so space never runs out here.
    for (std::uint16_t id = 1; id <= 12; ++id) create(id, id * 16u);

    const vm::Report answer = list();

    // The count sits at byte 5, followed by 6-byte entries (2-byte id, 4-byte length, both
    // big-endian) from byte 6. Nine entries end at byte 59, and bytes 60–64 of the 65-byte report
    // can't hold a tenth. So those bytes stay zero while the count still says 12.
    EXPECT_EQ(answer[5], 12);
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const std::size_t at = 6 + 6 * i;
        EXPECT_EQ(answer[at] << 8 | answer[at + 1], static_cast<int>(i + 1));
        EXPECT_EQ(answer[at + 2] << 24 | answer[at + 3] << 16 | answer[at + 4] << 8 | answer[at + 5],
                  static_cast<int>((i + 1) * 16));
    }
    for (std::size_t at = 60; at < 65; ++at) EXPECT_EQ(answer[at], 0) << "byte " << at;
}

TEST_F(FirmwareMacros, ListCountsTheTableAfterDeletes) {
    create(1, 16);
    create(2, 256);
    create(3, 8);
    remove(2);

    // With id 2 removed the count is 2, and the remaining entries keep their order: id 1 with
    // length 0x10, then id 3 with 0x08.
    EXPECT_EQ(
        hex(list()),
        hex(report({0, 0xA1, 0x08, 0x8E, 0, 0x02, 0x00, 0x01, 0, 0, 0, 0x10, 0x00, 0x03, 0, 0, 0, 0x08})));
}

TEST_F(FirmwareMacros, ResetEmptiesTheTableAndRestoresTheSpace) {
    create(1, 1000);
    // This is the same reset request the settings tests use, with target byte 0 for the cable.
    exchange(handle, report({0, 0, 0x01, 0x09, 0, 0x01}));

    EXPECT_TRUE(vm::settings(device).macros.empty());
    EXPECT_EQ(vm::settings(device).macro_space, vm::factory_settings().macro_space);
}

}  // namespace
