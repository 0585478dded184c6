// The last discovery that saw a supported mouse but could not open it, and
// the line that tells the user why and what to do about it.
#include "zep_discovery_failure.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "zep.h"
#include "zep_install_names.h"
#include "zep_texts.h"

namespace {

std::optional<struct_zep_discovery_failure> last_failure;

constexpr zep_text UNKNOWN_REASON =
    zep_translatable("MouseNotOpened", "the open failed and the HID library gave no reason");
constexpr zep_text UNLISTED_REASON =
    zep_translatable("MouseNotOpened", "its command interface (USB interface 2) is not listed");
// The one line torvalectl and standard error give, in English only.
constexpr zep_text FOUND_THROUGH_RECEIVER{
    "MouseNotOpened", "Found the %1 through its receiver (USB %2) but cannot open it: %3."};
constexpr zep_text FOUND_ON_CABLE{"MouseNotOpened",
                                  "Found the %1 on its cable (USB %2) but cannot open it: %3."};
// The window's box: what happened in its first line, the reason under Details.
constexpr zep_text FOUND_THROUGH_RECEIVER_HEADLINE = zep_translatable(
    "MouseNotOpened", "The %1 was found through its receiver (USB %2) but cannot be opened.");
constexpr zep_text FOUND_ON_CABLE_HEADLINE =
    zep_translatable("MouseNotOpened", "The %1 was found on its cable (USB %2) but cannot be opened.");
constexpr zep_text GRANT_ACCESS = zep_translatable(
    "MouseNotOpened",
    "The udev rule %1 lets the user at the seat open the mouse; the torvale package installs it as %2. "
    "Without the package, copy it to /etc/udev/rules.d. Then run: %3 && %4");
constexpr zep_text TRY_AGAIN = zep_translatable(
    "MouseNotOpened", "Plug the mouse in again, close any other program that uses it, and try again.");

// hidapi 0.13 keeps the reason of a failed hid_open_path for hid_error(NULL),
// and says "Success" when it has none.
std::string open_failure_reason() {
    const wchar_t* error = hid_error(nullptr);
    std::string reason = error != nullptr ? zep_utf8_of(error) : std::string();
    if (reason.empty() || reason == "Success") return UNKNOWN_REASON.english;
    return reason;
}

// A hidraw node the user may not open fails with EACCES; hidapi words the
// reason with strerror, so the text tells it too when errno was lost.
bool access_denied(int error_number, const std::string& reason) {
    return error_number == EACCES || error_number == EPERM ||
           reason.find(std::strerror(EACCES)) != std::string::npos;
}

struct_zep_discovery_failure failure_of(const zep_probe_row& row) {
    return {.product_id = row.product_id,
            .model = row.model,
            .wireless = row.wireless,
            .permission_denied = false,
            .reason = {}};
}

}  // namespace

namespace zep_detail {

void forget_discovery_failure() {
    last_failure.reset();
}

void note_unlisted_interface(const zep_probe_row& row) {
    last_failure = failure_of(row);
    last_failure->reason = UNLISTED_REASON.english;
}

void note_failed_open(const zep_probe_row& row, int error_number) {
    last_failure = failure_of(row);
    last_failure->reason = open_failure_reason();
    last_failure->permission_denied = access_denied(error_number, last_failure->reason);
}

}  // namespace zep_detail

bool zep_get_discovery_failure(struct_zep_discovery_failure* failure) {
    if (!last_failure) return false;
    if (failure != nullptr) *failure = *last_failure;
    return true;
}

namespace {

std::string usb_id_of(const struct_zep_discovery_failure& failure) {
    std::array<char, 16> usb_id{};
    std::snprintf(usb_id.data(), usb_id.size(), "%04X:%04X", ZEP_VENDOR_ID, failure.product_id);
    return usb_id.data();
}

// Commands for a person at a terminal, who is not root.
std::string as_root(std::string_view command) {
    return "sudo " + std::string(command);
}

}  // namespace

zep_message zep_discovery_failure_headline(const struct_zep_discovery_failure& failure) {
    return {failure.wireless ? FOUND_THROUGH_RECEIVER_HEADLINE : FOUND_ON_CABLE_HEADLINE,
            {std::string(zep_model(failure.model).name), usb_id_of(failure)}};
}

zep_message zep_discovery_failure_remedy(const struct_zep_discovery_failure& failure) {
    if (!failure.permission_denied) return {TRY_AGAIN, {}};
    return {GRANT_ACCESS,
            {std::string(ZEP_UDEV_RULE), std::string(ZEP_PACKAGED_UDEV_RULE),
             as_root(ZEP_UDEV_RELOAD_COMMANDS[0]), as_root(ZEP_UDEV_RELOAD_COMMANDS[1])}};
}

std::vector<zep_message> zep_discovery_failure_message(const struct_zep_discovery_failure& failure) {
    // The pattern ends the sentence; a reason may end it already.
    std::string reason = failure.reason;
    if (reason.ends_with('.')) reason.pop_back();
    return {{failure.wireless ? FOUND_THROUGH_RECEIVER : FOUND_ON_CABLE,
             {std::string(zep_model(failure.model).name), usb_id_of(failure), std::move(reason)}},
            zep_discovery_failure_remedy(failure)};
}

std::string zep_describe_discovery_failure(const struct_zep_discovery_failure& failure) {
    return zep_english(zep_discovery_failure_message(failure));
}
