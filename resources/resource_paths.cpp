#include "resource_paths.h"

#include <QPixmap>
#include <array>

QIcon window_icon() {
    constexpr std::array sizes{16, 20, 24, 32, 40, 48, 64, 256};
    QIcon icon;
    // PNG by name: QIcon::addFile would guess the format by asking every image
    // plugin, and load them all.
    for (int size : sizes) icon.addPixmap(QPixmap(QStringLiteral(":/icon/icon-%1.png").arg(size), "PNG"));
    return icon;
}
