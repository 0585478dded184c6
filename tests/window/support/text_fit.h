// Whether what a person reads in the window has room: each text against the
// space its control gives it, and each control's drawn part against its
// neighbours'. Used per language and per screen.
#pragma once

#include <QList>
#include <QStringList>

#include "window_seams.h"

class QFont;
class QGroupBox;
class QLabel;
class QRectF;
class QMenu;
class QWidget;

// One line for each text of the window's shown controls that is wider or
// taller than the space its control gives it (so it would be cut off), and
// for each pair of neighbours whose drawn parts overlap, and for each check
// box or radio button whose indicator lies over its own text, and every
// fault of frame_faults. Empty when everything has room. Pictures are the
// background and are left out.
QStringList layout_faults(const QWidget& window);

// One line for each shown control in a group box that the group's frame, as
// drawn, does not enclose (the control reaches the frame's line or beyond
// it), or that lies over the group's title.
QStringList frame_faults(const QWidget& window);

// The inside of the frame a group box draws, found in its pixels: from each
// edge inwards, past the first line of pixels that differ from the group's
// background. The whole box on a side where nothing is drawn.
QRectF inside_drawn_frame(QGroupBox& group);

// One line for each entry of the menu or its sub-menus whose text is wider
// than the entry.
QStringList menu_faults(QMenu& menu);

// The width a text takes in a control's font, in pixels.
int text_width(const QWidget& control, const QString& text);

// True when every character of the text comes out as a real glyph of some
// font, not as the missing-glyph box.
bool renders(const QString& text, const QFont& font);

// How a label lays out its rich text: the lines of each paragraph, in its
// font and at its width, and whether any is wider than the label. With
// `text_width` (in average characters), at most that wide, yet never
// narrower than the text's widest unbreakable run, as the box never is.
struct LabelLayout {
    QList<QStringList> paragraphs;
    bool clipped = false;
};
LabelLayout label_layout(const QLabel& label, int text_width = 0);

// A box of lines as the program shows it, through the real seam: how its
// label lays out the lines, and the words behind its Details button. The box
// is closed with OK once read.
struct ShownLines {
    LabelLayout laid_out;
    QString details;
};
ShownLines shown_lines_box(QWidget* parent, BoxIcon icon, const QString& text, const QStringList& lines,
                           const QString& details);

// Each line as a paragraph of its own, laid out whole on one line.
QList<QStringList> one_line_each(const QStringList& lines);
