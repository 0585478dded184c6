// Everything the window waits on a person or the clock for. The program uses
// real dialogs and real sleeps; tests put in their own answers.
#pragma once

#include <QString>
#include <functional>

class QColorDialog;
class QWidget;

struct WindowSeams {
    // A message box with no caption and an OK button only.
    std::function<void(QWidget* parent, const QString& text)> show_message;
    // The same box with an informative line under its text.
    std::function<void(QWidget* parent, const QString& text, const QString& details)>
        show_message_with_details;
    // A question box with OK and Cancel; true when the answer is OK.
    std::function<bool(QWidget* parent, const QString& text, const QString& caption)> ask_ok_cancel;
    // Runs the colour chooser modally; true when the user confirms a colour,
    // which the dialog then holds as its current colour.
    std::function<bool(QColorDialog& dialog)> choose_colour;
    // Blocks the window's thread.
    std::function<void(int milliseconds)> wait;

    static WindowSeams real();
};
