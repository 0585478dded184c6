#include "flat_border_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <cmath>

namespace {

// How far inside the border the focus mark is drawn.
constexpr int focus_inset = 3;

// Strips a pixel wide around the inside of rect.
void fill_frame(QPainter& painter, QRect rect, const QColor& colour) {
    const int w = rect.width();
    const int h = rect.height();
    const int x = rect.x();
    const int y = rect.y();
    for (const QRect strip :
         {QRect(x, y, w, 1), QRect(x, y + h - 1, w, 1), QRect(x, y, 1, h), QRect(x + w - 1, y, 1, h)})
        painter.fillRect(strip, colour);
}

}  // namespace

FlatBorderButton::FlatBorderButton(QColor flat_border, QWidget* parent, int border_width)
    : QPushButton(parent), flat_border(flat_border), border_width(border_width) {}

void FlatBorderButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    // Read at every paint, so turning flat or raised needs no re-polish.
    if (!isFlat()) return;
    // Filled strips a pixel wide, inside the button. A pen's line on the
    // edge would straddle it, and on a scaled screen the half outside the
    // button is lost with the top and left edges. Where the button's edges
    // fall between device pixels, a strip two device pixels wide covers the
    // outermost whole one.
    QPainter painter(this);
    if (border_width > 0) {
        const qreal ratio = devicePixelRatioF();
        const qreal wide = ratio == std::floor(ratio) ? 1.0 : 2.0 / ratio;
        const qreal w = width();
        const qreal h = height();
        for (const QRectF strip : {QRectF(0, 0, w, wide), QRectF(0, h - wide, w, wide), QRectF(0, 0, wide, h),
                                   QRectF(w - wide, 0, wide, h)})
            painter.fillRect(strip, flat_border);
    }
    // Focus, when the style would show it on a raised button (reached by the
    // keyboard): a dark ring with a light one inside, seen on any colour.
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!option.state.testFlag(QStyle::State_HasFocus) ||
        !option.state.testFlag(QStyle::State_KeyboardFocusChange))
        return;
    const QRect mark = rect().adjusted(focus_inset, focus_inset, -focus_inset, -focus_inset);
    fill_frame(painter, mark, palette().color(QPalette::WindowText));
    fill_frame(painter, mark.adjusted(1, 1, -1, -1), palette().color(QPalette::Base));
}
