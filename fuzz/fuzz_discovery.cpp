// Discovery over any enumeration lists: no entries, thousands, paths missing
// or of any text, any interface numbers and product ids, opens that fail, and
// Refresh (discovery again) with a mouse already open, then the presence
// check over yet another list. Every list is freed, at most one handle is
// open, and a found mouse is the command interface of a listed entry.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz_transport.h"
#include "zep.h"
#include "zep_models.h"

namespace {

using fuzz_transport::require;

constexpr int DISCOVERIES_PER_INPUT = 4;

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) return false;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < SMALLEST[length] || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    fuzz_transport::begin(in);
    zep_Handle = nullptr;
    is_wireless = false;

    const int discoveries = in.ConsumeIntegralInRange<int>(1, DISCOVERIES_PER_INPUT);
    for (int round = 0; round < discoveries; ++round) {
        const hid_device* before = zep_Handle;
        const int opened_before = fuzz_transport::tally().open_handles;
        const auto found = zep_init();

        require(found != nullptr, "discovery gave no result");
        require(fuzz_transport::tally().lists_outstanding == 0, "an enumeration list was not freed");
        require(found->status == 0 || found->status == -1, "discovery gave a status other than 0 or -1");
        require(fuzz_transport::tally().open_handles <= 1, "more than one handle is open");
        if (found->status == 0) {
            require(zep_Handle != nullptr && zep_Handle != before, "a found mouse has no new handle");
            require(found->model >= 0 && found->model < static_cast<int>(ZEP_MODELS.size()),
                    "a found mouse has no model");
            require(found->wireless == (is_wireless ? 1 : 0), "the result and the link disagree on the path");
            require(fuzz_transport::tally().open_handles == 1, "the old handle was not closed");
            require(fuzz_transport::tally().opened == fuzz_transport::Opened::command_interface,
                    "what was opened is not the command interface of a listed entry");
        } else {
            require(zep_Handle == before, "a failed discovery changed the open handle");
            require(fuzz_transport::tally().open_handles == opened_before,
                    "a failed discovery opened or closed");
        }
        // Presence asks the system for another list, which may say anything;
        // it only reads, and the product id is the opened mouse's own.
        const hid_device* open_now = zep_Handle;
        const int handles_now = fuzz_transport::tally().open_handles;
        const bool present = zep_device_present();
        require(fuzz_transport::tally().lists_outstanding == 0, "presence left a list unfreed");
        require(zep_Handle == open_now && fuzz_transport::tally().open_handles == handles_now,
                "presence opened or closed a handle");
        require(!present || zep_Handle != nullptr, "a mouse is present with none open");
        std::uint16_t product = 0;
        const bool has_product = zep_get_product_id(&product);
        require(has_product == (zep_Handle != nullptr), "the product id does not follow the open handle");
        require(!has_product || std::any_of(ZEP_PROBE_LIST.begin(), ZEP_PROBE_LIST.end(),
                                            [product](const auto& row) { return row.product_id == product; }),
                "the product id is not one of the table's");

        // A mouse found but not opened is described in readable text.
        struct_zep_discovery_failure failure{};
        if (zep_get_discovery_failure(&failure)) {
            require(found->status == -1, "a failure was noted though the mouse opened");
            require(failure.model == found->model, "the failure names another model than discovery found");
            require(!failure.reason.empty() && valid_utf8(failure.reason), "the reason is not readable text");
            require(valid_utf8(zep_describe_discovery_failure(failure)),
                    "the description is not readable text");
        }
    }
    zep_exit();
    require(zep_Handle == nullptr, "zep_exit left a handle");
    require(fuzz_transport::tally().open_handles == 0, "a handle stayed open after zep_exit");
    return 0;
}
