// A fixture for device-layer tests: an empty virtual bus, a pause that is
// recorded instead of slept, and helpers to plug a mouse, shape its answers
// and read the requests it was sent.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "private_lock_folder.h"
#include "virtual_mouse.h"
#include "zep.h"

namespace device_test {

inline constexpr std::uint16_t CABLE_PID = 0x0022;     // model 0 on the cable
inline constexpr std::uint16_t RECEIVER_PID = 0x0021;  // model 0 through its receiver

// Each pause zep_send_cmd asked for, with the number of log entries at that
// moment. Fixed storage, so recording allocates nothing.
struct RecordedPause {
    int milliseconds;
    std::size_t log_size;
};

struct PauseRecord {
    std::array<RecordedPause, 32> pauses{};
    std::size_t count = 0;
};

inline PauseRecord& pause_record() {
    static PauseRecord record;
    return record;
}

inline void record_pause(int milliseconds) {
    PauseRecord& record = pause_record();
    if (record.count < record.pauses.size())
        record.pauses[record.count] = {milliseconds, virtual_mouse::log().size()};
    ++record.count;
}

// A full report from its leading bytes in hex and the number of zero bytes
// that follow them; the two must add up to 65.
inline zep_report report_bytes(std::string_view hex, std::size_t zeros_after) {
    zep_report report{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        const std::string pair(hex.substr(i, 2));
        if (count < report.size()) report[count] = static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16));
        ++count;
        i += 2;
    }
    EXPECT_EQ(count + zeros_after, ZEP_REPORT_SIZE) << "malformed expectation: " << hex;
    return report;
}

inline std::string hex(const zep_report& report) {
    std::string text;
    constexpr std::string_view digits = "0123456789ABCDEF";
    for (std::uint8_t byte : report) {
        if (!text.empty()) text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

// Records are plain int32 fields without padding, so equal bytes mean every
// field is equal.
template <typename Record>
bool same_record(const Record& a, const Record& b) {
    static_assert(std::has_unique_object_representations_v<Record>);
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::use_private_lock_folder();
        // Handles of the previous test's bus are gone with it.
        zep_Handle = nullptr;
        is_wireless = false;
        virtual_mouse::reset();
        pause_record() = {};
        previous_pause_ = zep_set_pause(record_pause);
    }

    void TearDown() override {
        zep_exit();
        zep_set_pause(previous_pause_);
        for (const auto& error : virtual_mouse::protocol_errors())
            ADD_FAILURE() << "protocol error: " << error.reason << " in " << hex(error.request);
    }

    // Plugs one mouse, opens it through discovery and starts a clean log.
    virtual_mouse::DeviceId connect(std::uint16_t product_id,
                                    virtual_mouse::Settings settings = virtual_mouse::factory_settings(),
                                    virtual_mouse::PathStyle style = virtual_mouse::NATIVE_PATHS) {
        const virtual_mouse::DeviceId device =
            virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, product_id, std::move(settings), style);
        const auto found = zep_init();
        EXPECT_EQ(found->status, 0) << "the mouse did not open";
        virtual_mouse::clear_log();
        pause_record() = {};
        return device;
    }

    // Answers carry these bytes from `offset` on, whatever the mouse holds.
    static void answer_with(virtual_mouse::DeviceId device, std::size_t offset,
                            std::initializer_list<std::uint8_t> bytes) {
        const std::vector<std::uint8_t> data(bytes);
        virtual_mouse::faults(device).tamper = [offset, data](std::uint8_t, virtual_mouse::Report& answer) {
            std::copy(data.begin(), data.end(), answer.begin() + static_cast<std::ptrdiff_t>(offset));
        };
    }

    static std::size_t count_of(virtual_mouse::LogEntry::Kind kind) {
        std::size_t count = 0;
        for (const auto& entry : virtual_mouse::log()) count += entry.kind == kind ? 1 : 0;
        return count;
    }
    static std::size_t sends() { return count_of(virtual_mouse::LogEntry::Kind::send); }
    static std::size_t fetches() { return count_of(virtual_mouse::LogEntry::Kind::fetch); }
    static std::size_t pauses() { return pause_record().count; }

    // The one request sent since the log was cleared.
    static zep_report only_request() {
        const auto requests = virtual_mouse::sent();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? zep_report{} : requests.back();
    }

private:
    zep_pause_fn previous_pause_ = nullptr;
};

}  // namespace device_test
