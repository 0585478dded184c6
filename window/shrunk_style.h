// The window's style when its layout is shrunk to fit a small screen: the
// style the application uses, with every size it draws scaled by the same
// factor as the layout and the fonts. Check boxes, radio circles, slider
// handles and grooves, the combo box's arrow, frames and margins then shrink
// with the texts beside them instead of keeping their full size.
#pragma once

#include <QProxyStyle>

class ShrunkStyle : public QProxyStyle {
    Q_OBJECT

public:
    // factor is above 0 and at most 1.
    explicit ShrunkStyle(double factor);

    double factor() const { return shrink; }
    // A size of the base style at this factor: never less than one pixel
    // where the base draws something.
    int shrunk(int size) const;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;

private:
    double shrink;
};
