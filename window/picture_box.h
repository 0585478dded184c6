// A picture that keeps its proportions: the image is scaled by one factor to
// the largest size that fits the box, and centred in it. The box itself is
// placed and sized like any other control.
#pragma once

#include <QLabel>

class PictureBox : public QLabel {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Reads the image at the size it is drawn in the box as now placed: the
    // sources are drawn far larger, and a full-size copy would be held for
    // the whole run.
    void load(const QString& path);

    // Where the image is drawn, in the box's coordinates.
    QRect picture_rect() const;

    // The largest rectangle with the proportions of image that fits box,
    // centred in it.
    static QRect fitted(QSize image, QRect box);

protected:
    void paintEvent(QPaintEvent* event) override;
};
