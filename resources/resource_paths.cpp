#include "resource_paths.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <array>

namespace {

constexpr std::array icon_sizes{16, 20, 24, 32, 40, 48, 64, 256};

QString icon_file(int size) {
    return QStringLiteral(":/icon/icon-%1.png").arg(size);
}

QImage png_image(const QString& path) {
    QImageReader reader(path);
    read_as_png(reader);
    return reader.read();
}

// The smallest drawing at least this large, or the largest there is.
int drawn_size_for(int size) {
    const auto* drawn = std::ranges::find_if(icon_sizes, [size](int each) { return each >= size; });
    return drawn == icon_sizes.end() ? icon_sizes.back() : *drawn;
}

// The window icon read from its drawings each time a size is asked for. An
// icon of pixmaps would hold all eight, the 256-pixel one a quarter of a MiB,
// for the whole run, though the window system takes them once, as the window
// is shown.
class WindowIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QSize shown = actualSize(size, mode, state);
        if (shown.isEmpty()) return {};
        QImage image = png_image(icon_file(drawn_size_for(std::max(shown.width(), shown.height()))));
        if (image.size() != shown)
            image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPixmap drawn = QPixmap::fromImage(std::move(image));
        // Greyed and highlighted as the toolkit's own icons are.
        if (mode == QIcon::Normal) return drawn;
        return QIcon(drawn).pixmap(shown, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatio();
        const QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        QRect target(QPoint(), drawn.size().scaled(rect.size(), Qt::KeepAspectRatio));
        target.moveCenter(rect.center());
        painter->drawPixmap(target, drawn);
    }
    // Square, and never enlarged beyond the largest drawing.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min({size.width(), size.height(), icon_sizes.back()});
        return side > 0 ? QSize(side, side) : QSize();
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : icon_sizes) sizes.append(QSize(size, size));
        return sizes;
    }
    QIconEngine* clone() const override { return new WindowIconEngine; }
    QString key() const override { return QStringLiteral("WindowIconEngine"); }
};

}  // namespace

void read_as_png(QImageReader& reader) {
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
}

QIcon window_icon() {
    // The icon owns its engine.
    return QIcon(new WindowIconEngine);
}

QImage window_icon_image(int size) {
    const int drawn = drawn_size_for(size);
    QImage image = png_image(icon_file(drawn));
    if (drawn != size) image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32);
}
