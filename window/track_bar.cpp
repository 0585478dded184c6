#include "track_bar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
    // With both steps 0 neither keys nor clicks beside the thumb can move it.
    setSingleStep(0);
    setPageStep(0);
    setFocusPolicy(Qt::NoFocus);
}

QPoint TrackBar::thumb_centre_at(int value) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = value;
    option.sliderValue = value;
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).center();
}

bool TrackBar::on_thumb(QPoint point) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_Slider, &option, point, this) == QStyle::SC_SliderHandle;
}

void TrackBar::mousePressEvent(QMouseEvent* event) {
    // The first button down starts a new press, even if the release of an
    // earlier one never arrived.
    if (event->buttons() == event->button()) holding_mouse = dragging = false;
    // Some styles jump the thumb to a click on the groove; only a left press
    // on the thumb itself reaches the slider's own handling.
    if (!holding_mouse && event->button() == Qt::LeftButton && on_thumb(event->position().toPoint())) {
        dragging = true;
        QSlider::mousePressEvent(event);
    }
    holding_mouse = true;
    event->accept();
}

void TrackBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging) QSlider::mouseMoveEvent(event);
    event->accept();
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging) QSlider::mouseReleaseEvent(event);
    event->accept();
    if (event->buttons() != Qt::NoButton || !holding_mouse) return;
    holding_mouse = false;
    dragging = false;
    emit mouseCaptureChanged();
}

void TrackBar::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void TrackBar::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}
