#include "picture_box.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include "resource_paths.h"

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    setScaledContents(false);
}

QRect PictureBox::fitted(QSize image, QRect box) {
    if (image.isEmpty() || box.isEmpty()) return {};
    const QSize size = image.scaled(box.size(), Qt::KeepAspectRatio);
    // An odd margin leaves its spare pixel on the right or at the bottom.
    return {
        QPoint(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2),
        size};
}

void PictureBox::load(const QString& path) {
    source_path = path;
    source_size = QSize();
    setPixmap(QPixmap());
    if (isVisible()) decode();
}

void PictureBox::decode() {
    if (source_path.isEmpty()) return;
    // Its size too is read only once the box is seen: a picture never shown
    // is never touched, and none of its pages is brought into memory.
    if (!source_size.isValid()) {
        QImageReader header(source_path);
        read_as_png(header);
        source_size = header.size();
    }
    const QSize shown = fitted(source_size, contentsRect()).size() * devicePixelRatioF();
    // Never enlarged: a box larger than the source draws it scaled up.
    const QSize wanted = !shown.isEmpty() && shown.width() < source_size.width() ? shown : source_size;
    if (pixmap().size() == wanted) return;
    QImageReader reader(source_path);
    read_as_png(reader);
    reader.setScaledSize(wanted);
    setPixmap(QPixmap::fromImage(reader.read()));
}

void PictureBox::showEvent(QShowEvent* event) {
    decode();
    QLabel::showEvent(event);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    if (isVisible()) decode();
    QLabel::resizeEvent(event);
}

QRect PictureBox::picture_rect() const {
    return fitted(pixmap().size(), contentsRect());
}

void PictureBox::paintEvent(QPaintEvent*) {
    const QPixmap image = pixmap();
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(picture_rect(), image);
}
