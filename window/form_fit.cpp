// Fitting the window to its screen: at start, and again whenever the screen
// it is on changes, or that screen's size or scale. Every control keeps its
// place at the design font; a fit scales the places, the fonts and the
// style's sizes alike.
#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>
#include <cmath>
#include <utility>

#include "form_zep.h"
#include "window_style.h"

namespace {

// The font at factor times its size, its texts no wider and no taller than
// the full font's at that factor. Small sizes are drawn larger than in
// proportion, which would push a shrunk text into its neighbour, so the size
// steps down until the texts fit the shrunk layout; but never below
// `smallest` points (at the screen's logical dots per inch), where text stops
// being read, nor above the full size. Fonts come in whole pixels: the
// smallest is the whole pixel nearest to it. A font held at the smallest
// size is narrowed instead, to the width the layout has for it.
QFont shrunk_font(QFont font, double factor, double smallest, double dots_per_inch) {
    if (factor >= 1.0) return font;
    static const QString sample =
        QStringLiteral("Debounce Time : Lift Off Angle Snap Motion Sync 0123456789 Hz");
    const double allowed_width = QFontMetricsF(font).horizontalAdvance(sample) * factor;
    const double allowed_height = QFontMetricsF(font).height() * factor;
    const auto fits = [&](const QFont& shrunk) {
        const QFontMetricsF metrics(shrunk);
        return metrics.horizontalAdvance(sample) <= allowed_width && metrics.height() <= allowed_height + 0.5;
    };
    const bool in_points = font.pointSizeF() > 0;
    const double full = in_points ? font.pointSizeF() : font.pixelSize();
    const double smallest_pixels = std::max(1.0, std::round(smallest * dots_per_inch / 72.0));
    const double floor = std::min(full, in_points ? smallest_pixels * 72.0 / dots_per_inch : smallest_pixels);
    const double step = in_points ? 0.25 : 1.0;
    for (double size = full * factor;; size -= step) {
        const double shown = std::max(size, floor);
        if (in_points)
            font.setPointSizeF(shown);
        else
            font.setPixelSize(static_cast<int>(std::lround(shown)));
        if (fits(font)) return font;
        if (size <= floor) break;
    }
    // A tenth narrower still: single texts, digits most, run wider than the sample.
    const double width = QFontMetricsF(font).horizontalAdvance(sample) / 0.9;
    if (width > allowed_width) font.setStretch(std::max(50, static_cast<int>(100.0 * allowed_width / width)));
    return font;
}

}  // namespace

QPoint FormZEP::scaled(int x, int y) const {
    return {qRound(x * scale_x), qRound(y * scale_y)};
}

QRect FormZEP::scaled(int x, int y, int width, int height) const {
    return {scaled(x, y), QSize(qRound(width * scale_x), qRound(height * scale_y))};
}

// The frame is kept free in device pixels: a window manager draws it, and
// its panels, at the desktop's own scale, which the toolkit's (QT_SCALE_FACTOR)
// does not change. So a larger scale never leaves the window fewer device
// pixels than a smaller one.
double FormZEP::screen_fit(QSizeF client, QRect available, double device_pixel_ratio) {
    if (available.isEmpty() || client.isEmpty() || device_pixel_ratio <= 0) return 1.0;
    const QSizeF frame = QSizeF(frame_allowance) / device_pixel_ratio;
    const double across = (available.width() - frame.width()) / client.width();
    const double down = (available.height() - frame.height()) / client.height();
    return std::clamp(std::min(across, down), 0.0, 1.0);
}

void FormZEP::place(QWidget* control, QRect design) {
    design_places.insert(control, {design, false});
    control->setGeometry(scaled(design.x(), design.y(), design.width(), design.height()));
}

void FormZEP::place_auto(QWidget* control, QPoint design) {
    design_places.insert(control, {QRect(design, QSize()), true});
    control->adjustSize();
    control->move(scaled(design.x(), design.y()));
}

void FormZEP::move_to(QWidget* control, QPoint design) {
    const auto known = design_places.find(control);
    if (known == design_places.end()) return;
    known->place.moveTopLeft(design);
    control->move(scaled(design.x(), design.y()));
}

void FormZEP::set_own_font(QWidget* control, const QFont& full) {
    own_fonts.insert(control, full);
    control->setFont(full);
}

void FormZEP::fit_to_screen() {
    const double ratio = devicePixelRatioF();
    const QFontMetrics cell(QApplication::font());
    const double cell_x = static_cast<double>(cell.averageCharWidth()) / design_cell_width;
    const double cell_y = static_cast<double>(cell.height()) / design_cell_height;
    // A layout larger than the screen shrinks as a whole, fonts included, so
    // that Refresh, Reset and the status strip stay on it.
    const double fit = screen_fit(QSizeF(design_client_width * cell_x, design_client_height * cell_y),
                                  seams.available_area(*this), ratio);
    if (window_style != nullptr && fit == shrink && ratio == fitted_ratio && cell_x * fit == scale_x &&
        cell_y * fit == scale_y)
        return;
    shrink = fit;
    fitted_ratio = ratio;
    scale_x = cell_x * fit;
    scale_y = cell_y * fit;

    // Fonts first: the controls that size themselves measure their texts.
    const double smallest = smallest_font_points / ratio;
    const double dots_per_inch = logicalDpiY();
    setFont(shrink < 1.0 ? shrunk_font(QApplication::font(), shrink, smallest, dots_per_inch) : QFont());
    for (auto own = own_fonts.cbegin(); own != own_fonts.cend(); ++own)
        own.key()->setFont(shrunk_font(own.value(), shrink, smallest, dots_per_inch));
    // The style's sizes shrink alike, also in the parts the controls made for
    // themselves (the combo box's field, the status strip's grip). The window
    // owns the style; a control that outlives it falls back to the
    // application's.
    auto* style = new WindowStyle(shrink);
    style->setParent(this);
    for (QWidget* widget : findChildren<QWidget*>())
        if (!widget->isWindow()) widget->setStyle(style);
    delete std::exchange(window_style, style);

    content_offset = {};
    for (auto known = design_places.cbegin(); known != design_places.cend(); ++known) {
        const QRect& design = known->place;
        if (known->sized_to_text) {
            known.key()->adjustSize();
            known.key()->move(scaled(design.x(), design.y()));
        } else {
            known.key()->setGeometry(scaled(design.x(), design.y(), design.width(), design.height()));
        }
    }
    // The size is fixed to what fits. A tiling desktop (sway, i3) then floats
    // the window at that size rather than tile it, and a tile, which may be
    // narrower than any readable layout, never cuts it off.
    setFixedSize(scaled(0, 0, design_client_width, design_client_height).size());
    // Shown, it is kept on its screen.
    if (!isVisible()) return;
    const QRect available = seams.available_area(*this);
    const QRect frame = frameGeometry();
    if (available.isEmpty() || available.contains(frame)) return;
    const QPoint inside(std::clamp(frame.left(), available.left(),
                                   std::max(available.left(), available.right() - frame.width() + 1)),
                        std::clamp(frame.top(), available.top(),
                                   std::max(available.top(), available.bottom() - frame.height() + 1)));
    move(inside);
}

void FormZEP::follow_screen(QScreen* screen) {
    for (const QMetaObject::Connection& connection : std::as_const(screen_connections))
        disconnect(connection);
    screen_connections.clear();
    if (screen != nullptr) {
        const auto fit_again = [this] { fit_to_screen(); };
        screen_connections << connect(screen, &QScreen::geometryChanged, this, fit_again)
                           << connect(screen, &QScreen::availableGeometryChanged, this, fit_again)
                           << connect(screen, &QScreen::logicalDotsPerInchChanged, this, fit_again);
    }
    fit_to_screen();
}

QPoint FormZEP::centring_offset(QSize client) const {
    const QSize built = scaled(0, 0, design_client_width, design_client_height).size();
    return {std::max(0, (client.width() - built.width()) / 2),
            std::max(0, (client.height() - built.height()) / 2)};
}

// A desktop may still give the window another size than its own (full
// screen, say).
void FormZEP::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The status bar follows the window: full width, on the bottom edge.
    if (zep_status != nullptr)
        zep_status->setGeometry(0, height() - zep_status->height(), width(), zep_status->height());
    // The rest keeps its size and stays centred in a window made larger.
    const QPoint offset = centring_offset(size());
    const QPoint moved = offset - content_offset;
    if (moved.isNull()) return;
    content_offset = offset;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != zep_status && !child->isWindow()) child->move(child->pos() + moved);
}
