#include "tray_icon_image.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

#include "resource_paths.h"

namespace {

// Grey, and fainter: the mouse is not there to be used.
void grey_out(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 3 / 5);
        }
    }
}

// An upright battery along the right edge, filled from the bottom.
void draw_gauge(QPainter& painter, const TrayLook& look, int size) {
    const QRectF body(size * 0.70, size * 0.12, size * 0.28, size * 0.86);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), std::max(1.0, size / 32.0)));
    painter.setBrush(QColor(0xF4, 0xF4, 0xF4));
    painter.drawRect(body);
    painter.fillRect(QRectF(body.center().x() - size * 0.06, size * 0.04, size * 0.12, size * 0.08),
                     QColor(0x20, 0x20, 0x20));
    const double level = std::clamp(look.level, 0, 100) / 100.0;
    const QRectF inside = body.adjusted(2, 2, -2, -2);
    const double filled = inside.height() * level;
    painter.fillRect(QRectF(inside.left(), inside.bottom() - filled, inside.width(), filled),
                     QColor::fromRgb(look.low ? tray_low_gauge_colour : tray_gauge_colour));
}

void draw_charging_mark(QPainter& painter, int size) {
    const double s = size / 32.0;
    QPainterPath bolt;
    bolt.moveTo(12 * s, 12 * s);
    bolt.lineTo(3 * s, 23 * s);
    bolt.lineTo(9 * s, 23 * s);
    bolt.lineTo(6 * s, 31 * s);
    bolt.lineTo(16 * s, 19 * s);
    bolt.lineTo(10 * s, 19 * s);
    bolt.closeSubpath();
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), std::max(1.0, s)));
    painter.setBrush(QColor::fromRgb(tray_charging_colour));
    painter.drawPath(bolt);
}

// The icon drawn afresh at each size it is asked for. An icon made of one
// pixmap would be scaled through the toolkit's pixmap cache, whose upkeep
// wakes the program half a minute after each new icon.
class TrayIconEngine : public QIconEngine {
public:
    explicit TrayIconEngine(const TrayLook& look) : look(look) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        return QPixmap::fromImage(draw_tray_icon(look, std::min(size.width(), size.height())));
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->drawImage(rect, draw_tray_icon(look, std::min(rect.width(), rect.height())));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : tray_icon_sizes) sizes.append(QSize(size, size));
        return sizes;
    }
    QIconEngine* clone() const override { return new TrayIconEngine(look); }
    QString key() const override { return QStringLiteral("TrayIconEngine"); }

private:
    TrayLook look;
};

}  // namespace

QImage draw_tray_icon(const TrayLook& look, int size) {
    QImage image = window_icon_image(size);
    if (!look.awake) {
        grey_out(image);
        return image;
    }
    if (!look.gauge) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw_gauge(painter, look, size);
    if (look.charging) draw_charging_mark(painter, size);
    return image;
}

QIcon tray_icon(const TrayLook& look) {
    // The icon owns its engine.
    return QIcon(new TrayIconEngine(look));
}
