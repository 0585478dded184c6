#include "resource_paths.h"

#include <array>

QIcon window_icon() {
    constexpr std::array sizes{16, 20, 24, 32, 40, 48, 64, 256};
    QIcon icon;
    for (int size : sizes) icon.addFile(QStringLiteral(":/icon/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}
