#include "resource_paths.h"

#include <QImage>
#include <algorithm>
#include <array>

namespace {

constexpr std::array icon_sizes{16, 20, 24, 32, 40, 48, 64, 256};

QString icon_file(int size) {
    return QStringLiteral(":/icon/icon-%1.png").arg(size);
}

}  // namespace

QIcon window_icon() {
    QIcon icon;
    for (int size : icon_sizes) icon.addFile(icon_file(size), QSize(size, size));
    return icon;
}

QImage window_icon_image(int size) {
    // The smallest drawing at least this large, or the largest there is.
    const auto* drawn = std::ranges::find_if(icon_sizes, [size](int each) { return each >= size; });
    if (drawn == icon_sizes.end()) drawn = std::prev(icon_sizes.end());
    QImage image(icon_file(*drawn));
    if (*drawn != size) image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32);
}
