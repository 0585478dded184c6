// Where each control of the window draws, found from its style and font
// rather than its geometry: the indicator and the text of a check box, the
// groove and the thumb of a slider, the text of a label. A layout is sound
// when every text fits its control, no indicator lies over its own text and
// nothing is drawn over a neighbour; these checks hold at any screen scale
// and in any language.
#pragma once

#include <QRect>
#include <QStringList>

class QWidget;

// What one control draws, in its parent's coordinates, and whatever of it
// does not fit (a text wider than its space, an indicator over its text).
struct DrawnControl {
    QRect extent;
    QStringList faults;
};
DrawnControl drawn(const QWidget& control);

// Every fault of the controls under top, each control's own and every pair
// of visible siblings whose drawings meet. The pictures lie behind the
// controls by design and are left out.
QStringList layout_faults(const QWidget& top);
