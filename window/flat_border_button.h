// A push button that draws a border of its own colour while it is flat and
// keeps the style's raised look otherwise. The DPI level buttons mark the
// current level this way.
#pragma once

#include <QColor>
#include <QPushButton>

class FlatBorderButton : public QPushButton {
    Q_OBJECT

public:
    FlatBorderButton(QColor flat_border, QWidget* parent = nullptr);

    QColor flat_border_colour() const { return flat_border; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor flat_border;
};
