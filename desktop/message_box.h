// The program's message boxes, as the real seams show them: each centred on
// the window it belongs to (on the screen while that window is not shown),
// and wide enough that the title bar shows the program's name whole.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "window_seams.h"

class QMessageBox;
class QWidget;

// A box with the program's name for its caption, no icon and an OK button.
std::unique_ptr<QMessageBox> message_box(QWidget* parent, const QString& text);

// One of the boxes this program adds: its icon, the text, what to do next
// under it, and the system's own words folded away under Details.
std::unique_ptr<QMessageBox> message_box(QWidget* parent, const BoxText& box);

// The question box: OK and Cancel with a question icon; Cancel is the
// default, so Return alone never says yes. The buttons carry mnemonics.
std::unique_ptr<QMessageBox> question_box(QWidget* parent, const QString& text, const QString& caption);

// Plain text as rich text in which each command a person is told to run
// stands whole on a line of its own, never wrapped at its hyphens as running
// text would be; the words that joined the commands ("&&") are left out.
// Paths in the running text are never broken inside either.
QString commands_on_lines(const QString& plain);

// The same box (its icon, text and details) with lines under its text, each a paragraph laid out whole on
// one line (a profile's account: one line per setting), and `details`
// behind the box's Details button.
std::unique_ptr<QMessageBox> lines_box(QWidget* parent, BoxIcon icon, const QString& text,
                                       const QStringList& lines, const QString& details);
