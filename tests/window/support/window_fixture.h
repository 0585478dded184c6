// What every window test needs: a bus of virtual mice to find, seams that
// answer dialogs from a script and record waits, and a user's mouse on the
// sliders.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "form_zep.h"
#include "picture_box.h"
#include "snapshot.h"
#include "virtual_mouse.h"
#include "zep_models.h"

class QComboBox;
class TrackBar;

// The first product id discovery takes for a model's cable.
constexpr std::uint16_t cable_product(int model) {
    for (const zep_probe_row& row : ZEP_PROBE_LIST) {
        if (row.model == model && !row.wireless) return row.product_id;
    }
    return 0;
}

inline constexpr std::uint16_t zep_cable = cable_product(0);
inline constexpr std::uint16_t vanta_4k_cable = cable_product(1);
inline constexpr std::uint16_t vanta_core_cable = cable_product(2);
inline constexpr std::uint16_t strata_core_cable = cable_product(3);
inline constexpr std::uint16_t strata_4k_cable = cable_product(4);

// A leaf of the function menu: its object name, its text and the function
// value it assigns.
struct MenuLeaf {
    const char* name;
    const char* text;
    int value;
};

// What the window says when the mouse took the reset but did not come back.
inline const QString reset_without_return =
    QStringLiteral("The reset was sent and the mouse accepted it, but it did not come back.");

// Every leaf, in menu order.
extern const std::array<MenuLeaf, 26> key_menu_leaves;

// The Battery window's module as this build tree has it.
QString built_battery_window_module();

// Answers the window's dialogs from queues and records what it showed.
struct ScriptedSeams {
    QStringList messages;                         // texts of the message boxes, in order
    QStringList details;                          // informative texts of the boxes this program adds
    QStringList unfolded;                         // their details, folded away under a button
    QList<BoxIcon> icons;                         // their icons
    QList<QPair<QString, QString>> questions;     // (text, caption) of the question boxes
    QList<bool> answers;                          // next answers to questions; OK when empty
    QList<std::optional<QColor>> colours;         // next colour choices; nullopt cancels; cancel when empty
    QList<int> waits;                             // milliseconds of every timeout started
    QList<QColor> chooser_start_colours;          // the chooser's colour each time it opened
    QStringList files_to_open;                    // next answers of the open dialog; cancel when empty
    QStringList files_to_save;                    // next answers of the save dialog; cancel when empty
    QList<QPair<QString, QString>> file_dialogs;  // (caption, start) of every file dialog
    QStringList open_applications;                // what the desktop says is open
    // The screen area the window may take: large enough for every layout
    // the tests build, unless a test sets a smaller one.
    QRect screen_area{0, 0, 8192, 8192};
    // The files the Battery window's module is loaded from: the one built
    // here, unless a test says otherwise.
    QStringList battery_window_modules{built_battery_window_module()};

    WindowSeams seams();

    // A timeout falls due this many milliseconds before its length has passed
    // (though never at once), as coarse timers may.
    int fires_early_by = 0;

    // A clock that moves only when told: runs every timeout that falls due
    // within the next milliseconds, in the order they fall due, including
    // those that the ones run start.
    void advance(int milliseconds);
    // Timeouts started and neither run nor cancelled yet, by their length.
    QList<int> pending_timeouts() const;
    int now = 0;

    struct Scheduled {
        int due;
        int length;
        std::function<void()> then;
    };
    std::map<int, Scheduled> scheduled;  // by the order they were started in
    int started = 0;
};

// An empty bus, a zeroed snapshot, and exchanges that record their pause
// instead of sleeping. Call before every test.
void reset_world();

// The 30 ms pauses the device layer took since reset_world().
int recorded_pauses();
// How long each of those pauses was meant to last, in order.
QList<int> recorded_pause_lengths();

// Builds the window against whatever is plugged into the virtual bus.
std::unique_ptr<FormZEP> make_window(ScriptedSeams& script);

// Plugs a mouse of this product with these settings and builds the window on it.
std::unique_ptr<FormZEP> window_for(std::uint16_t product, const virtual_mouse::Settings& settings,
                                    ScriptedSeams& script);

// For a test class whose functions each drive one window on one mouse.
struct WindowUnderTest {
    ScriptedSeams script;
    std::unique_ptr<FormZEP> window;
    virtual_mouse::DeviceId mouse = -1;

    // Plugs the mouse, opens the window on it and forgets the start-up
    // exchanges: the log then holds only what the test's actions send.
    void open_window(std::uint16_t product,
                     const virtual_mouse::Settings& settings = virtual_mouse::factory_settings());
};

// Waits until the window has taken this many device events, counted since
// reset_world(), from the virtual mouse's udev monitor. The window handles
// each as it takes it, so they are handled too when this returns true.
[[nodiscard]] bool hotplug_events_handled(int total);

// Makes the mouse's next exchanges fail in the named way: "send" (a send
// fails), "fetch" (an answer is lost), "status" (the mouse refuses) or
// "send twice" (two sends fail).
void inject_fault(virtual_mouse::DeviceId mouse, const QString& fault);

// The same, on the exchange that follows the next `exchanges` ones: the
// write after the read that comes before it, say. Each exchange taken by the
// mouse counts.
void inject_fault_after(virtual_mouse::DeviceId mouse, const QString& fault, int exchanges);

// The factory settings with these lift-off, angle snap, motion sync and LED
// values.
virtual_mouse::Settings with_switches(int lift_off, int angle, int motion, int led_state, int led_effect);

// The requests that reached the mouse, only those with this command code
// (read flag included, so 0x83 is a DPI read and 0x03 a DPI write).
std::vector<virtual_mouse::Report> sent_with_code(std::uint8_t code);

// Every request the window tried to send, the ones whose send failed included.
std::vector<virtual_mouse::Report> attempted_requests();

// A request as "code data...", its data bytes as many as its length byte says.
QString describe(const virtual_mouse::Report& request);
// The requests from the one at first on, each described.
QStringList described(const std::vector<virtual_mouse::Report>& requests, std::size_t first = 0);
// The command code of each request.
QList<int> codes_of(const std::vector<virtual_mouse::Report>& requests);

// A user's mouse on a slider: press on the thumb, move through each value in
// turn, release. The slider ends on the last value.
void drag_slider(TrackBar* slider, const QList<int>& values);
// Press and release on the thumb without moving it.
void click_slider(TrackBar* slider);

// Opens the combo box's list and clicks an entry, as a user does: the one at
// this index, or the one with this text.
void pick_from_list(QComboBox* combo, int index);
void pick_from_list(QComboBox* combo, const QString& text);

// The letter a text marks with "&" for Alt, lower case; nothing without one.
// "&&" is a literal "&".
std::optional<QString> mnemonic_of(const QString& text);
// What is wrong with the mnemonics of these texts, as one menu or dialog shows
// them together: a text without one (those listed in `without` may have
// none), one with two, a letter used twice.
QStringList mnemonic_faults(const QStringList& texts, const QStringList& without = {});

// A default font whose average character cell is exactly width x height
// pixels, found among the installed faces by size and stretch; nothing when
// no face can be made to fit.
std::optional<QFont> font_with_cell(int width, int height);
