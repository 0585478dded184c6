#include "flat_border_button.h"

#include <QPainter>

FlatBorderButton::FlatBorderButton(QColor flat_border, QWidget* parent)
    : QPushButton(parent), flat_border(flat_border) {}

void FlatBorderButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    // Read at every paint, so turning flat or raised needs no re-polish.
    if (!isFlat()) return;
    QPainter painter(this);
    painter.setPen(flat_border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
