// A supported mouse that is found but cannot be opened: what the last
// discovery records about it, when that record is cleared, and the line that
// tells the user.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "case_names.h"
#include "device_fixture.h"
#include "zep_install_names.h"
#include "zep_models.h"

namespace device_test {
namespace {

using virtual_mouse::PathStyle;

// Three ways a mouse refuses: the open is denied, the open fails, or the entry for interface 2 is
// missing from the device list.
enum class Refusal { denied, fails, unlisted };

// One refusal case: the product id to plug, its path style and how it refuses.
struct FailureCase {
    const char* name;
    std::uint16_t product_id;
    PathStyle style;
    Refusal refusal;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& failure) {
    return out << failure.name;
}

class DiscoveryFailure : public DeviceTest {
protected:
    // Plugs a mouse that refuses to be opened in the given way.
    static virtual_mouse::DeviceId plug_refusing(std::uint16_t product_id, Refusal refusal,
                                                 PathStyle style = PathStyle::hidraw) {
        // The mouse is plugged with factory settings under ZEP_VENDOR; paths default to the hidraw
        // style.
        const virtual_mouse::DeviceId device = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, product_id,
                                                                   virtual_mouse::factory_settings(), style);
        virtual_mouse::Faults& faults = virtual_mouse::faults(device);
        // Exactly one fault flag is set for each Refusal value, so a case tests one refusal and no
        // other.
        faults.open_denied = refusal == Refusal::denied;
        faults.open_fails = refusal == Refusal::fails;
        faults.hides_interface_2 = refusal == Refusal::unlisted;
        return device;
    }

    // Only whether a record exists matters here; its contents are thrown away.
    static bool failure_recorded() {
        struct_zep_discovery_failure failure{};
        return zep_get_discovery_failure(&failure);
    }
};

class EachRefusal : public DiscoveryFailure, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(EachRefusal, NamesTheMouseAndWhyItCouldNotBeOpened) {
    const FailureCase& param = GetParam();
    const virtual_mouse::DeviceId device = plug_refusing(param.product_id, param.refusal, param.style);
    const zep_probe_row* row = nullptr;
    // The expected model comes from the probe row with this product id; if the id were absent, row
    // stays null and the assertion below stops the test.
    for (const zep_probe_row& candidate : ZEP_PROBE_LIST)
        if (candidate.product_id == param.product_id) row = &candidate;
    ASSERT_NE(row, nullptr);

    const auto found = zep_init();
    // The record the window reads is what it always was.
    EXPECT_EQ(found->status, -1);
    // The model is still reported, taken from the row that was tried, although nothing could be
    // opened.
    EXPECT_EQ(found->model, row->model);
    EXPECT_EQ(zep_Handle, nullptr);

    struct_zep_discovery_failure failure{};
    ASSERT_TRUE(zep_get_discovery_failure(&failure));
    EXPECT_EQ(failure.product_id, param.product_id);
    EXPECT_EQ(failure.model, row->model);
    EXPECT_EQ(failure.wireless, row->wireless);
    // Only the denied case sets permission_denied; a failed open and an unlisted interface both
    // leave it false.
    EXPECT_EQ(failure.permission_denied, param.refusal == Refusal::denied);
    // The reason names the path of interface 2, the one discovery would have opened.
    const std::string path = virtual_mouse::path_of(device, 2);
    switch (param.refusal) {
        case Refusal::denied:
            // The expected text is built with strerror, so it follows the C library's own wording
            // for EACCES and EIO.
            EXPECT_EQ(failure.reason,
                      "Failed to open a device with path '" + path + "': " + std::strerror(EACCES));
            break;
        case Refusal::fails:
            EXPECT_EQ(failure.reason,
                      "Failed to open a device with path '" + path + "': " + std::strerror(EIO));
            break;
        case Refusal::unlisted:
            // With no listed entry there is no path to name, so the reason is a fixed sentence.
            EXPECT_EQ(failure.reason, "its command interface (USB interface 2) is not listed");
            break;
    }
}

// The cases mix cable and receiver ids and all three path styles, each refusal appearing at least
// once.
INSTANTIATE_TEST_SUITE_P(
    Refusals, EachRefusal,
    ::testing::Values(FailureCase{"cable_denied", 0x0022, PathStyle::hidraw, Refusal::denied},
                      FailureCase{"receiver_denied", 0x6107, PathStyle::hidraw, Refusal::denied},
                      FailureCase{"marked_path_denied", 0x6208, PathStyle::marked, Refusal::denied},
                      FailureCase{"cable_fails", 0x6104, PathStyle::hidraw, Refusal::fails},
                      FailureCase{"receiver_fails", 0x6203, PathStyle::marked_unnumbered, Refusal::fails},
                      FailureCase{"interface_unlisted", 0x6207, PathStyle::hidraw, Refusal::unlisted}),
    case_names::ByName{});

// The record belongs to the last discovery: each outcome other than a refused
// open clears it.
struct Outcome {
    const char* name;
    // Changes the bus or the library between the two discoveries; it is given the refusing mouse's
    // id.
    void (*arrange)(virtual_mouse::DeviceId refusing);
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << outcome.name;
}

class LaterDiscovery : public DiscoveryFailure, public ::testing::WithParamInterface<Outcome> {};

TEST_P(LaterDiscovery, ClearsTheFailure) {
    // A denied open of 0x6108 makes the first discovery leave a failure record.
    const virtual_mouse::DeviceId refusing = plug_refusing(0x6108, Refusal::denied);
    zep_init();
    ASSERT_TRUE(failure_recorded());

    GetParam().arrange(refusing);
    zep_init();
    // Whatever the second discovery ends in, an opened mouse, no mouse, or a failed library start,
    // the old record is gone.
    EXPECT_FALSE(failure_recorded());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LaterDiscovery,
    ::testing::Values(
        Outcome{"mouse_opens",
                [](virtual_mouse::DeviceId mouse) { virtual_mouse::faults(mouse).open_denied = false; }},
        Outcome{"mouse_gone", [](virtual_mouse::DeviceId mouse) { virtual_mouse::unplug(mouse); }},
        Outcome{"library_fails", [](virtual_mouse::DeviceId) { virtual_mouse::set_init_fails(true); }}),
    case_names::ByName{});

// The receiver is open first; the refused cable 0x6204 sits earlier in the probe order, so
// discovery tries it, fails, keeps the receiver's handle and records the cable.
TEST_F(DiscoveryFailure, ARefusedMouseKeepsTheOpenHandleAndIsStillReported) {
    connect(0x6107);
    hid_device* open = zep_Handle;
    plug_refusing(0x6204, Refusal::denied);  // its cable row comes first

    const auto found = zep_init();
    EXPECT_EQ(found->status, -1);
    EXPECT_EQ(zep_Handle, open);
    struct_zep_discovery_failure failure{};
    ASSERT_TRUE(zep_get_discovery_failure(&failure));
    EXPECT_EQ(failure.product_id, 0x6204);
    EXPECT_TRUE(failure.permission_denied);
}

TEST_F(DiscoveryFailure, ANullRecordOnlyAnswersTheQuestion) {
    plug_refusing(0x0024, Refusal::fails);
    zep_init();
    // With a null pointer the call still answers whether a record exists, with nowhere to write
    // it.
    EXPECT_TRUE(zep_get_discovery_failure(nullptr));
}

// ---- The line for the user -------------------------------------------------

struct_zep_discovery_failure failure(std::uint16_t product_id, int model, bool wireless, bool denied,
                                     std::string reason) {
    // Designated initializers must follow the order the fields are declared in, so this order
    // follows struct_zep_discovery_failure.
    return {.product_id = product_id,
            .model = model,
            .wireless = wireless,
            .permission_denied = denied,
            .reason = std::move(reason)};
}

// Where the rule is installed, and the commands as a user who is not root types them.
const std::string ACCESS_REMEDY =
    " The udev rule 70-torvale.rules lets the user at the seat open the mouse; the torvale package installs "
    "it "
    "as /usr/lib/udev/rules.d/70-torvale.rules. Without the package, copy it to /etc/udev/rules.d. Then run: "
    "sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=hidraw --action=change";
// Each remedy starts with a space so it can follow the sentence it is appended to; Parts drops
// that space with substr(1).
const std::string OTHER_REMEDY =
    " Plug the mouse in again, close any other program that uses it, and try again.";

struct Described {
    const char* name;
    struct_zep_discovery_failure failure;
    std::string line;
};

std::ostream& operator<<(std::ostream& out, const Described& described) {
    return out << described.name;
}

class Description : public ::testing::TestWithParam<Described> {};

// The whole line is compared: mouse name, path kind, USB id, the reason and the remedy.
TEST_P(Description, NamesTheMouseTheReasonAndTheRemedy) {
    EXPECT_EQ(zep_describe_discovery_failure(GetParam().failure), GetParam().line);
}

// The full stop after the reason is added only when the reason lacks one, as "device busy." shows;
// a permission refusal gets the udev remedy and anything else the generic one; model 9, outside
// the name table, falls back to the plain "ZEP" name.
INSTANTIATE_TEST_SUITE_P(
    Lines, Description,
    ::testing::Values(
        Described{"denied_receiver",
                  failure(0x6107, 1, true, true,
                          "Failed to open a device with path '/dev/hidraw5': Permission denied"),
                  "Found the ZEP Vanta 4K Wireless through its receiver (USB 7F3A:6107) but cannot open it: "
                  "Failed to open a device with path '/dev/hidraw5': Permission denied." +
                      ACCESS_REMEDY},
        Described{"denied_cable", failure(0x0022, 0, false, true, "Permission denied"),
                  "Found the ZEP on its cable (USB 7F3A:0022) but cannot open it: Permission denied." +
                      ACCESS_REMEDY},
        Described{"other_error_ending_in_a_full_stop", failure(0x6204, 3, false, false, "device busy."),
                  "Found the VEL Strata Core on its cable (USB 7F3A:6204) but cannot open it: device busy." +
                      OTHER_REMEDY},
        Described{
            "model_outside_the_table", failure(0x6207, 9, true, false, "gone"),
            "Found the ZEP through its receiver (USB 7F3A:6207) but cannot open it: gone." + OTHER_REMEDY}),
    case_names::ByName{});

// The same in the window's parts: what happened without the reason, which
// the window shows under Details, and what to do.
struct BoxParts {
    const char* name;
    struct_zep_discovery_failure failure;
    std::string headline;
    std::string remedy;
};

std::ostream& operator<<(std::ostream& out, const BoxParts& parts) {
    return out << parts.name;
}

class Parts : public ::testing::TestWithParam<BoxParts> {};

TEST_P(Parts, HeadlineWithoutTheReasonThenTheRemedy) {
    const BoxParts& parts = GetParam();
    // Both parts are turned into English text with zep_english before they are compared.
    EXPECT_EQ(zep_english({zep_discovery_failure_headline(parts.failure)}), parts.headline);
    EXPECT_EQ(zep_english({zep_discovery_failure_remedy(parts.failure)}), parts.remedy);
    // The reason text must not appear anywhere in the headline.
    EXPECT_EQ(zep_english({zep_discovery_failure_headline(parts.failure)}).find(parts.failure.reason),
              std::string::npos);
}

// The expected remedy is the same text as in the one-line form, without its leading space.
INSTANTIATE_TEST_SUITE_P(
    Box, Parts,
    ::testing::Values(
        BoxParts{
            "denied_receiver",
            failure(0x6107, 1, true, true,
                    "Failed to open a device with path '/dev/hidraw5': Permission denied"),
            "The ZEP Vanta 4K Wireless was found through its receiver (USB 7F3A:6107) but cannot be opened.",
            ACCESS_REMEDY.substr(1)},
        BoxParts{"other_error_on_cable", failure(0x6204, 3, false, false, "device busy."),
                 "The VEL Strata Core was found on its cable (USB 7F3A:6204) but cannot be opened.",
                 OTHER_REMEDY.substr(1)}),
    case_names::ByName{});

}  // namespace
}  // namespace device_test
