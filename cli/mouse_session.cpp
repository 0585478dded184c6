#include "mouse_session.h"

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

}  // namespace

mouse_session::mouse_session() {
    open();
}

mouse_session::~mouse_session() {
    zep_exit();
}

void mouse_session::open() {
    const auto found = zep_init();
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
    open();
}

std::string mouse_session::model_name() const {
    return std::string(zep_model(model_).name);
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
