// hid_enumerate: plugged devices in plug order, three interfaces each, paths
// in the style asked for, filtered by vendor and product with 0 for any.
#include <set>
#include <string>
#include <vector>

#include "bus_fixture.h"
#include "case_names.h"
#include "zep_models.h"

namespace {

// One list node reduced to the four fields the tests check; the defaulted == compares them member
// by member, so a whole list compares in one EXPECT_EQ and the order of entries counts.
struct Entry {
    std::uint16_t vendor_id;
    std::uint16_t product_id;
    int interface_number;
    std::string path;

    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print an Entry in
// failure messages: ids in hex as vendor:product, then the interface number and the path.
void PrintTo(const Entry& entry, std::ostream* out) {
    *out << std::hex << entry.vendor_id << ':' << entry.product_id << " if" << entry.interface_number << ' '
         << entry.path;
}

// Reads a list and frees it.
std::vector<Entry> listed(std::uint16_t vendor_id, std::uint16_t product_id) {
    // Each node's path is copied into a std::string before the list is freed, since the nodes go
    // with hid_free_enumeration. When nothing matches, hid_enumerate gives nullptr, the loop runs
    // zero times and the result is an empty vector; freeing that nullptr is accepted, as
    // ListsAreCountedAndReleased checks.
    std::vector<Entry> entries;
    hid_device_info* list = hid_enumerate(vendor_id, product_id);
    for (const hid_device_info* info = list; info != nullptr; info = info->next)
        entries.push_back({info->vendor_id, info->product_id, info->interface_number, info->path});
    hid_free_enumeration(list);
    return entries;
}

// ---- Filters -----------------------------------------------------------------

struct Filter {
    const char* name;
    std::uint16_t vendor_id;
    std::uint16_t product_id;
    std::vector<int> devices;  // indexes into PLUGGED, in the order expected
};

// Every instance plugs the same five devices and queries with one Filter's vendor and product.
class Enumeration : public BusTest, public ::testing::WithParamInterface<Filter> {};

struct Ids {
    std::uint16_t vendor_id;
    std::uint16_t product_id;
};

// A receiver, a cable mouse, another vendor's device with the receiver's
// product id, an unknown product of the vendor, a second mouse like the first.
constexpr std::array<Ids, 5> PLUGGED{{{vm::ZEP_VENDOR, RECEIVER},
                                      {vm::ZEP_VENDOR, 0x0022},
                                      {0x046D, RECEIVER},
                                      {vm::ZEP_VENDOR, 0x1234},
                                      {vm::ZEP_VENDOR, 0x0022}}};

// The expected list is built from the filter's indexes, three entries per device for interfaces 0,
// 1 and 2 in order. For OneProduct (the vendor, 0x0022) the indexes are 1 and 4, so six entries:
// device 1's three interfaces, then device 4's, so two mice of one product are listed in plug
// order.
TEST_P(Enumeration, ListsMatchingDevicesInPlugOrder) {
    std::vector<vm::DeviceId> devices;
    // devices[i] is the id plug returned for PLUGGED[i]; path_of needs it to name the expected
    // paths.
    for (const Ids& ids : PLUGGED) devices.push_back(vm::plug(ids.vendor_id, ids.product_id));

    std::vector<Entry> expected;
    for (int index : GetParam().devices) {
        const auto at = static_cast<std::size_t>(index);
        for (int i = 0; i < 3; ++i)
            expected.push_back(
                {PLUGGED[at].vendor_id, PLUGGED[at].product_id, i, vm::path_of(devices[at], i)});
    }
    // Vector equality checks count, order and every field, so a missing, extra or reordered entry
    // fails.
    EXPECT_EQ(listed(GetParam().vendor_id, GetParam().product_id), expected);
}

// A 0 vendor or product matches any value. ProductOfAnyVendor matches indexes 0 and 2, the
// receiver id under both vendors; the last two cases match nothing, so hid_enumerate must give
// nullptr and the expected list is empty.
const Filter FILTERS[] = {
    {"Everything", 0, 0, {0, 1, 2, 3, 4}},
    {"OneVendor", vm::ZEP_VENDOR, 0, {0, 1, 3, 4}},
    {"OtherVendor", 0x046D, 0, {2}},
    {"OneProduct", vm::ZEP_VENDOR, 0x0022, {1, 4}},
    {"ProductOfAnyVendor", 0, RECEIVER, {0, 2}},
    {"UnknownProductOfTheVendor", vm::ZEP_VENDOR, 0x1234, {3}},
    {"NoSuchProduct", vm::ZEP_VENDOR, 0x0024, {}},
    {"NoSuchVendor", 0x1234, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Filters, Enumeration, ::testing::ValuesIn(FILTERS), case_names::ByName{});

// ---- Entries -------------------------------------------------------------------

TEST_F(BusTest, EveryProbeListDeviceEnumeratesThreeInterfaces) {
    // Every product is plugged before any query, so each exact vendor-and-product query must pick
    // its own device out of a full bus and give only its three interfaces.
    for (const zep_probe_row& row : ZEP_PROBE_LIST) vm::plug(vm::ZEP_VENDOR, row.product_id);

    for (const zep_probe_row& row : ZEP_PROBE_LIST) {
        SCOPED_TRACE(row.product_id);
        const std::vector<Entry> entries = listed(vm::ZEP_VENDOR, row.product_id);
        // The ASSERT ends the whole test at the first product with a wrong count, before entries
        // is indexed.
        ASSERT_EQ(entries.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[static_cast<std::size_t>(i)].interface_number, i);
    }
}

TEST_F(BusTest, EntriesDescribeAUsbInterface) {
    vm::plug(vm::ZEP_VENDOR, CABLE);
    hid_device_info* list = hid_enumerate(vm::ZEP_VENDOR, CABLE);
    ASSERT_NE(list, nullptr);

    // Every entry must report USB, a nonzero release number and a nonzero usage page; the third
    // node is interface 2, whose usage page 0xFF00 lies in the vendor-defined range of the HID
    // usage tables.
    int count = 0;
    for (const hid_device_info* info = list; info != nullptr; info = info->next, ++count) {
        EXPECT_EQ(info->bus_type, HID_API_BUS_USB);
        EXPECT_NE(info->release_number, 0);
        EXPECT_NE(info->usage_page, 0);
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(list->next->next->usage_page, 0xFF00) << "interface 2 carries the vendor's reports";
    hid_free_enumeration(list);
}

// hidraw nodes are numbered across the whole bus in plug order: the receiver gets hidraw0 to
// hidraw2 and the cable goes on with hidraw3 to hidraw5 instead of starting again at 0, and no
// path has the &mi_ marker.
TEST_F(BusTest, HidrawPathsAreNumberedAcrossTheBusWithoutMarker) {
    vm::plug(vm::ZEP_VENDOR, RECEIVER, vm::factory_settings(), vm::PathStyle::hidraw);
    vm::plug(vm::ZEP_VENDOR, CABLE, vm::factory_settings(), vm::PathStyle::hidraw);

    std::vector<std::string> paths;
    for (const Entry& entry : listed(0, 0)) paths.push_back(entry.path);

    EXPECT_EQ(paths, (std::vector<std::string>{"/dev/hidraw0", "/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw3",
                                               "/dev/hidraw4", "/dev/hidraw5"}));
}

TEST_F(BusTest, MarkedPathsNameVendorProductAndInterface) {
    vm::plug(vm::ZEP_VENDOR, CABLE, vm::factory_settings(), vm::PathStyle::marked);
    vm::plug(vm::ZEP_VENDOR, CABLE, vm::factory_settings(), vm::PathStyle::marked);

    const std::vector<Entry> entries = listed(0, 0);
    ASSERT_EQ(entries.size(), 6u);
    std::set<std::string> distinct;
    // rfind(prefix, 0) == 0 is a starts-with test. Each path must carry &mi_0, its own interface
    // number and #, and contain mi_02 exactly when the entry is interface 2; the set then shows
    // two identical mice still differ somewhere after the marker.
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.path);
        EXPECT_EQ(entry.path.rfind("\\\\?\\hid#vid_7f3a&pid_6108&mi_0", 0), 0u);
        EXPECT_NE(entry.path.find("&mi_0" + std::to_string(entry.interface_number) + "#"), std::string::npos);
        EXPECT_EQ(entry.path.find("mi_02") != std::string::npos, entry.interface_number == 2);
        distinct.insert(entry.path);
    }
    EXPECT_EQ(distinct.size(), 6u) << "two mice of one product still have paths of their own";
}

// The path style belongs to each device: the first keeps hidraw numbering, so its interface 2 is
// /dev/hidraw2, while the second, in entries 3 to 5, has marked paths.
TEST_F(BusTest, PathStylesMixOnOneBus) {
    vm::plug(vm::ZEP_VENDOR, RECEIVER, vm::factory_settings(), vm::PathStyle::hidraw);
    vm::plug(vm::ZEP_VENDOR, CABLE, vm::factory_settings(), vm::PathStyle::marked);

    const std::vector<Entry> entries = listed(0, 0);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[2].path, "/dev/hidraw2");
    EXPECT_NE(entries[5].path.find("pid_6108&mi_02"), std::string::npos);
}

TEST_F(BusTest, UnnumberedEntriesCarryOnlyTheMarker) {
    const vm::DeviceId device =
        vm::plug(vm::ZEP_VENDOR, CABLE, vm::factory_settings(), vm::PathStyle::marked_unnumbered);

    // With marked_unnumbered every entry reports interface number -1, yet the paths keep mi_00,
    // mi_01 and mi_02, and the list order still matches path_of for interfaces 0 to 2.
    const std::vector<Entry> entries = listed(0, 0);
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].interface_number, -1);
        EXPECT_EQ(entries[i].path, vm::path_of(device, static_cast<int>(i)));
        EXPECT_NE(entries[i].path.find("pid_6108&mi_0" + std::to_string(i) + "#"), std::string::npos);
    }
    // The marked entry is the command interface.
    hid_device* handle = hid_open_path(entries[2].path.c_str());
    EXPECT_EQ(vm::interface_of(handle), 2);
    // The polling read used as POLLING_READ in the fault tests must be accepted on that handle
    // without any protocol error being recorded.
    EXPECT_EQ(exchange(handle, report({0, 0, 0x02, 0x82, 0})).answer[1], vm::STATUS_ACCEPTED);
    EXPECT_TRUE(vm::protocol_errors().empty());
}

// A device that hides its command interface lists interfaces 0 and 1 only,
// in every path style; the device after it is listed in full.
class HiddenCommandInterface : public BusTest, public ::testing::WithParamInterface<vm::PathStyle> {};

// The fault is set after plugging, so it takes effect when the list is built; under
// marked_unnumbered the two kept entries report -1 as interface number.
TEST_P(HiddenCommandInterface, IsLeftOutOfTheList) {
    const vm::DeviceId hiding = vm::plug(vm::ZEP_VENDOR, CABLE, vm::factory_settings(), GetParam());
    vm::faults(hiding).hides_interface_2 = true;
    const vm::DeviceId other = vm::plug(vm::ZEP_VENDOR, RECEIVER);

    const std::vector<Entry> entries = listed(0, 0);
    ASSERT_EQ(entries.size(), 5u);
    const bool numbered = GetParam() != vm::PathStyle::marked_unnumbered;
    for (int i = 0; i < 2; ++i) {
        const Entry& entry = entries[static_cast<std::size_t>(i)];
        EXPECT_EQ(entry.path, vm::path_of(hiding, i));
        EXPECT_EQ(entry.interface_number, numbered ? i : -1);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entries[static_cast<std::size_t>(2 + i)].path, vm::path_of(other, i));
    // listed freed its list, so none remains outstanding even though the hiding device gave only
    // two nodes.
    EXPECT_EQ(vm::counters().lists_outstanding, 0);
    // Hidden from the list only: its path still opens.
    EXPECT_EQ(vm::interface_of(open(hiding)), 2);
}

TEST_P(HiddenCommandInterface, AloneStillGivesAList) {
    const vm::DeviceId hiding = vm::plug(vm::ZEP_VENDOR, CABLE, vm::factory_settings(), GetParam());
    vm::faults(hiding).hides_interface_2 = true;

    const std::vector<Entry> entries = listed(vm::ZEP_VENDOR, CABLE);
    // The hiding device alone must still give a list of two entries, not nullptr. hidraw paths
    // carry no mi_ marker at all, so there the find check passes trivially and the size check does
    // the work.
    ASSERT_EQ(entries.size(), 2u);
    for (const Entry& entry : entries) EXPECT_EQ(entry.path.find("mi_02"), std::string::npos) << entry.path;
}

INSTANTIATE_TEST_SUITE_P(PathStyles, HiddenCommandInterface,
                         ::testing::Values(vm::PathStyle::hidraw, vm::PathStyle::marked,
                                           vm::PathStyle::marked_unnumbered),
                         [](const auto& info) {
                             // Any parameter other than hidraw and marked is named
                             // marked_unnumbered.
                             return std::string(info.param == vm::PathStyle::hidraw   ? "hidraw"
                                                : info.param == vm::PathStyle::marked ? "marked"
                                                                                      : "marked_unnumbered");
                         });

TEST_F(BusTest, UnpluggedDevicesAreNotListed) {
    const vm::DeviceId first = vm::plug(vm::ZEP_VENDOR, CABLE);
    const vm::DeviceId second = vm::plug(vm::ZEP_VENDOR, RECEIVER);
    vm::unplug(first);

    // Unplugging the first device drops its three entries; the second keeps its own id and paths,
    // so the first entry is path_of(second, 0).
    const std::vector<Entry> entries = listed(0, 0);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].path, vm::path_of(second, 0));
    EXPECT_FALSE(vm::plugged(first));
    EXPECT_TRUE(vm::plugged(second));
}

TEST_F(BusTest, ListsAreCountedAndReleased) {
    vm::plug(vm::ZEP_VENDOR, CABLE);

    hid_device_info* first = hid_enumerate(0, 0);
    hid_device_info* second = hid_enumerate(vm::ZEP_VENDOR, 0);
    // The third call matches nothing and returns nullptr but is still counted: enumerations is 3
    // while lists_outstanding is 2.
    EXPECT_EQ(hid_enumerate(0x046D, 0), nullptr);
    EXPECT_EQ(vm::counters().enumerations, 3);
    EXPECT_EQ(vm::counters().lists_outstanding, 2);

    hid_free_enumeration(first);
    EXPECT_EQ(vm::counters().lists_outstanding, 1);
    EXPECT_EQ(second->next->next->interface_number, 2) << "freeing one list leaves the other intact";
    hid_free_enumeration(second);
    hid_free_enumeration(nullptr);

    // enumerations_freed counts calls, the one with nullptr included, so it reaches 3, while
    // lists_outstanding counts live lists and falls from 2 to 1 to 0.
    EXPECT_EQ(vm::counters().enumerations_freed, 3);
    EXPECT_EQ(vm::counters().lists_outstanding, 0);
}

TEST_F(BusTest, ResetReleasesListsNobodyFreed) {
    vm::plug(vm::ZEP_VENDOR, CABLE);
    // The test never frees this list; reset must release it and empty the bus, so nothing is
    // outstanding and a new enumeration finds nothing.
    ASSERT_NE(hid_enumerate(0, 0), nullptr);

    vm::reset();

    EXPECT_EQ(vm::counters().lists_outstanding, 0);
    EXPECT_EQ(hid_enumerate(0, 0), nullptr);
}

// ---- Descriptions ----------------------------------------------------------------

struct Described {
    const char* name;
    std::uint16_t vendor_id;
    std::uint16_t product_id;
    const char* description;
};

class Description : public BusTest, public ::testing::WithParamInterface<Described> {};

TEST_P(Description, NamesTheModelAndHowItIsReached) {
    vm::plug(vm::ZEP_VENDOR, CABLE);  // something before it, so that the id matters
    const vm::DeviceId device = vm::plug(GetParam().vendor_id, GetParam().product_id);
    EXPECT_EQ(vm::describe(device), GetParam().description);
}

// The vendor decides first: a known product id under another vendor is described only as another
// vendor's device, and an unknown product of the mouse's vendor gets a generic text. Each text
// ends with vendor:product as four upper-case hex digits each.
const Described DESCRIBED[] = {
    {"FirstModelOnItsSecondCableId", vm::ZEP_VENDOR, 0x0024, "ZEP on its cable (7F3A:0024)"},
    {"FirstModelsReceiver", vm::ZEP_VENDOR, 0x0021, "ZEP through its receiver (7F3A:0021)"},
    {"Vanta4KReceiver", vm::ZEP_VENDOR, 0x6107, "ZEP Vanta 4K Wireless through its receiver (7F3A:6107)"},
    {"VantaCoreCable", vm::ZEP_VENDOR, 0x6104, "ZEP Vanta Core Wireless on its cable (7F3A:6104)"},
    {"StrataCoreCable", vm::ZEP_VENDOR, 0x6204, "VEL Strata Core on its cable (7F3A:6204)"},
    {"Strata4KReceiver", vm::ZEP_VENDOR, 0x6207, "VEL Strata 4K through its receiver (7F3A:6207)"},
    {"UnknownProductOfTheVendor", vm::ZEP_VENDOR, 0x1234,
     "an unknown device of the mouse's vendor (7F3A:1234)"},
    {"AnotherVendorWithAKnownProductId", 0x046D, 0x6107, "another vendor's device (046D:6107)"},
};

INSTANTIATE_TEST_SUITE_P(Devices, Description, ::testing::ValuesIn(DESCRIBED), case_names::ByName{});

TEST_F(BusTest, DescriptionOfADeviceNeverPluggedSaysSo) {
    vm::plug(vm::ZEP_VENDOR, CABLE);
    // Only device 0 exists, so id 1 is unknown, and a negative id is treated the same way.
    EXPECT_EQ(vm::describe(1), "no device");
    EXPECT_EQ(vm::describe(-1), "no device");
}

}  // namespace
