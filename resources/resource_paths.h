// The embedded pictures and the window icon.
#pragma once

#include <QIcon>
#include <QString>

inline const QString six_button_mouse_picture = QStringLiteral(":/pictures/six-button-mouse.png");
inline const QString strata_core_picture = QStringLiteral(":/pictures/strata-core.png");
inline const QString strata_4k_picture = QStringLiteral(":/pictures/strata-4k.png");

// Every size of the window icon in one icon.
QIcon window_icon();
