/*
 * Checks whether the text a person reads in a window has room, working from style geometry, font
 * metrics and rendered pixels. layout_faults walks the visible controls whose parents place them,
 * compares each text's measured width and height with the rectangle text_space finds for it, and
 * flags indicators over their own text. It then adds frame_faults, which renders each group box
 * alone to find where its frame is drawn, and finally compares the drawn_part of every pair of
 * siblings. button_option and group_option build the style options that several helpers share, so
 * they all agree on the same rectangles. Separate entry points measure menu entries, test whether
 * glyphs exist, and read how a label or a message box wraps its lines.
 */
#include "text_fit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "picture_box.h"

namespace {

// A text and the rectangle, in its control's coordinates, it is drawn in.
struct TextSpace {
    // The text as the control shows it, measured later with text_width in the control's font.
    QString text;
    // In the control's own coordinates; layout_faults also requires it to lie within the control's
    // rect.
    QRect space;
};

// Adds the text, icon and icon size to what initFrom takes from the widget, because the style
// reserves room for an icon when it works out the contents rectangle.
QStyleOptionButton button_option(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    return option;
}

// Both sub-controls are requested so that subControlRect can place the label beside the frame;
// text_space, inside_drawn_frame and frame_faults all build the option here, so they get the same
// title rectangle.
QStyleOptionGroupBox group_option(const QGroupBox& group) {
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group.isFlat()) option.features |= QStyleOptionFrame::Flat;
    return option;
}

// Picture boxes are left out before any other cast is tried. A label or push button with empty
// text, a progress bar whose text is hidden or empty, a combo box without a line edit, and any
// other kind of control give no space. Check boxes and radio buttons give one even when their text
// is empty.
std::optional<TextSpace> text_space(const QWidget& control) {
    const QStyle& style = *control.style();
    if (qobject_cast<const PictureBox*>(&control) != nullptr) return std::nullopt;
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty()) return std::nullopt;
        // contentsRect leaves out the label's frame and margins.
        return TextSpace{label->text(), label->contentsRect()};
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        const QStyleOptionButton option = button_option(*box);
        // The contents element is the area beside the indicator that the style leaves for the
        // text.
        return TextSpace{box->text(), style.subElementRect(QStyle::SE_CheckBoxContents, &option, box)};
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(&control)) {
        const QStyleOptionButton option = button_option(*radio);
        return TextSpace{radio->text(), style.subElementRect(QStyle::SE_RadioButtonContents, &option, radio)};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        if (button->text().isEmpty()) return std::nullopt;
        const QStyleOptionButton option = button_option(*button);
        return TextSpace{button->text(),
                         style.subElementRect(QStyle::SE_PushButtonContents, &option, button)};
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        const QStyleOptionGroupBox option = group_option(*group);
        const QRect label =
            style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // The title has what the frame leaves of the top edge.
        return TextSpace{group->title(), label.intersected(group->rect())};
    }
    if (const auto* bar = qobject_cast<const QProgressBar*>(&control)) {
        if (!bar->isTextVisible() || bar->text().isEmpty()) return std::nullopt;
        // The bar's text is centred over the whole bar, so the whole rect is its space.
        return TextSpace{bar->text(), bar->rect()};
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        // Only an editable combo box has a line edit; its geometry is already in the combo box's
        // coordinates.
        if (combo->lineEdit() == nullptr) return std::nullopt;
        const QLineEdit& edit = *combo->lineEdit();
        return TextSpace{combo->currentText(), edit.geometry()};
    }
    return std::nullopt;
}

// Names a control in fault lines: its object name, or its class name when it has none.
QString describe(const QWidget& control) {
    return control.objectName().isEmpty() ? QString::fromLatin1(control.metaObject()->className())
                                          : control.objectName();
}

// Where a check box or radio button draws its text: one line, centred down
// its contents.
QRect text_beside_indicator(const QAbstractButton& button, QRect contents) {
    // The text is measured as one line of the font's height. alignedRect turns AlignLeft into the
    // right side for a right-to-left layout.
    const QSize text(text_width(button, button.text()), button.fontMetrics().height());
    return QStyle::alignedRect(button.layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, text, contents);
}

// A check box's or radio button's indicator and its text.
QRect indicator_and_text(const QAbstractButton& button, QStyle::SubElement indicator,
                         QStyle::SubElement contents) {
    // The union is in the button's own coordinates; drawn_part moves it into the parent's.
    const QStyleOptionButton option = button_option(button);
    const QRect mark = button.style()->subElementRect(indicator, &option, &button);
    const QRect space = button.style()->subElementRect(contents, &option, &button);
    return mark.united(text_beside_indicator(button, space));
}

// What the control draws, in its parent's coordinates: a label only its text,
// a check box or radio button its indicator and text, a slider its groove and
// the thumb's whole path, anything else its whole rectangle.
QRect drawn_part(const QWidget& control) {
    const QStyle& style = *control.style();
    QRect part = control.rect();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        const QSize text(text_width(control, label->text()), control.fontMetrics().height());
        // The full text's size is aligned first so the left edge lands where the label puts it.
        part =
            QStyle::alignedRect(control.layoutDirection(), label->alignment(), text, label->contentsRect());
        // Spaces at the end take their place but draw nothing.
        QString drawn = label->text();
        while (!drawn.isEmpty() && drawn.back().isSpace()) drawn.chop(1);
        // Only the width shrinks, and the left edge stays; for example, "Speed  " counts the width
        // of "Speed".
        part.setWidth(text_width(control, drawn));
    } else if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        part = indicator_and_text(*box, QStyle::SE_CheckBoxIndicator, QStyle::SE_CheckBoxContents);
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(&control)) {
        part = indicator_and_text(*radio, QStyle::SE_RadioButtonIndicator, QStyle::SE_RadioButtonContents);
    } else if (const auto* slider = qobject_cast<const QSlider*>(&control)) {
        // The handle's place depends on orientation, range and tick position, so each is copied
        // before the style is asked for any rectangle.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.tickPosition = slider->tickPosition();
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        part = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
        for (const int value : {slider->minimum(), slider->maximum()}) {
            // Both fields are set to the end value so the handle rectangle is computed at that
            // end; the union of both ends with the groove covers every place the thumb can be.
            option.sliderPosition = option.sliderValue = value;
            part |= style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        }
    }
    // In the parent's coordinates, so siblings' parts compare directly and a group's children
    // compare with the group's frame inside.
    return part.translated(control.pos());
}

// A check box's or radio button's indicator, where it overlaps the button's
// own text.
std::optional<QRect> indicator_over_text(const QWidget& control) {
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    const bool check = qobject_cast<const QCheckBox*>(&control) != nullptr;
    // Only check boxes and radio buttons have an indicator beside their text.
    if (button == nullptr || (!check && qobject_cast<const QRadioButton*>(&control) == nullptr))
        return std::nullopt;
    const QStyleOptionButton option = button_option(*button);
    const QStyle& style = *control.style();
    const QRect indicator = style.subElementRect(
        check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
    const QRect contents = style.subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
    // Compares the indicator with where the text is drawn, not with the whole contents area.
    const QRect overlap = indicator.intersected(text_beside_indicator(*button, contents));
    if (overlap.isEmpty()) return std::nullopt;
    return overlap;
}

// Parents whose children are placed by hand or by a layout of the window's own.
bool holds_placed_controls(const QWidget* parent, const QWidget& window) {
    // The window itself, group boxes and status bars; layout_faults skips controls whose parent is
    // anything else, such as a combo box's line edit.
    return parent == &window || qobject_cast<const QGroupBox*>(parent) != nullptr ||
           qobject_cast<const QStatusBar*>(parent) != nullptr;
}

}  // namespace

// Renders into an image at device pixels, so that on a screen with a ratio of 2 a one-pixel line
// is two image pixels wide and is still found.
QRectF inside_drawn_frame(QGroupBox& group) {
    // Drawn at the screen's device pixels, where the lines fall.
    const double ratio = group.devicePixelRatioF();
    QImage image(group.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const QColor background = group.palette().color(QPalette::Window);
    image.fill(background);
    // The group alone: its background, frame and title, none of its controls.
    group.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // A pixel counts as drawn when its red, green and blue differences from the background add up
    // to more than 12; for example, 5 in each channel gives 15.
    const auto drawn = [&](QPoint at) {
        const QColor pixel = image.pixelColor(at);
        return std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
                   std::abs(pixel.blue() - background.blue()) >
               12;
    };
    // From `from` towards the inside, one step at a time: the first
    // position past the first run of drawn pixels; `from` when none is drawn.
    const auto past_line = [&](QPoint from, QPoint step, int count) {
        // The first loop skips background, and the second crosses the line. With count reached in
        // the first loop the start is returned. Example: scanning down, rows 0 to 6 are background
        // and 7 to 8 are drawn, giving row 9.
        QPoint at = from;
        int i = 0;
        for (; i < count && !drawn(at); ++i) at += step;
        if (i == count) return from;
        for (; i < count && drawn(at); ++i) at += step;
        return at;
    };
    const int width = image.width();
    const int height = image.height();
    // The top line beside the title (which the style puts at the top),
    // towards the right end, clear of a rounded corner.
    const QStyleOptionGroupBox option = group_option(group);
    const QRect title =
        group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    // The further right of two columns: 2 pixels past the title, or a margin of at least 8 from
    // the right edge. Width 400 gives a margin of 25, so column 374; a title ending at 60 at ratio
    // 1 gives 62, so 374 is used.
    const int beside_title =
        std::max(int(std::ceil((title.right() + 2) * ratio)), width - 1 - std::max(8, width / 16));
    // Top and bottom come first because the left and right scans run along the row halfway between
    // them.
    const int top = past_line({beside_title, 0}, {0, 1}, height).y();
    const int bottom = past_line({width / 2, height - 1}, {0, -1}, height).y();
    const int left = past_line({0, (top + bottom) / 2}, {1, 0}, width).x();
    const int right = past_line({width - 1, (top + bottom) / 2}, {-1, 0}, width).x();
    // In the group's own pixels; the far edges are those of the last pixels inside.
    return QRectF(QPointF(left / ratio, top / ratio), QPointF((right + 1) / ratio, (bottom + 1) / ratio));
}

QStringList frame_faults(const QWidget& window) {
    QStringList faults;
    // Every group box under the window, however deeply nested, but only its direct children are
    // tested against its frame.
    for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
        if (!group->isVisibleTo(&window)) continue;
        const QRectF inside = inside_drawn_frame(*group);
        const QStyleOptionGroupBox option = group_option(*group);
        const QRect title =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        for (const QWidget* control : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Separate windows parented to the group are not drawn inside it.
            if (control->isWindow() || !control->isVisibleTo(&window)) continue;
            const QRect part = drawn_part(*control);
            // QRectF of a QRect ends at x + width, which matches the far edges of
            // inside_drawn_frame.
            if (!inside.contains(QRectF(part)))
                faults << QStringLiteral(
                              "%1 at (%2, %3) %4 x %5 crosses the frame of %6, inside (%7, %8) to (%9, %10)")
                              .arg(describe(*control))
                              .arg(part.x())
                              .arg(part.y())
                              .arg(part.width())
                              .arg(part.height())
                              .arg(describe(*group))
                              .arg(inside.left())
                              .arg(inside.top())
                              .arg(inside.right())
                              .arg(inside.bottom());
            // A group with no title draws none, so its title rectangle is not checked.
            if (!group->title().isEmpty() && part.intersects(title))
                faults << QStringLiteral("%1 lies over the title of %2")
                              .arg(describe(*control), describe(*group));
        }
    }
    return faults;
}

// Measures the string exactly as given, on one line: an "&" mnemonic marker adds its width, and a
// newline does not start a new line.
int text_width(const QWidget& control, const QString& text) {
    return control.fontMetrics().horizontalAdvance(text);
}

// Runs three passes in order: each placed control's own text and indicator, then frame_faults,
// then every pair of siblings that the first pass collected.
QStringList layout_faults(const QWidget& window) {
    QStringList faults;
    // Controls that pass the filters below, kept for the pairwise check at the end.
    QList<const QWidget*> placed;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&window) || !holds_placed_controls(control->parentWidget(), window))
            continue;
        if (qobject_cast<const PictureBox*>(control) != nullptr) continue;
        placed << control;
        if (const std::optional<QRect> overlap = indicator_over_text(*control))
            faults << QStringLiteral("%1: the indicator lies over its own text by %2 x %3 px")
                          .arg(describe(*control))
                          .arg(overlap->width())
                          .arg(overlap->height());
        const std::optional<TextSpace> text = text_space(*control);
        if (!text) continue;
        const int width = text_width(*control, text->text);
        const int height = control->fontMetrics().height();
        // Any of the three is a fault; for example, a text 120 pixels wide in a space 110 wide is
        // one, and so is a space reaching outside the control.
        if (width > text->space.width() || height > text->space.height() ||
            !control->rect().contains(text->space)) {
            faults << QStringLiteral(
                          "%1: \"%2\" takes %3 x %4 px, its space is %5 x %6 px at (%7, %8) in %9 x %10")
                          .arg(describe(*control), text->text)
                          .arg(width)
                          .arg(height)
                          .arg(text->space.width())
                          .arg(text->space.height())
                          .arg(text->space.x())
                          .arg(text->space.y())
                          .arg(control->width())
                          .arg(control->height());
        }
    }
    faults << frame_faults(window);
    for (qsizetype i = 0; i < placed.size(); ++i) {
        for (qsizetype j = i + 1; j < placed.size(); ++j) {
            const QWidget& one = *placed[i];
            const QWidget& other = *placed[j];
            // Only siblings share coordinates; drawn parts of different parents are not compared.
            if (one.parentWidget() != other.parentWidget()) continue;
            // Parts side by side that touch run together ("Low◯High"): a pixel apart at least.
            // Two parts that meet only corner to corner, one pixel each way, don't read as one.
            const QRect overlap = drawn_part(one).adjusted(-1, 0, 1, 0).intersected(drawn_part(other));
            // A 1 by 1 result means the two widened parts meet only at a corner.
            const bool corner_only = overlap.width() == 1 && overlap.height() == 1;
            if (!overlap.isEmpty() && !corner_only) {
                faults << QStringLiteral("%1 and %2 overlap or touch over %3 x %4 px")
                              .arg(describe(one), describe(other))
                              .arg(overlap.width())
                              .arg(overlap.height());
            }
        }
    }
    return faults;
}

// Polishing and resizing first make actionGeometry reflect the menu's current font and texts
// before any entry is measured.
QStringList menu_faults(QMenu& menu) {
    QStringList faults;
    menu.ensurePolished();
    menu.adjustSize();
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        const QRect entry = menu.actionGeometry(action);
        const int width = text_width(menu, action->text());
        // A text exactly as wide as its entry also counts, since it leaves no room around it.
        if (width >= entry.width())
            faults << QStringLiteral("%1: \"%2\" takes %3 px, its entry is %4 px")
                          .arg(action->objectName(), action->text())
                          .arg(width)
                          .arg(entry.width());
        // Sub-menus are checked through the same function, and their lines are added to this
        // menu's.
        if (QMenu* sub_menu = action->menu()) faults << menu_faults(*sub_menu);
    }
    return faults;
}

// Lays the text out as one line, so fallback fonts are chosen as they would be for display.
bool renders(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            // Glyph index 0 is a font's missing-glyph box.
            if (index == 0) return false;
            ++glyphs;
        }
    }
    // Empty text gives no glyphs and so counts as not rendered.
    return glyphs > 0;
}

LabelLayout label_layout(const QLabel& label, int text_width) {
    // Laid out as the label lays it out: its font, at most its width.
    QTextDocument document;
    document.setDefaultFont(label.font());
    document.setDocumentMargin(0);
    // The text is given as HTML, as a rich-text label takes it.
    document.setHtml(label.text());
    int width = label.contentsRect().width();
    // With text_width set, setting the text width to 0 breaks the text at every chance, so
    // idealWidth becomes the widest unbreakable run. Example: an average char width of 7 and
    // text_width 40 give 280; an unbreakable run of 310 raises that to 310; contents 500 wide keep
    // 310.
    if (text_width > 0) {
        document.setTextWidth(0);
        const int unbreakable = static_cast<int>(std::ceil(document.idealWidth()));
        width = std::min(width,
                         std::max(unbreakable, QFontMetrics(label.font()).averageCharWidth() * text_width));
    }
    document.setTextWidth(width);
    document.size();  // lays it out
    LabelLayout layout;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QStringList lines;
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            // Without the word joiners that keep paths whole.
            lines << block.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
        }
        layout.paragraphs << lines;
    }
    // Clipped when the label is narrower than its minimum size hint, or when the text's ideal
    // width exceeds the contents by more than one pixel.
    layout.clipped = label.width() < label.minimumSizeHint().width() ||
                     document.idealWidth() > label.contentsRect().width() + 1;
    return layout;
}

ShownLines shown_lines_box(QWidget* parent, BoxIcon icon, const QString& text, const QStringList& lines,
                           const QString& details) {
    ShownLines shown;
    // The zero timer runs when the event loop next turns. If show_lines shows a modal box, that
    // happens inside the box's loop, so the box is the active modal widget. Clicking OK closes it,
    // and shown is written while this function is still waiting.
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        // The informative label holds the lines; label_layout uses the label's own width here,
        // because text_width is left at 0.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            shown.laid_out = label_layout(*label);
        shown.details = box->detailedText();
        box->button(QMessageBox::Ok)->click();
    });
    WindowSeams::real().show_lines(parent, icon, text, lines, details);
    return shown;
}

// The expected paragraphs when no line wraps, for comparing with LabelLayout::paragraphs.
QList<QStringList> one_line_each(const QStringList& lines) {
    QList<QStringList> paragraphs;
    for (const QString& line : lines) paragraphs << QStringList{line};
    return paragraphs;
}
