// The embedded pictures and the window icon.
#pragma once

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QStringList>

inline const QString six_button_mouse_picture = QStringLiteral(":/pictures/six-button-mouse.png");
inline const QString strata_core_picture = QStringLiteral(":/pictures/strata-core.png");
inline const QString strata_4k_picture = QStringLiteral(":/pictures/strata-4k.png");
// Each picture also drawn at the size the window shows it on a screen of
// scale 1; the renderings of one picture, smallest first.
inline const QStringList six_button_mouse_renderings{QStringLiteral(":/pictures/six-button-mouse-467.png"),
                                                     six_button_mouse_picture};
inline const QStringList strata_core_renderings{QStringLiteral(":/pictures/strata-core-436.png"),
                                                strata_core_picture};
inline const QStringList strata_4k_renderings{QStringLiteral(":/pictures/strata-4k-436.png"),
                                              strata_4k_picture};

// A reader of one of the embedded pictures, which are all PNG. Told so, the
// toolkit reads it with its own PNG reader instead of loading every image
// format plugin on the system to ask each whether it reads the file.
void read_as_png(QImageReader& reader);

// Every size of the window icon in one icon, each read from its drawing when
// it is asked for and held by no one once used.
QIcon window_icon();
// The window icon at one size, read from its drawing without the toolkit's
// pixmap cache, whose upkeep would wake an idle program half a minute later.
QImage window_icon_image(int size);
