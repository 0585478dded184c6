// A push button that draws a border of its own colour while it is flat and
// keeps the style's raised look otherwise. The DPI level buttons mark the
// current level this way; the colour swatch is one with no border at all.
// Drawn flat, the style shows no focus on it, so it draws its own.
#pragma once

#include <QColor>
#include <QPushButton>

class FlatBorderButton : public QPushButton {
    Q_OBJECT

public:
    // border_width 1 draws the border, 0 none.
    FlatBorderButton(QColor flat_border, QWidget* parent = nullptr, int border_width = 1);

    QColor flat_border_colour() const { return flat_border; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor flat_border;
    int border_width;
};
