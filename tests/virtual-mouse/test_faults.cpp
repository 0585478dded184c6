// Injected faults: each shows exactly as often as it was armed, on its own
// device only, and looks to the caller as the real failure would.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "bus_fixture.h"
#include "case_names.h"

namespace {

// A read of code 0x02 with the 0x80 read flag and target byte 0; the healthy answer is status 0xA1
// with the polling rate in byte 5.
const vm::Report POLLING_READ = report({0, 0, 0x02, 0x82, 0});
// The write form, 0x02 without the read flag, setting the rate to 8 through byte 5.
const vm::Report POLLING_WRITE = report({0, 0, 0x02, 0x02, 0, 0x08});

class Faults : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        // Every test here starts with one cable mouse and a handle from open(device), which
        // reaches interface 2 as HiddenCommandInterface checks.
        device = vm::plug(vm::ZEP_VENDOR, CABLE);
        handle = open(device);
    }

    vm::DeviceId device = -1;
    hid_device* handle = nullptr;
};

// ---- Faults that wear off ----------------------------------------------------

struct Countdown {
    const char* name;
    // arm sets the fault's counter to the given number; shows tells from one exchange whether the
    // fault appeared.
    void (*arm)(vm::Faults&, int times);
    bool (*shows)(const Exchange&);
};

class CountdownFaults : public Faults, public ::testing::WithParamInterface<Countdown> {};

TEST_P(CountdownFaults, ShowOnTheArmedNumberOfExchangesThenWearOff) {
    // Armed for two exchanges. The bystander's exchange in between, addressed with target byte 1,
    // neither shows the fault nor spends a count, and the third exchange on the handle is whole:
    // 65 bytes each way and the normal answer.
    GetParam().arm(vm::faults(device), 2);
    const vm::DeviceId bystander = vm::plug(vm::ZEP_VENDOR, RECEIVER);

    EXPECT_TRUE(GetParam().shows(exchange(handle, POLLING_READ)));
    EXPECT_FALSE(GetParam().shows(exchange(open(bystander), report({0, 0, 0x02, 0x82, 1}))));
    EXPECT_TRUE(GetParam().shows(exchange(handle, POLLING_READ)));

    const Exchange healthy = exchange(handle, POLLING_READ);
    EXPECT_FALSE(GetParam().shows(healthy));
    EXPECT_EQ(healthy.sent, 65);
    EXPECT_EQ(healthy.fetched, 65);
    EXPECT_EQ(hex(healthy.answer), hex(report({0, 0xA1, 0x02, 0x82, 0, 0x01})));
}

// Each shows fails on a healthy exchange: BadStatus wants status 0 with a full 65-byte fetch,
// ShortAnswers a fetch of 8, and Echoes the request with only byte 1 set to 0xA1, which differs
// from the healthy answer because byte 5 stays 0 instead of 1.
const Countdown COUNTDOWNS[] = {
    {"SendsFail", [](vm::Faults& f, int n) { f.sends_fail = n; },
     [](const Exchange& e) { return e.sent == -1; }},
    {"FetchesFail", [](vm::Faults& f, int n) { f.fetches_fail = n; },
     [](const Exchange& e) { return e.fetched == -1; }},
    {"BadStatus",
     [](vm::Faults& f, int n) {
         f.bad_status = n;
         f.status_byte = 0x00;
     },
     [](const Exchange& e) { return e.fetched == 65 && e.answer[1] == 0x00; }},
    {"ShortAnswers",
     [](vm::Faults& f, int n) {
         f.short_answers = n;
         f.short_length = 8;
     },
     [](const Exchange& e) { return e.fetched == 8; }},
    {"Echoes", [](vm::Faults& f, int n) { f.echoes = n; },
     [](const Exchange& e) { return e.answer == with(POLLING_READ, 1, {0xA1}); }},
};

INSTANTIATE_TEST_SUITE_P(Faults, CountdownFaults, ::testing::ValuesIn(COUNTDOWNS), case_names::ByName{});

// ---- What each fault looks like ------------------------------------------------

TEST_F(Faults, FailedSendNeverReachesTheFirmware) {
    // The failed send leaves polling at the factory 1 and nothing in sent(), yet the log records
    // one entry with result -1 and the report as sent.
    vm::faults(device).sends_fail = 1;

    EXPECT_EQ(hid_send_feature_report(handle, POLLING_WRITE.data(), POLLING_WRITE.size()), -1);

    EXPECT_EQ(vm::settings(device).polling, 1);
    EXPECT_TRUE(vm::sent().empty());
    ASSERT_EQ(vm::log().size(), 1u);
    EXPECT_EQ(vm::log()[0].result, -1);
    EXPECT_EQ(hex(vm::log()[0].report), hex(POLLING_WRITE));
}

TEST_F(Faults, FailedFetchLeavesTheBufferAsItWasButTheWriteTookEffect) {
    vm::faults(device).fetches_fail = 1;

    // The third argument pre-fills the answer buffer with 0xEE; a failed fetch leaves all but byte
    // 0, the report id, as filled, while the write itself still set polling to 8.
    const Exchange result = exchange(handle, POLLING_WRITE, 0xEE);

    EXPECT_EQ(result.fetched, -1);
    vm::Report untouched{};
    untouched.fill(0xEE);
    untouched[0] = 0;
    EXPECT_EQ(hex(result.answer), hex(untouched));
    EXPECT_EQ(vm::settings(device).polling, 8);
}

class BadStatus : public Faults, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(BadStatus, ReplacesOnlyTheStatusByte) {
    // Only byte 1 is replaced: the data byte still shows the polling of 4 set here and the fetch
    // keeps all 65 bytes.
    vm::faults(device).bad_status = 1;
    vm::faults(device).status_byte = GetParam();
    vm::settings(device).polling = 4;

    const Exchange result = exchange(handle, POLLING_READ);

    EXPECT_EQ(result.fetched, 65);
    EXPECT_EQ(hex(result.answer), hex(report({0, GetParam(), 0x02, 0x82, 0, 0x04})));
}

INSTANTIATE_TEST_SUITE_P(StatusBytes, BadStatus, ::testing::Values(0x00, 0x01, 0xA0, 0xA2, 0xFF),
                         [](const auto& info) { return "status_" + case_names::hex(info.param); });

class ShortAnswer : public Faults, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ShortAnswer, DeliversOnlyItsBytesAndLeavesTheRestToTheCaller) {
    const std::size_t length = GetParam();
    vm::faults(device).short_answers = 1;
    vm::faults(device).short_length = length;
    vm::settings(device).polling = 4;
    const vm::Report full = report({0, 0xA1, 0x02, 0x82, 0, 0x04});

    const Exchange result = exchange(handle, POLLING_READ, 0xEE);

    // Bytes below length come from the full answer and the rest keep the 0xEE fill. With length 5,
    // bytes 1 to 4 hold A1 02 82 00 and byte 5, the polling value, stays 0xEE; length 6 is the
    // first to deliver it, and 0 delivers nothing. The log keeps the cut answer padded with zeros.
    EXPECT_EQ(result.fetched, static_cast<int>(length));
    for (std::size_t at = 1; at < 65; ++at) {
        SCOPED_TRACE(at);
        EXPECT_EQ(result.answer[at], at < length ? full[at] : 0xEE);
    }
    vm::Report logged{};
    std::copy_n(full.begin(), length, logged.begin());
    EXPECT_EQ(hex(vm::log().back().report), hex(logged));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShortAnswer, ::testing::Values(0u, 2u, 5u, 6u, 64u),
                         [](const auto& info) { return std::to_string(info.param) + "_bytes"; });

// ---- A mouse that answers other values than it was sent ----------------------

TEST_F(Faults, ClampingMouseAnswersAndKeepsTheClampedValue) {
    // The hook gets the request code and may rewrite the answer, and the firmware keeps what the
    // answer then says: dpi[0] becomes 20000 and a read-back gives 20000, while level 2 keeps
    // 1600.
    vm::faults(device).tamper = [](std::uint8_t, vm::Report& answer) {
        vm::firmware::clamp_dpi(answer, 20000);
    };
    // Level 1 at 26000, level 2 at 1600; the rest 0.
    const vm::Report write = report({0, 0, 0x2B, 0x03, 0, 1, 2, 0x65, 0x90, 0x12, 0x34, 0x56, 0x06, 0x40});

    const vm::Report answer = exchange(handle, write).answer;

    // The expected answer is the write with status 0xA1 and bytes 7 and 8 rewritten to 0x4E20,
    // 20000.
    EXPECT_EQ(hex(answer), hex(with(with(write, 1, {0xA1}), 7, {0x4E, 0x20})));
    EXPECT_EQ(vm::settings(device).dpi[0], 20000);
    EXPECT_EQ(vm::settings(device).dpi[1], 1600);
    const vm::Report read = exchange(handle, report({0, 0, 0x2B, 0x83, 0})).answer;
    EXPECT_EQ(read[7] << 8 | read[8], 20000);
}

TEST_F(Faults, TamperingChangesWhatTheFirmwareKeeps) {
    vm::faults(device).tamper = [](std::uint8_t code, vm::Report& answer) {
        if (code == code::led) answer[6] = 1;  // this LED only knows "static"
    };

    // The request asks for effect 2 in byte 6; the tampered answer and the stored led_effect both
    // say 1.
    EXPECT_EQ(hex(exchange(handle, report({0, 0, 0x05, 0x08, 0, 0x01, 0x02})).answer),
              hex(report({0, 0xA1, 0x05, 0x08, 0, 0x01, 0x01})));
    EXPECT_EQ(vm::settings(device).led_effect, 1);
}

TEST_F(Faults, TamperSeesTheCodeWithoutReadFlagAndOnlyAcceptedAnswers) {
    std::vector<std::uint8_t> codes;
    vm::faults(device).tamper = [&codes](std::uint8_t code, vm::Report&) { codes.push_back(code); };

    exchange(handle, report({0, 0, 0x05, 0x88, 0}));
    exchange(handle, report({0, 0, 0x05, 0x08, 0, 1, 2}));
    exchange(handle, report({0, 0, 0x05, 0x88, 1}));  // wrong target: turned down

    // Codes reach the hook without the 0x80 read flag, so 0x88 arrives as 0x08; the turned-down
    // third request never reaches it, leaving two codes.
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{0x08, 0x08}));
}

TEST_F(Faults, EchoedAnswerRepeatsTheRequestButTheWriteTookEffect) {
    vm::faults(device).echoes = 1;

    const Exchange result = exchange(handle, POLLING_WRITE);

    // An echo still counts as a full 65-byte fetch and the write still applied, so the length
    // alone does not tell it from a real answer.
    EXPECT_EQ(result.fetched, 65);
    EXPECT_EQ(hex(result.answer), hex(with(POLLING_WRITE, 1, {0xA1})));
    EXPECT_EQ(vm::settings(device).polling, 8);
}

// ---- A mouse that goes away ------------------------------------------------------

class UnplugAfter : public Faults, public ::testing::WithParamInterface<int> {};

TEST_P(UnplugAfter, CompletesThatManyExchangesThenIsGone) {
    const int exchanges = GetParam();
    // After the given number of successful exchanges the device is unplugged, with 0 at once when
    // the fault is set. Afterwards the old handle fails both halves, nothing is listed and its
    // path no longer opens.
    vm::faults(device).unplug_after = exchanges;
    const std::string path = vm::path_of(device, 2);

    for (int i = 0; i < exchanges; ++i) EXPECT_EQ(exchange(handle, POLLING_READ).answer[1], 0xA1) << i;

    EXPECT_FALSE(vm::plugged(device));
    const Exchange after = exchange(handle, POLLING_READ);
    EXPECT_EQ(after.sent, -1);
    EXPECT_EQ(after.fetched, -1);
    EXPECT_EQ(hid_enumerate(0, 0), nullptr);
    EXPECT_EQ(hid_open_path(path.c_str()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Exchanges, UnplugAfter, ::testing::Values(0, 1, 3), [](const auto& info) {
    return "after_" + std::to_string(info.param) + "_exchanges";
});

TEST_F(Faults, UnplugBetweenSendAndFetchFailsTheFetch) {
    hid_send_feature_report(handle, POLLING_READ.data(), POLLING_READ.size());
    vm::unplug(device);

    vm::Report answer{};
    // The request sent before the unplug gets no answer, and the device stays unplugged after the
    // failed fetch.
    EXPECT_EQ(hid_get_feature_report(handle, answer.data(), answer.size()), -1);
    EXPECT_FALSE(vm::plugged(device));
}

TEST_F(Faults, FailedExchangesDoNotCountTowardsUnplugging) {
    vm::faults(device).unplug_after = 1;
    vm::faults(device).fetches_fail = 1;

    // The first exchange fails its fetch and so does not spend the unplug count of 1; the second
    // succeeds and unplugs.
    EXPECT_EQ(exchange(handle, POLLING_READ).fetched, -1);
    EXPECT_TRUE(vm::plugged(device));
    EXPECT_EQ(exchange(handle, POLLING_READ).fetched, 65);
    EXPECT_FALSE(vm::plugged(device));
}

TEST_F(Faults, ReplugBringsTheDeviceBackButNotItsOldHandles) {
    const std::string path = vm::path_of(device, 2);
    vm::settings(device).polling = 4;
    vm::unplug(device);
    vm::replug(device);

    // Replug restores the device with its settings, polling 4 still read in byte 5, but the handle
    // opened before the unplug stays dead; only a new open of the same path works.
    EXPECT_TRUE(vm::plugged(device));
    EXPECT_EQ(exchange(handle, POLLING_READ).sent, -1);
    hid_device* again = hid_open_path(path.c_str());
    ASSERT_NE(again, nullptr);
    const Exchange fresh = exchange(again, POLLING_READ);
    EXPECT_EQ(fresh.fetched, 65);
    EXPECT_EQ(fresh.answer[5], 4);
}

TEST_F(Faults, ReplugClearsTheUnplugCountdown) {
    vm::faults(device).unplug_after = 0;
    // unplug_after 0 unplugs as soon as it is set; replug puts it back to -1, the disarmed value.
    EXPECT_FALSE(vm::plugged(device));
    vm::replug(device);
    EXPECT_TRUE(vm::plugged(device));
    EXPECT_EQ(vm::faults(device).unplug_after, -1);
}

// ---- Opening and starting ----------------------------------------------------------

TEST_F(BusTest, OpenFailsOnlyOnTheFaultyDevice) {
    const vm::DeviceId faulty = vm::plug(vm::ZEP_VENDOR, CABLE);
    const vm::DeviceId healthy = vm::plug(vm::ZEP_VENDOR, RECEIVER);
    vm::faults(faulty).open_fails = true;

    // open_fails covers all three interfaces, and failed opens count in neither opens nor
    // open_handles.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(open(faulty, i), nullptr) << i;
    EXPECT_EQ(vm::counters().opens, 0);
    EXPECT_NE(open(healthy), nullptr);
    EXPECT_EQ(vm::counters().opens, 1);
    EXPECT_EQ(vm::counters().open_handles, 1);
}

// A failed open says why as hidraw does: errno, and hid_error(NULL) naming
// the path and the reason until the next open.
struct RefusedOpen {
    const char* name;
    void (*arm)(vm::Faults&);
    int error_number;
};

class RefusedOpens : public BusTest, public ::testing::WithParamInterface<RefusedOpen> {};

TEST_P(RefusedOpens, SetErrnoAndTheGlobalErrorUntilTheNextOpen) {
    const vm::DeviceId refused = vm::plug(vm::ZEP_VENDOR, CABLE);
    const vm::DeviceId healthy = vm::plug(vm::ZEP_VENDOR, RECEIVER);
    // A null arm means no fault: the case opens a hidraw path no device has and expects ENOENT.
    if (GetParam().arm != nullptr) GetParam().arm(vm::faults(refused));
    const std::string path = GetParam().arm != nullptr ? vm::path_of(refused, 2) : "/dev/hidraw99";
    // The global error reads Success before any failed open; after the refusal it names the path
    // and strerror of the errno, and the next successful open resets it, while a handle's own
    // error is another text.
    EXPECT_EQ(std::wstring(hid_error(nullptr)), L"Success");

    errno = 0;
    EXPECT_EQ(hid_open_path(path.c_str()), nullptr);
    EXPECT_EQ(errno, GetParam().error_number);
    const std::string expected =
        "Failed to open a device with path '" + path + "': " + std::strerror(GetParam().error_number);
    EXPECT_EQ(std::wstring(hid_error(nullptr)), std::wstring(expected.begin(), expected.end()));
    EXPECT_EQ(vm::counters().opens, 0);
    EXPECT_EQ(vm::counters().open_handles, 0);

    hid_device* handle = open(healthy);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(std::wstring(hid_error(nullptr)), L"Success");
    EXPECT_NE(std::wstring(hid_error(handle)), L"Success") << "a device's own error is another text";
}

// With both faults set, open_denied wins and errno is EACCES; open_fails alone gives EIO.
const RefusedOpen REFUSED_OPENS[] = {
    {"Denied", [](vm::Faults& f) { f.open_denied = true; }, EACCES},
    {"Fails", [](vm::Faults& f) { f.open_fails = true; }, EIO},
    {"DeniedWinsOverFails",
     [](vm::Faults& f) {
         f.open_fails = true;
         f.open_denied = true;
     },
     EACCES},
    {"UnknownPath", nullptr, ENOENT},
};

INSTANTIATE_TEST_SUITE_P(Faults, RefusedOpens, ::testing::ValuesIn(REFUSED_OPENS), case_names::ByName{});

TEST_F(BusTest, InitFailsWhileSet) {
    // The flag holds until cleared; the failed call counts too, so inits reaches 2.
    vm::set_init_fails(true);
    EXPECT_EQ(hid_init(), -1);
    vm::set_init_fails(false);
    EXPECT_EQ(hid_init(), 0);
    EXPECT_EQ(vm::counters().inits, 2);
}

}  // namespace
