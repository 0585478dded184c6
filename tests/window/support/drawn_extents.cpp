/*
 * Works out the rectangle each control actually paints, asking its style for the sub-elements
 * (indicator, contents, groove, thumb, group title) and its font for the text width rather than
 * trusting the widget's geometry. drawn picks a helper by control type; each helper returns the
 * painted extent in the parent's coordinates plus faults found in the control's own coordinates,
 * where a text or part does not fit. layout_faults treats the top widget and every group box as
 * containers. It gathers the drawings of each container's direct children and adds their own
 * faults, then a fault for every pair of siblings whose extents intersect.
 */
#include "drawn_extents.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>

#include "picture_box.h"

namespace {

// Falls back to the class name when no object name is set, so every fault message names something.
QString name_of(const QWidget& control) {
    return control.objectName().isEmpty() ? QString::fromLatin1(control.metaObject()->className())
                                          : control.objectName();
}

// Where a one-line text is drawn when set in space with this alignment: the
// spaces it ends with take their place but draw nothing.
QRect text_rect(const QWidget& control, const QString& text, QRect space, Qt::Alignment alignment) {
    // For example, "OK  " is placed by the advance of all four characters, then its width is cut
    // to the advance of "OK". With right or centred alignment the left edge still allows for the
    // spaces. Only one line of the font's height is measured.
    const QFontMetrics metrics(control.font());
    QRect set = QStyle::alignedRect(control.layoutDirection(), alignment,
                                    QSize(metrics.horizontalAdvance(text), metrics.height()), space);
    qsizetype drawn_length = text.size();
    while (drawn_length > 0 && text[drawn_length - 1].isSpace()) --drawn_length;
    set.setWidth(metrics.horizontalAdvance(text.left(drawn_length)));
    return set;
}

// Formats as "x,y wxh", e.g. "10,4 80x20".
QString describe(QRect rect) {
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// inner and outer must be in the same coordinates, here always the control's own.
void check_fits(QStringList& faults, const QWidget& control, const QString& what, QRect inner, QRect outer) {
    if (!outer.contains(inner))
        faults << QStringLiteral("%1: %2 (%3) does not fit in (%4)")
                      .arg(name_of(control), what, describe(inner), describe(outer));
}

// A check box or radio button: its indicator, then its text, apart.
DrawnControl drawn_check(const QAbstractButton& box, QStyle::SubElement indicator_part,
                         QStyle::SubElement contents_part) {
    // The option is filled from the widget so the style lays out the parts as it paints them; the
    // checked state can change the indicator.
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    option.state |= box.isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QRect indicator = box.style()->subElementRect(indicator_part, &option, &box);
    const QRect contents = box.style()->subElementRect(contents_part, &option, &box);
    const QRect text = text_rect(box, box.text(), contents, Qt::AlignLeft | Qt::AlignVCenter);
    // The union also covers the gap between indicator and text; it is moved into the parent's
    // coordinates for the sibling checks.
    DrawnControl result{(indicator | text).translated(box.pos()), {}};
    check_fits(result.faults, box, QStringLiteral("the indicator"), indicator, box.rect());
    // The text must lie inside both the box and the style's contents area.
    check_fits(result.faults, box, QStringLiteral("the text"), text, box.rect().intersected(contents));
    if (indicator.right() >= text.left())
        result.faults << name_of(box) + QStringLiteral(": the indicator lies over its own text");
    return result;
}

// A slider: the groove, and the thumb at either end of it.
DrawnControl drawn_slider(const QSlider& slider) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.tickPosition = slider.tickPosition();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    QRect extent;
    // Placing the thumb at the minimum and at the maximum gives the extent it sweeps over the
    // whole range.
    for (int value : {slider.minimum(), slider.maximum()}) {
        option.sliderPosition = option.sliderValue = value;
        extent |= slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
        extent |= slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    }
    DrawnControl result{extent.translated(slider.pos()), {}};
    // Checked in the slider's own coordinates, before the translation above.
    check_fits(result.faults, slider, QStringLiteral("the groove and thumb"), extent, slider.rect());
    return result;
}

DrawnControl drawn_group(const QGroupBox& group) {
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = group.alignment();
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    // The whole group counts as its drawing: its children are checked as a container of their own
    // in layout_faults.
    DrawnControl result{group.geometry(), {}};
    check_fits(result.faults, group, QStringLiteral("the title"),
               text_rect(group, group.title(), label, Qt::AlignLeft | Qt::AlignVCenter), group.rect());
    // A title can lie inside the group yet be wider than the label place the style gives it, so
    // this is checked on its own.
    if (QFontMetrics(group.font()).horizontalAdvance(group.title()) > label.width())
        result.faults << name_of(group) + QStringLiteral(": the title is wider than its place");
    return result;
}

DrawnControl drawn_push_button(const QPushButton& button) {
    DrawnControl result{button.geometry(), {}};
    // A button without text has only its geometry and nothing to check.
    if (button.text().isEmpty()) return result;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (button.isFlat()) option.features |= QStyleOptionButton::Flat;
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    check_fits(result.faults, button, QStringLiteral("the text"),
               text_rect(button, button.text(), contents, Qt::AlignCenter), contents);
    return result;
}

DrawnControl drawn_label(const QLabel& label) {
    // Set in the label's contents rectangle with the label's own alignment.
    const QRect text = text_rect(label, label.text(), label.contentsRect(), label.alignment());
    DrawnControl result{text.translated(label.pos()), {}};
    check_fits(result.faults, label, QStringLiteral("the text"), text, label.contentsRect());
    return result;
}

}  // namespace

// Check box and radio button are tried first; any control of a type not listed falls back to its
// geometry with no faults.
DrawnControl drawn(const QWidget& control) {
    if (const auto* box = qobject_cast<const QCheckBox*>(&control))
        return drawn_check(*box, QStyle::SE_CheckBoxIndicator, QStyle::SE_CheckBoxContents);
    if (const auto* radio = qobject_cast<const QRadioButton*>(&control))
        return drawn_check(*radio, QStyle::SE_RadioButtonIndicator, QStyle::SE_RadioButtonContents);
    if (const auto* slider = qobject_cast<const QSlider*>(&control)) return drawn_slider(*slider);
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) return drawn_group(*group);
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) return drawn_push_button(*button);
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return drawn_label(*label);
    return {control.geometry(), {}};
}

QStringList layout_faults(const QWidget& top) {
    QStringList faults;
    // The top widget and every group box at any depth. Each container compares only its direct
    // children, so a group's controls are compared among themselves, and the group as one whole
    // with its siblings.
    QList<const QWidget*> containers{&top};
    for (const QGroupBox* group : top.findChildren<QGroupBox*>()) containers << group;
    for (const QWidget* container : containers) {
        QList<const QWidget*> controls;
        QList<DrawnControl> drawings;
        for (const QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Separate windows, explicitly hidden children and picture boxes take no part in any
            // check.
            if (child->isWindow() || child->isHidden() || qobject_cast<const PictureBox*>(child) != nullptr)
                continue;
            controls << child;
            drawings << drawn(*child);
            // Each control's own faults are added as it is drawn.
            faults << drawings.last().faults;
        }
        // Each unordered pair once: four controls give six comparisons.
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                if (drawings[i].extent.intersects(drawings[j].extent))
                    faults << QStringLiteral("%1 and %2 are drawn over each other (%3 and %4)")
                                  .arg(name_of(*controls[i]), name_of(*controls[j]), describe(drawings[i].extent),
                                       describe(drawings[j].extent));
    }
    // An empty list means no control of any container showed a fault.
    return faults;
}
