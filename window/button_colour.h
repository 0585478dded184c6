// A button's background colour: the DPI colour swatch shows a level's colour
// this way.
#pragma once

#include <QColor>

class QPushButton;

void set_button_colour(QPushButton* button, QColor colour);
QColor button_colour(const QPushButton* button);
