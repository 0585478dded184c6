// The mouse for the length of one command: found and opened at the start,
// closed at the end, and every setting read or written with its failure
// turned into the error torvalectl reports.
#pragma once

#include <cstdint>
#include <string>

#include "mouse_records.h"
#include "zep.h"

// A product id as `list` shows it and --device takes it: four hexadecimal digits.
std::string product_id_text(std::uint16_t product_id);

// Raises bad_input unless --device's value can name a mouse: a path as
// `list` shows it, or the product id of a supported mouse. Hexadecimal digits
// alone are taken as a product id; an empty value names nothing.
void check_device_choice(const std::string& device);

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
    // exchange fails. read_all reads each record once; read reads one into
    // `settings`. A write sends the one record of `settings` and returns
    // them with that record as the mouse answered it (the DPI record's answer
    // carries nothing: there it is what was sent).
    mouse_settings read_all() const;
    void read(mouse_record record, mouse_settings& settings) const;
    mouse_settings write(mouse_record record, const mouse_settings& settings) const;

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
