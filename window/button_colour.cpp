#include "button_colour.h"

#include <QPalette>
#include <QPushButton>

void set_button_colour(QPushButton* button, QColor colour) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    // A flat button paints no panel of its own; fill it with the colour instead.
    button->setAutoFillBackground(true);
}

QColor button_colour(const QPushButton* button) {
    return button->palette().color(QPalette::Button);
}
