#include "mouse_session.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "exit_status.h"
#include "zep_models.h"

namespace {

// The routines leave the record alone on failure; ours are copies.
template <typename Value>
void read(bool (*routine)(bool, Value*), Value* value, const char* what) {
    if (!routine(true, value))
        mouse_failed("the mouse did not answer when asked for its " + std::string(what));
}

template <typename Value>
void write(bool (*routine)(bool, Value*), Value value, const char* what) {
    if (!routine(false, &value)) mouse_failed("the mouse did not take the " + std::string(what));
}

// The receiver's answer when no mouse is linked to it.
constexpr std::int32_t receiver_without_mouse = 0;

std::optional<std::uint16_t> product_id_of(const std::string& text) {
    std::string_view digits = text;
    if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
    std::uint16_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || digits.size() > 4 || error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// The mouse --device names among those attached.
std::optional<struct_zep_found_mouse> chosen_mouse(const std::string& device) {
    const std::vector<struct_zep_found_mouse> mice = zep_list_mice();
    for (const struct_zep_found_mouse& mouse : mice)
        if (mouse.path == device) return mouse;
    const auto product_id = product_id_of(device);
    if (!product_id) return std::nullopt;
    if (std::none_of(ZEP_PROBE_LIST.begin(), ZEP_PROBE_LIST.end(),
                     [&](const zep_probe_row& row) { return row.product_id == *product_id; }))
        bad_input("--device: " + device + " is neither the product id of a supported mouse nor a path");
    for (const struct_zep_found_mouse& mouse : mice)
        if (mouse.product_id == *product_id) return mouse;
    return std::nullopt;
}

}  // namespace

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
    model_ = found->model;
    wireless_ = found->wireless != 0;
    zep_get_product_id(&product_id_);
}

void mouse_session::reopen() {
    // After a reset the mouse may come back under another path; its product
    // id finds it again.
    if (!device_.empty()) {
        constexpr std::string_view digits = "0123456789ABCDEF";
        device_.clear();
        for (int shift = 12; shift >= 0; shift -= 4) device_ += digits[(product_id_ >> shift) & 0xF];
    }
    open();
}

std::string mouse_session::model_name() const {
    return std::string(zep_model(model_).name);
}

void mouse_session::failed(const std::string& message) const {
    std::int32_t connection = 0;
    if (wireless_ && zep_get_connect_state(&connection) && connection == receiver_without_mouse)
        mouse_failed("the " + model_name() + " is asleep or off");
    mouse_failed(message);
}

mouse_settings mouse_session::read_all() const {
    mouse_settings settings;
    read(zep_set_get_polling, &settings.polling, "polling rate");
    read(zep_set_get_debounce, &settings.debounce, "debounce time");
    read(zep_set_get_lift_off, &settings.lift_off, "lift-off distance");
    read(zep_set_get_angle, &settings.angle, "angle snapping");
    read(zep_set_get_motion, &settings.motion, "motion sync");
    read(zep_set_get_led, &settings.led, "LED");
    read(zep_set_get_dpis_colors, &settings.dpi, "DPI levels");
    read(zep_set_get_keys, &settings.keys, "button functions");
    return settings;
}

void mouse_session::write_polling(std::int32_t value) const {
    write(zep_set_get_polling, value, "polling rate");
}

void mouse_session::write_debounce(std::int32_t row) const {
    write(zep_set_get_debounce, row, "debounce time");
}

void mouse_session::write_lift_off(std::int32_t value) const {
    write(zep_set_get_lift_off, value, "lift-off distance");
}

void mouse_session::write_angle(std::int32_t value) const {
    write(zep_set_get_angle, value, "angle snapping");
}

void mouse_session::write_motion(std::int32_t value) const {
    write(zep_set_get_motion, value, "motion sync");
}

void mouse_session::write_led(const struct_zep_led& led) const {
    write(zep_set_get_led, led, "LED setting");
}

void mouse_session::write_dpi(const struct_zep_dpi_color& dpi) const {
    write(zep_set_get_dpis_colors, dpi, "DPI levels");
}

void mouse_session::write_keys(const struct_zep_keymap& keys) const {
    write(zep_set_get_keys, keys, "button functions");
}
