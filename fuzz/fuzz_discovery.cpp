// Discovery over any enumeration lists: no entries, thousands, paths missing
// or of any text, any interface numbers and product ids, opens that fail, and
// Refresh (discovery again) with a mouse already open. Every list is freed,
// at most one handle is open, and a found mouse is the command interface of
// a listed entry.
#include <cstdint>

#include "fuzz_transport.h"
#include "zep.h"
#include "zep_models.h"

namespace {

using fuzz_transport::require;

constexpr int DISCOVERIES_PER_INPUT = 4;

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
    }
    zep_exit();
    require(zep_Handle == nullptr, "zep_exit left a handle");
    require(fuzz_transport::tally().open_handles == 0, "a handle stayed open after zep_exit");
    return 0;
}
