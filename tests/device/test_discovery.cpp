// Finding the mouse: probe order, the interface opened, and the records and
// handles discovery leaves behind in every case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "device_fixture.h"

namespace device_test {
namespace {

using virtual_mouse::PathStyle;

class Discovery : public DeviceTest {
protected:
    static virtual_mouse::DeviceId plug(std::uint16_t product_id,
                                        PathStyle style = virtual_mouse::NATIVE_PATHS) {
        return virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, product_id, virtual_mouse::factory_settings(),
                                   style);
    }

    // The device the open handle talks to, found by one exchange on it.
    static virtual_mouse::DeviceId device_behind_handle() {
        virtual_mouse::clear_log();
        std::int32_t connection = 0;
        EXPECT_TRUE(zep_get_connect_state(&connection));
        const auto& log = virtual_mouse::log();
        if (log.empty()) return -1;
        EXPECT_EQ(log.front().interface_number, 2) << "commands go to interface 2";
        return log.front().device;
    }

    static void expect_record(const struct_zep_init& found, std::int32_t model, std::int32_t wireless,
                              std::int32_t status) {
        EXPECT_EQ(found.model, model);
        EXPECT_EQ(found.wireless, wireless);
        EXPECT_EQ(found.status, status);
    }
};

// Each product id of the probe list alone on the bus.
struct ProbeRow {
    std::uint16_t product_id;
    std::int32_t model;
    bool wireless;
};

std::ostream& operator<<(std::ostream& out, const ProbeRow& row) {
    return out << std::hex << "0x" << row.product_id;
}

class SingleMouse : public Discovery, public ::testing::WithParamInterface<ProbeRow> {};

TEST_P(SingleMouse, IsFoundWithItsModelAndPath) {
    const virtual_mouse::DeviceId device = plug(GetParam().product_id);
    const auto found = zep_init();
    expect_record(*found, GetParam().model, GetParam().wireless ? 1 : 0, 0);
    EXPECT_EQ(is_wireless, GetParam().wireless);
    EXPECT_EQ(device_behind_handle(), device);
    std::uint16_t product_id = 0;
    ASSERT_TRUE(zep_get_product_id(&product_id));
    EXPECT_EQ(product_id, GetParam().product_id);
}

INSTANTIATE_TEST_SUITE_P(ProbeList, SingleMouse,
                         ::testing::Values(ProbeRow{0x0022, 0, false}, ProbeRow{0x0024, 0, false},
                                           ProbeRow{0x6108, 1, false}, ProbeRow{0x6104, 2, false},
                                           ProbeRow{0x6204, 3, false}, ProbeRow{0x6208, 4, false},
                                           ProbeRow{0x6107, 1, true}, ProbeRow{0x0021, 0, true},
                                           ProbeRow{0x6103, 2, true}, ProbeRow{0x6203, 3, true},
                                           ProbeRow{0x6207, 4, true}),
                         [](const auto& info) {
                             return case_names::path(info.param.wireless) + "_" +
                                    case_names::hex(info.param.product_id, 4) + "_model_" +
                                    std::to_string(info.param.model);
                         });

// Several devices at once: the earliest probe row wins, whatever the plug
// order and whatever the model numbers.
struct Contest {
    std::string_view name;
    std::vector<std::uint16_t> plugged;  // in plug order
    std::size_t winner;                  // index into plugged
    std::int32_t model;
    bool wireless;
};

std::ostream& operator<<(std::ostream& out, const Contest& contest) {
    return out << contest.name;
}

class SeveralMice : public Discovery, public ::testing::WithParamInterface<Contest> {};

TEST_P(SeveralMice, EarliestProbeRowWins) {
    std::vector<virtual_mouse::DeviceId> devices;
    for (std::uint16_t product_id : GetParam().plugged) devices.push_back(plug(product_id));
    const auto found = zep_init();
    expect_record(*found, GetParam().model, GetParam().wireless ? 1 : 0, 0);
    EXPECT_EQ(is_wireless, GetParam().wireless);
    EXPECT_EQ(device_behind_handle(), devices[GetParam().winner]);
    std::uint16_t product_id = 0;
    ASSERT_TRUE(zep_get_product_id(&product_id));
    EXPECT_EQ(product_id, GetParam().plugged[GetParam().winner]);
}

INSTANTIATE_TEST_SUITE_P(
    ProbeOrder, SeveralMice,
    ::testing::Values(Contest{"cable_before_receiver", {0x6107, 0x6204}, 1, 3, false},
                      Contest{"cable_before_own_receiver", {0x0021, 0x0022}, 1, 0, false},
                      Contest{"two_cables_lower_model_first", {0x6208, 0x6108}, 1, 1, false},
                      Contest{"two_cables_row_order", {0x6204, 0x0024}, 1, 0, false},
                      Contest{"same_model_first_row", {0x0024, 0x0022}, 1, 0, false},
                      Contest{"receiver_of_model_1_before_model_0", {0x0021, 0x6107}, 1, 1, true},
                      Contest{"receivers_in_row_order", {0x6207, 0x6203, 0x6103}, 2, 2, true},
                      Contest{"unknown_ids_ignored", {0x1234, 0x6203, 0x0023}, 1, 3, true}),
    case_names::ByName{});

TEST_F(Discovery, NoSupportedDeviceLeavesTheHandle) {
    const virtual_mouse::DeviceId mouse = connect(0x6104);
    hid_device* open = zep_Handle;
    const int enumerations_before = virtual_mouse::counters().enumerations;
    virtual_mouse::unplug(mouse);
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, 0x1234);  // not in the probe list
    virtual_mouse::plug(0x046D, 0x0022);                     // a supported id of another vendor

    const auto found = zep_init();
    expect_record(*found, -1, 0, -1);
    EXPECT_EQ(zep_Handle, open);
    std::uint16_t product_id = 0;
    EXPECT_TRUE(zep_get_product_id(&product_id));
    EXPECT_EQ(product_id, 0x6104) << "the open mouse's id stays with its handle";
    EXPECT_EQ(virtual_mouse::counters().closes, 0);
    // Every row was asked, and the last row tried was a receiver row.
    EXPECT_EQ(virtual_mouse::counters().enumerations - enumerations_before, 11);
    EXPECT_TRUE(is_wireless);
}

// Whether the mouse discovery opened is still there: asked of the device
// list, without an exchange.
TEST_F(Discovery, PresenceFollowsTheOpenedDevice) {
    EXPECT_FALSE(zep_device_present()) << "nothing opened yet";
    const virtual_mouse::DeviceId device = plug(0x6108);
    ASSERT_EQ(zep_init()->status, 0);
    virtual_mouse::clear_log();
    EXPECT_TRUE(zep_device_present());
    virtual_mouse::unplug(device);
    EXPECT_FALSE(zep_device_present());
    virtual_mouse::replug(device);
    EXPECT_TRUE(zep_device_present()) << "listed again on the same path";
    EXPECT_TRUE(virtual_mouse::log().empty());
    EXPECT_EQ(virtual_mouse::counters().lists_outstanding, 0) << "every list freed";
    zep_exit();
    EXPECT_FALSE(zep_device_present());
}

TEST_F(Discovery, PresenceIsOfTheOpenedDeviceNotOfItsModel) {
    const virtual_mouse::DeviceId first = plug(0x6107);
    ASSERT_EQ(zep_init()->status, 0);
    plug(0x6107);  // the same product on another path
    virtual_mouse::unplug(first);
    EXPECT_FALSE(zep_device_present());
    // A new search opens the other one.
    ASSERT_EQ(zep_init()->status, 0);
    EXPECT_TRUE(zep_device_present());
}

TEST_F(Discovery, EmptyBus) {
    const auto found = zep_init();
    expect_record(*found, -1, 0, -1);
    EXPECT_EQ(zep_Handle, nullptr);
}

// hid_init fails: nothing is enumerated, and the record reports the path
// flag as the last discovery left it.
class LibraryFailure : public Discovery, public ::testing::WithParamInterface<bool> {};

TEST_P(LibraryFailure, ReportsModelZeroAndTheCurrentPath) {
    connect(0x6108);
    hid_device* open = zep_Handle;
    const virtual_mouse::Counters before = virtual_mouse::counters();
    is_wireless = GetParam();
    virtual_mouse::set_init_fails(true);

    const auto found = zep_init();
    expect_record(*found, 0, GetParam() ? 1 : 0, -1);
    EXPECT_EQ(virtual_mouse::counters().enumerations, before.enumerations);
    EXPECT_EQ(virtual_mouse::counters().opens, before.opens);
    EXPECT_EQ(virtual_mouse::counters().closes, 0);
    EXPECT_EQ(zep_Handle, open);
    EXPECT_EQ(is_wireless, GetParam());
}

INSTANTIATE_TEST_SUITE_P(BothPaths, LibraryFailure, ::testing::Bool(),
                         [](const auto& info) { return "last_path_" + case_names::path(info.param); });

// Every path style: the marked entry, or interface 2 where paths carry no
// marker. Unnumbered entries leave the marker as the only guide.
class InterfaceChoice : public Discovery, public ::testing::WithParamInterface<PathStyle> {};

TEST_P(InterfaceChoice, FirstCommandInterfaceInEnumerationOrderIsOpened) {
    const virtual_mouse::DeviceId first = plug(0x6108, GetParam());
    plug(0x6108, GetParam());
    const auto found = zep_init();
    expect_record(*found, 1, 0, 0);
    EXPECT_EQ(virtual_mouse::counters().opens, 1);
    EXPECT_EQ(device_behind_handle(), first);
    EXPECT_EQ(virtual_mouse::counters().enumerations_freed, 1);
}

TEST_P(InterfaceChoice, OpenFailureReleasesTheListAndKeepsTheOldHandle) {
    const virtual_mouse::DeviceId receiver = plug(0x6107, GetParam());
    ASSERT_EQ(zep_init()->status, 0);
    hid_device* open = zep_Handle;

    const virtual_mouse::DeviceId cable = plug(0x6208, GetParam());
    virtual_mouse::faults(cable).open_fails = true;
    const auto found = zep_init();
    expect_record(*found, 4, 0, -1);
    EXPECT_EQ(zep_Handle, open);
    EXPECT_EQ(virtual_mouse::counters().closes, 0);
    EXPECT_EQ(virtual_mouse::counters().open_handles, 1);
    EXPECT_EQ(virtual_mouse::counters().enumerations_freed, 2);
    // The path flag follows the row that was tried, though the handle is the receiver's.
    EXPECT_FALSE(is_wireless);
    is_wireless = true;
    EXPECT_EQ(device_behind_handle(), receiver);
}

// The path the window compares with the nodes the system says went away.
TEST_P(InterfaceChoice, PathIsThatOfTheOpenedCommandInterface) {
    std::string path = "untouched";
    EXPECT_FALSE(zep_get_device_path(&path)) << "nothing opened yet";
    EXPECT_EQ(path, "untouched");
    const virtual_mouse::DeviceId receiver = plug(0x6107, GetParam());
    ASSERT_EQ(zep_init()->status, 0);
    ASSERT_TRUE(zep_get_device_path(&path));
    EXPECT_EQ(path, virtual_mouse::path_of(receiver, 2));

    // A search that cannot open what it found keeps the handle, and its path.
    const virtual_mouse::DeviceId cable = plug(0x6208, GetParam());
    virtual_mouse::faults(cable).open_fails = true;
    ASSERT_EQ(zep_init()->status, -1);
    path.clear();
    ASSERT_TRUE(zep_get_device_path(&path));
    EXPECT_EQ(path, virtual_mouse::path_of(receiver, 2));

    zep_exit();
    EXPECT_FALSE(zep_get_device_path(&path));
}

// Neither an entry marked "mi_02" nor one numbered 2: nothing is opened,
// the list is released and the old handle stays.
TEST_P(InterfaceChoice, NoCommandInterfaceListedOpensNothing) {
    const virtual_mouse::DeviceId receiver = plug(0x6107);
    ASSERT_EQ(zep_init()->status, 0);
    hid_device* open = zep_Handle;
    const virtual_mouse::Counters before = virtual_mouse::counters();

    const virtual_mouse::DeviceId cable = plug(0x6208, GetParam());
    virtual_mouse::faults(cable).hides_interface_2 = true;
    const auto found = zep_init();
    expect_record(*found, 4, 0, -1);
    EXPECT_EQ(zep_Handle, open);
    EXPECT_EQ(virtual_mouse::counters().opens, before.opens);
    EXPECT_EQ(virtual_mouse::counters().closes, 0);
    EXPECT_EQ(virtual_mouse::counters().enumerations_freed, before.enumerations_freed + 1);
    EXPECT_EQ(virtual_mouse::counters().lists_outstanding, 0);
    is_wireless = true;
    EXPECT_EQ(device_behind_handle(), receiver);
}

// Every supported mouse attached, in probe order, each by the path of the
// interface discovery would open; nothing is opened to list them.
TEST_P(InterfaceChoice, ListNamesEveryMouseInProbeOrder) {
    const virtual_mouse::DeviceId receiver = plug(0x6107, GetParam());
    const virtual_mouse::DeviceId first_cable = plug(0x6108, GetParam());
    virtual_mouse::plug(0x046D, 0x6108);  // another vendor's, same product id
    const virtual_mouse::DeviceId second_cable = plug(0x6108, GetParam());
    const virtual_mouse::DeviceId strata = plug(0x6204, GetParam());

    const std::vector<struct_zep_found_mouse> mice = zep_list_mice();
    ASSERT_EQ(mice.size(), 4u);
    const std::vector<std::pair<virtual_mouse::DeviceId, ProbeRow>> expected{
        {first_cable, {0x6108, 1, false}},
        {second_cable, {0x6108, 1, false}},
        {strata, {0x6204, 3, false}},
        {receiver, {0x6107, 1, true}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [device, row] = expected[i];
        EXPECT_EQ(mice[i].product_id, row.product_id) << i;
        EXPECT_EQ(mice[i].model, row.model) << i;
        EXPECT_EQ(mice[i].wireless, row.wireless) << i;
        EXPECT_EQ(mice[i].path, virtual_mouse::path_of(device, 2)) << i;
    }
    EXPECT_EQ(virtual_mouse::counters().opens, 0);
    EXPECT_EQ(virtual_mouse::counters().lists_outstanding, 0);
    EXPECT_EQ(zep_Handle, nullptr);
}

// The mouse chosen from the list is opened, not the first one found.
TEST_P(InterfaceChoice, InitMouseOpensTheChosenOne) {
    plug(0x6204, GetParam());
    plug(0x6107, GetParam());
    const virtual_mouse::DeviceId second = plug(0x6107, GetParam());
    const std::vector<struct_zep_found_mouse> mice = zep_list_mice();
    ASSERT_EQ(mice.size(), 3u);

    const auto found = zep_init_mouse(mice[2]);
    expect_record(*found, 1, 1, 0);
    EXPECT_TRUE(is_wireless);
    EXPECT_EQ(virtual_mouse::counters().opens, 1);
    EXPECT_EQ(virtual_mouse::counters().lists_outstanding, 0);
    std::uint16_t product_id = 0;
    ASSERT_TRUE(zep_get_product_id(&product_id));
    EXPECT_EQ(product_id, 0x6107);
    EXPECT_TRUE(zep_device_present());
    EXPECT_EQ(device_behind_handle(), second);
}

INSTANTIATE_TEST_SUITE_P(PathStyles, InterfaceChoice,
                         ::testing::Values(PathStyle::hidraw, PathStyle::marked,
                                           PathStyle::marked_unnumbered),
                         [](const auto& info) {
                             return std::string(info.param == PathStyle::hidraw   ? "hidraw"
                                                : info.param == PathStyle::marked ? "marked"
                                                                                  : "marked_unnumbered");
                         });

// The marker decides before interface numbers do: a marked entry is opened
// even when an unmarked interface 2 comes earlier in the list.
TEST_F(Discovery, MarkedEntryWinsOverAnEarlierInterfaceTwo) {
    plug(0x6108, PathStyle::hidraw);
    const virtual_mouse::DeviceId marked = plug(0x6108, PathStyle::marked_unnumbered);
    const auto found = zep_init();
    expect_record(*found, 1, 0, 0);
    EXPECT_EQ(virtual_mouse::counters().opens, 1);
    EXPECT_EQ(device_behind_handle(), marked);
}

// Gone, or not openable, since it was listed: no handle changes, and a
// refused open is described as zep_init describes it.
TEST_F(Discovery, InitMouseOfAMouseGoneOrRefused) {
    const virtual_mouse::DeviceId cable = plug(0x6104);
    const virtual_mouse::DeviceId receiver = plug(0x6203);
    const std::vector<struct_zep_found_mouse> mice = zep_list_mice();
    ASSERT_EQ(mice.size(), 2u);
    ASSERT_EQ(zep_init_mouse(mice[0])->status, 0);
    hid_device* open = zep_Handle;

    virtual_mouse::unplug(receiver);
    expect_record(*zep_init_mouse(mice[1]), -1, 0, -1);
    EXPECT_EQ(zep_Handle, open);
    struct_zep_discovery_failure failure{};
    EXPECT_FALSE(zep_get_discovery_failure(&failure));

    virtual_mouse::replug(receiver);
    virtual_mouse::faults(receiver).open_denied = true;
    expect_record(*zep_init_mouse(mice[1]), 3, 1, -1);
    EXPECT_EQ(zep_Handle, open);
    ASSERT_TRUE(zep_get_discovery_failure(&failure));
    EXPECT_EQ(failure.product_id, 0x6203);
    EXPECT_TRUE(failure.permission_denied);
    EXPECT_EQ(virtual_mouse::counters().lists_outstanding, 0);
    is_wireless = false;
    EXPECT_EQ(device_behind_handle(), cable);
}

TEST_F(Discovery, SecondInitReturnsANewRecordAndClosesTheReplacedHandle) {
    plug(0x6107);
    const auto first = zep_init();
    hid_device* first_handle = zep_Handle;
    const virtual_mouse::DeviceId cable = plug(0x6104);

    const auto second = zep_init();
    expect_record(*first, 1, 1, 0);
    expect_record(*second, 2, 0, 0);
    EXPECT_NE(zep_Handle, first_handle);
    EXPECT_EQ(virtual_mouse::counters().closes, 1);
    EXPECT_EQ(virtual_mouse::counters().open_handles, 1);
    EXPECT_EQ(device_behind_handle(), cable);
}

TEST_F(Discovery, ExitClosesTheHandleThenExitsTheLibrary) {
    plug(0x6204);
    ASSERT_EQ(zep_init()->status, 0);
    EXPECT_EQ(zep_exit(), 0);
    EXPECT_EQ(zep_Handle, nullptr);
    std::uint16_t product_id = 0;
    EXPECT_FALSE(zep_get_product_id(&product_id));
    EXPECT_EQ(virtual_mouse::counters().closes, 1);
    EXPECT_EQ(virtual_mouse::counters().open_handles, 0);
    EXPECT_EQ(virtual_mouse::counters().exits, 1);
    EXPECT_EQ(virtual_mouse::counters().handles_open_at_last_exit, 0) << "the handle closes before hid_exit";
}

TEST_F(Discovery, ExitWithoutADeviceOnlyExitsTheLibrary) {
    ASSERT_EQ(zep_init()->status, -1);
    EXPECT_EQ(zep_exit(), 0);
    EXPECT_EQ(virtual_mouse::counters().closes, 0);
    EXPECT_EQ(virtual_mouse::counters().exits, 1);
    EXPECT_EQ(virtual_mouse::counters().handles_open_at_last_exit, 0);
}

}  // namespace
}  // namespace device_test
