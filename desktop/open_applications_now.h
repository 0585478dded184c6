// The applications open now, as the desktop the program runs on lists them.
#pragma once

#include <QStringList>

QStringList open_applications_now();
