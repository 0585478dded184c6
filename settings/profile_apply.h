// Writing a profile onto a mouse: only the records that differ from what the
// mouse holds, in order, each checked, with an account of every setting.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mouse_records.h"
#include "profile_format.h"

// What became of one setting of the profile.
enum class setting_outcome {
    unchanged,     // the mouse already held it: not written
    written,       // written, and the mouse holds it
    refused,       // the mouse refused it, or holds other values than were sent
    not_verified,  // the mouse stopped answering: whether it took it is not known
    not_reached,   // not sent: the mouse had stopped answering, or another program held it
};

struct setting_report {
    mouse_record record;
    setting_outcome outcome;
    // For a refusal, each value the mouse holds differently.
    std::vector<profile_difference> differences;
};

struct apply_report {
    std::vector<setting_report> settings;  // each setting the profile names, in the order written
    mouse_settings held;                   // what the mouse holds afterwards, as far as it told
    bool busy = false;                     // the writes stopped because another program held the mouse

    // Nothing differed, so nothing was written.
    bool nothing_to_change() const;
    // Nothing was sent to the mouse: every setting already held or not reached.
    bool nothing_sent() const;
    // Every setting written or already held.
    bool complete() const;
    // The mouse stopped answering part of the way.
    bool mouse_stopped() const;
};

// The settings the profile names that need a write: those the mouse holds
// differently, or, with force, every one it names.
std::vector<mouse_record> records_to_write(const profile_request& request, const mouse_settings& wanted,
                                           const mouse_settings& held, bool force);

// Writes them over what the mouse holds (`held`, read just before) and tells
// `each` about every setting the profile names as it is done. A refusal does
// not stop the others; a mouse that stops answering does, and so does a mouse
// another program holds past the lock's wait: the settings after it are not reached.
apply_report write_profile(const profile_request& request, const mouse_settings& wanted,
                           const mouse_settings& held, int model, bool force,
                           const std::function<void(const setting_report&)>& each = {});

// The setting's account for torvalectl: "polling rate: written"; a value
// the mouse holds otherwise is named by its profile key.
std::string describe_setting(const setting_report& report);

// The closing words of an account that is not complete: which settings the
// mouse does not hold, and whether that is known.
std::string describe_shortfall(const apply_report& report);

// ---- The account as the window and the tray give it -------------------------------
// Each a line of its own, translated by the window; places named as the
// window names them, never by their keys.

// "polling rate: written"; a refusal names each value the mouse holds
// otherwise: "DPI levels: refused by the mouse, which holds level 6: 10000, not 12800".
std::vector<zep_message> setting_line(const setting_report& report);

// A setting of another model's profile that this model cannot take, whole:
// "DPI levels: not written: level 7: 26000 DPI is above this model's 20000".
std::vector<zep_message> left_out_line(const profile_error& reason);

// The settings the mouse held already, counted in one line.
zep_message already_held_line(int count);
