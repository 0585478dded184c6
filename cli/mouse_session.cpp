/*
 * Finds and opens the mouse a command works on, and turns each failed exchange into a cli_error. A
 * --device value is first matched against the paths of attached mice, then checked and read as the
 * hexadecimal product id of a supported model; with no value, the first mouse found is opened.
 * open records the model, wireless flag and product id, and reopen uses that id to find the mouse
 * again. Every read and write reports through failed, which names a sleeping receiver mouse before
 * the given message.
 */
#include "mouse_session.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "exit_status.h"
#include "zep_models.h"

namespace {

std::string_view without_hex_prefix(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    return text;
}

// Hexadecimal digits alone are meant as a product id, whatever their number.
bool meant_as_product_id(const std::string& text) {
    const std::string_view digits = without_hex_prefix(text);
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}

std::optional<std::uint16_t> product_id_of(const std::string& text) {
    const std::string_view digits = without_hex_prefix(text);
    std::uint16_t value = 0;
    // Parsing into a uint16_t rejects anything above FFFF as out of range, and the size check also
    // rejects padded ids such as "00001".
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || digits.size() > 4 || error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

bool supported(std::uint16_t product_id) {
    return std::any_of(ZEP_PROBE_LIST.begin(), ZEP_PROBE_LIST.end(),
                       [&](const zep_probe_row& row) { return row.product_id == product_id; });
}

// The mouse --device names among those attached.
std::optional<struct_zep_found_mouse> chosen_mouse(const std::string& device) {
    const std::vector<struct_zep_found_mouse> mice = zep_list_mice();
    for (const struct_zep_found_mouse& mouse : mice)
        if (mouse.path == device) return mouse;
    // This runs only after no path matched, so a path made only of hex digits still wins. An
    // unsupported hex id raises bad_input here.
    check_device_choice(device);
    const auto product_id = product_id_of(device);
    if (!product_id) return std::nullopt;
    for (const struct_zep_found_mouse& mouse : mice)
        if (mouse.product_id == *product_id) return mouse;
    return std::nullopt;
}

}  // namespace

void check_device_choice(const std::string& device) {
    const auto product_id = product_id_of(device);
    // "12AB" is taken as a product id and must belong to a supported mouse, while "mouse0" is not
    // all hex and passes as a path.
    if (device.empty() || (meant_as_product_id(device) && !(product_id && supported(*product_id))))
        bad_input("--device: " + (device.empty() ? std::string("\"\"") : device) +
                  " is neither the product id of a supported mouse nor a path");
}

std::string product_id_text(std::uint16_t product_id) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    // Takes four nibbles from the highest down, so 0x1A2 becomes "01A2", zero-padded and in
    // capitals.
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[(product_id >> shift) & 0xF];
    return text;
}

mouse_session::mouse_session(std::string device) : device_(std::move(device)) {
    open();
}

mouse_session::~mouse_session() {
    zep_exit();
}

void mouse_session::open() {
    std::unique_ptr<struct_zep_init> found;
    if (device_.empty()) {
        found = zep_init();
    } else {
        const auto mouse = chosen_mouse(device_);
        if (!mouse) throw cli_error(exit_status::no_mouse, "no supported mouse at " + device_);
        found = zep_init_mouse(*mouse);
    }
    if (found->status != 0) {
        // The reason and the remedy, as the window gives them.
        struct_zep_discovery_failure failure{};
        if (zep_get_discovery_failure(&failure))
            throw cli_error(exit_status::cannot_open, zep_describe_discovery_failure(failure));
        throw cli_error(exit_status::no_mouse, "No Device Found!");
    }
    // Each open overwrites these, so after reopen they describe the mouse found again.
    model_ = found->model;
    wireless_ = found->wireless != 0;
    zep_get_product_id(&product_id_);
}

void mouse_session::reopen() {
    // After a reset the mouse may come back under another path; its product
    // id finds it again.
    if (!device_.empty()) device_ = product_id_text(product_id_);
    open();
}

std::string mouse_session::model_name() const {
    return std::string(zep_model(model_).name);
}

void mouse_session::failed(const std::string& message) const {
    // This is checked first, so a sleeping receiver mouse is named instead of the setting;
    // mouse_failed may still replace either message with the busy text.
    if (zep_receiver_mouse_asleep()) mouse_failed("the " + model_name() + " is asleep or off");
    mouse_failed(message);
}

mouse_settings mouse_session::read_all() const {
    mouse_settings settings;
    // Only the first unanswered record is named, though every failure is collected.
    const std::vector<mouse_record> failed_reads = read_mouse(settings);
    if (!failed_reads.empty())
        failed("the mouse did not answer when asked for its " +
               std::string(mouse_record_name(failed_reads.front())));
    return settings;
}

void mouse_session::read(mouse_record record, mouse_settings& settings) const {
    if (!read_record(record, settings))
        failed("the mouse did not answer when asked for its " + std::string(mouse_record_name(record)));
}

mouse_settings mouse_session::write(mouse_record record, const mouse_settings& settings) const {
    // The caller's settings stay as sent; write_record fills this copy with the mouse's reply.
    mouse_settings answered = settings;
    if (!write_record(record, answered))
        failed("the mouse did not take the " + std::string(mouse_record_name(record)));
    return answered;
}
