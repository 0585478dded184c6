// The embedded pictures and the window icon.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

inline const QString six_button_mouse_picture = QStringLiteral(":/pictures/six-button-mouse.png");
inline const QString strata_core_picture = QStringLiteral(":/pictures/strata-core.png");
inline const QString strata_4k_picture = QStringLiteral(":/pictures/strata-4k.png");

// Every size of the window icon in one icon.
QIcon window_icon();
// The window icon at one size, read from its drawing without the toolkit's
// pixmap cache, whose upkeep would wake an idle program half a minute later.
QImage window_icon_image(int size);
