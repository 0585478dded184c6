// What every window test needs: a bus of virtual mice to find, seams that
// answer dialogs from a script and record waits, and a user's mouse on the
// sliders.
#pragma once

#include "form_zep.h"
#include "snapshot.h"
#include "virtual_mouse.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TrackBar;

// Answers the window's dialogs from queues and records what it showed.
struct ScriptedSeams {
    QStringList messages;                         // texts of the message boxes, in order
    QList<QPair<QString, QString>> questions;     // (text, caption) of the question boxes
    QList<bool> answers;                          // next answers to questions; OK when empty
    QList<std::optional<QColor>> colours;         // next colour choices; nullopt cancels; cancel when empty
    QList<int> waits;                             // milliseconds of every wait
    QList<QColor> chooser_start_colours;          // the chooser's colour each time it opened

    WindowSeams seams();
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

// The requests that reached the mouse, only those with this command code
// (read flag included, so 0x83 is a DPI read and 0x03 a DPI write).
std::vector<virtual_mouse::Report> sent_with_code(std::uint8_t code);

// A user's mouse on a slider: press on the thumb, move through each value in
// turn, release. The slider ends on the last value.
void drag_slider(TrackBar* slider, const QList<int>& values);
// Press and release on the thumb without moving it.
void click_slider(TrackBar* slider);
