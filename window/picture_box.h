// A picture that keeps its proportions: the image is scaled by one factor to
// the largest size that fits the box, and centred in it. The box itself is
// placed and sized like any other control.
#pragma once

#include <QLabel>
#include <QList>
#include <QStringList>

class PictureBox : public QLabel {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The image to show. It is read only while the box is seen, at the size
    // it is drawn: the sources are drawn far larger, a full-size copy would be
    // held for the whole run, and most models never show two of the boxes
    // (whose pictures are then never opened).
    void load(const QString& path) { load(QStringList{path}); }
    // The same picture drawn at several sizes, smallest first: the smallest
    // that is not enlarged where it is drawn is read, which spares scaling a
    // large one down.
    void load(const QStringList& renderings);

    // Where the image is drawn, in the box's coordinates.
    QRect picture_rect() const;

    // The largest rectangle with the proportions of image that fits box,
    // centred in it.
    static QRect fitted(QSize image, QRect box);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Reads the image again when what is held is not the size drawn.
    void decode();

    QStringList sources;
    QList<QSize> source_sizes;
};
