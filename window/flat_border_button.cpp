#include "flat_border_button.h"

#include <QPainter>
#include <cmath>

FlatBorderButton::FlatBorderButton(QColor flat_border, QWidget* parent)
    : QPushButton(parent), flat_border(flat_border) {}

void FlatBorderButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    // Read at every paint, so turning flat or raised needs no re-polish.
    if (!isFlat()) return;
    // Four filled strips a pixel wide, inside the button. A pen's line on the
    // edge would straddle it, and on a scaled screen the half outside the
    // button is lost with the top and left edges. Where the button's edges
    // fall between device pixels, a strip two device pixels wide covers the
    // outermost whole one.
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const qreal wide = ratio == std::floor(ratio) ? 1.0 : 2.0 / ratio;
    const qreal w = width();
    const qreal h = height();
    for (const QRectF strip :
         {QRectF(0, 0, w, wide), QRectF(0, h - wide, w, wide), QRectF(0, 0, wide, h), QRectF(w - wide, 0, wide, h)})
        painter.fillRect(strip, flat_border);
}
