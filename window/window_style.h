// The window's style: the style the application uses, with two changes.
//
// A group's frame is drawn with its top line through the middle of the
// group's title, and the title over it. The controls' places are laid out for
// that frame; a style that draws the line under the title (Fusion does)
// crosses the first row of controls with it.
//
// When the layout is shrunk to fit a small screen, every size the style draws
// is scaled by the same factor as the layout and the fonts. Check boxes, radio
// circles, slider handles and grooves, the combo box's arrow, frames and
// margins then shrink with the texts beside them instead of keeping their
// full size.
#pragma once

#include <QProxyStyle>

class WindowStyle : public QProxyStyle {
    Q_OBJECT

public:
    // factor is above 0 and at most 1; 1 draws every size as the application's style.
    explicit WindowStyle(double factor);

    double factor() const { return shrink; }
    // A size of the base style at this factor: never less than one pixel
    // where the base draws something.
    int shrunk(int size) const;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    double shrink;
};
