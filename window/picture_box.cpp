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

void PictureBox::load(const QStringList& renderings) {
    sources = renderings;
    source_sizes.clear();
    setPixmap(QPixmap());
    if (isVisible()) decode();
}

void PictureBox::decode() {
    if (sources.isEmpty()) return;
    // Their sizes too are read only once the box is seen: a picture never
    // shown is never touched, and none of its pages is brought into memory.
    if (source_sizes.isEmpty()) {
        for (const QString& source : sources) {
            QImageReader header(source);
            read_as_png(header);
            source_sizes.append(header.size());
        }
    }
    const auto shown_of = [this](QSize source) {
        return fitted(source, contentsRect()).size() * devicePixelRatioF();
    };
    qsizetype chosen = sources.size() - 1;
    for (qsizetype i = 0; i < chosen; ++i) {
        if (source_sizes[i].isValid() && shown_of(source_sizes[i]).width() <= source_sizes[i].width()) {
            chosen = i;
            break;
        }
    }
    const QSize source_size = source_sizes[chosen];
    const QSize shown = shown_of(source_size);
    // Never enlarged: a box larger than the source draws it scaled up.
    const QSize wanted = !shown.isEmpty() && shown.width() < source_size.width() ? shown : source_size;
    if (pixmap().size() == wanted) return;
    QImageReader reader(sources[chosen]);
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
