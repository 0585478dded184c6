// Everything the window waits on a person or the clock for. The program uses
// real dialogs and real timers; tests put in their own answers and clock.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QColorDialog;
class QWidget;

// The icon of a box this program adds; the boxes of the window's own short
// texts show none.
enum class BoxIcon { information, warning };

// What such a box says: the first line tells what happened, the informative
// text what to do next; details, in the system's own words, are folded away.
struct BoxText {
    BoxIcon icon = BoxIcon::information;
    QString text;
    QString informative;
    QString details;
};

// A timeout that has been started; destroying it cancels it.
class PendingTimeout {
public:
    virtual ~PendingTimeout() = default;
};

struct WindowSeams {
    // A message box with no caption and an OK button only.
    std::function<void(QWidget* parent, const QString& text)> show_message;
    // A box this program adds, with its icon, next step and details.
    std::function<void(QWidget* parent, const BoxText& box)> show_box;
    // A box of lines under its text, each whole on a line of its own, never
    // run together or wrapped; `details` (words kept in English) go under
    // the box's Details.
    std::function<void(QWidget* parent, BoxIcon icon, const QString& text, const QStringList& lines,
                       const QString& details)>
        show_lines;
    // A question box with OK and Cancel, Cancel the default; true when the
    // answer is OK.
    std::function<bool(QWidget* parent, const QString& text, const QString& caption)> ask_ok_cancel;
    // Runs the colour chooser modally; true when the user confirms a colour,
    // which the dialog then holds as its current colour.
    std::function<bool(QColorDialog& dialog)> choose_colour;
    // Runs `then` once on the window's thread after this many milliseconds,
    // unless the returned timeout is destroyed first. Nothing blocks meanwhile.
    std::function<std::unique_ptr<PendingTimeout>(int milliseconds, std::function<void()> then)>
        start_timeout;
    // Microseconds on a clock that never goes back. A timeout may fire early;
    // waits that must last are measured on this.
    std::function<std::int64_t()> clock;

    // The part of the screen a window may take: its screen without panels.
    std::function<QRect(const QWidget& window)> available_area;

    // File dialogs for profiles, starting at `start` (a folder, or a file
    // name in one): the file to open, or to save to; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& start)> choose_file_to_open;
    std::function<QString(QWidget* parent, const QString& caption, const QString& start)> choose_file_to_save;

    // The files the Battery window's module is loaded from, tried in order.
    std::function<QStringList()> battery_window_modules;

    // The applications with a window open now, each once, sorted; empty
    // where the desktop does not say.
    std::function<QStringList()> open_applications;

    static WindowSeams real();
};
