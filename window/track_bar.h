// A slider that is moved only by dragging its thumb and tells when a press on
// it ends, so that a drag is written to the mouse once.
#pragma once

#include <QSlider>

class TrackBar : public QSlider {
    Q_OBJECT

public:
    explicit TrackBar(QWidget* parent = nullptr);

    // Where the centre of the thumb lies, in the slider's coordinates, when
    // the slider holds value: where a drag to that value ends.
    QPoint thumb_centre_at(int value) const;

signals:
    // The slider let go of the mouse: a drag of the thumb or a click on it ended.
    void mouseCaptureChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool on_thumb(QPoint point) const;

    bool holding_mouse = false;  // a press on the slider has not ended yet
    bool dragging = false;       // that press caught the thumb
};
