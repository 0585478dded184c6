#include "flat_border_button.h"

#include <QPainter>

FlatBorderButton::FlatBorderButton(QColor flat_border, QWidget* parent)
    : QPushButton(parent), flat_border(flat_border) {}

void FlatBorderButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    // Read at every paint, so turning flat or raised needs no re-polish.
    if (!isFlat()) return;
    // Four filled strips a pixel wide, inside the button. A pen's line on the
    // edge would straddle it, and on a scaled screen the half outside the
    // button is lost with the top and left edges.
    QPainter painter(this);
    const int w = width();
    const int h = height();
    for (const QRect strip : {QRect(0, 0, w, 1), QRect(0, h - 1, w, 1), QRect(0, 0, 1, h), QRect(w - 1, 0, 1, h)})
        painter.fillRect(strip, flat_border);
}
