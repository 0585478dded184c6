// The program's message boxes, as the real seams show them.
#pragma once

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

// A box with the program's name for its caption, no icon and an OK button;
// details, when there are any, go in a line under the text.
std::unique_ptr<QMessageBox> message_box(QWidget* parent, const QString& text, const QString& details = {});

// Plain text as rich text in which each command a person is told to run
// stands whole on a line of its own, never wrapped at its hyphens as running
// text would be; the words that joined the commands ("&&") are left out.
QString commands_on_lines(const QString& plain);
