// The mouse for the length of one command: found and opened at the start,
// closed at the end, and every setting read or written with its failure
// turned into the error torvalectl reports.
#pragma once

#include <cstdint>
#include <string>

#include "zep.h"

// Every setting the window can change, as the mouse holds it.
struct mouse_settings {
    std::int32_t polling = 0;
    std::int32_t debounce = 0;
    std::int32_t lift_off = 0;
    std::int32_t angle = 0;
    std::int32_t motion = 0;
    struct_zep_led led{};
    struct_zep_dpi_color dpi{};
    struct_zep_keymap keys{};

    bool operator==(const mouse_settings&) const = default;
};

class mouse_session {
public:
    // Finds and opens the mouse: the one `device` names (its path as `list`
    // shows it, or its product id in hexadecimal), or without it the first
    // found. Raises exit_status::no_mouse, cannot_open, or bad_input for a
    // product id no supported mouse has.
    explicit mouse_session(std::string device = {});
    ~mouse_session();
    mouse_session(const mouse_session&) = delete;
    mouse_session& operator=(const mouse_session&) = delete;

    int model() const { return model_; }
    bool wireless() const { return wireless_; }
    std::uint16_t product_id() const { return product_id_; }
    std::string model_name() const;

    // Finds and opens the mouse again, after a reset.
    void reopen();

    // Each raises exit_status::mouse_failed naming the setting when the
    // exchange fails.
    mouse_settings read_all() const;
    void write_polling(std::int32_t value) const;
    void write_debounce(std::int32_t row) const;
    void write_lift_off(std::int32_t value) const;
    void write_angle(std::int32_t value) const;
    void write_motion(std::int32_t value) const;
    void write_led(const struct_zep_led& led) const;
    void write_dpi(const struct_zep_dpi_color& dpi) const;
    void write_keys(const struct_zep_keymap& keys) const;

    // Raises exit_status::mouse_failed: that the receiver's mouse is asleep
    // or off when its receiver says so, else the message.
    [[noreturn]] void failed(const std::string& message) const;

private:
    void open();

    std::string device_;
    int model_ = 0;
    bool wireless_ = false;
    std::uint16_t product_id_ = 0;
};
