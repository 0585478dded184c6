#include "resource_paths.h"

#include <QImage>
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

}  // namespace

void read_as_png(QImageReader& reader) {
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
}

QIcon window_icon() {
    QIcon icon;
    for (int size : icon_sizes) icon.addPixmap(QPixmap::fromImage(png_image(icon_file(size))));
    return icon;
}

QImage window_icon_image(int size) {
    // The smallest drawing at least this large, or the largest there is.
    const auto* drawn = std::ranges::find_if(icon_sizes, [size](int each) { return each >= size; });
    if (drawn == icon_sizes.end()) drawn = std::prev(icon_sizes.end());
    QImage image = png_image(icon_file(*drawn));
    if (*drawn != size) image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32);
}
