#include "window_style.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <algorithm>
#include <cmath>

namespace {

// A base of the same kind as the application's style; the proxy owns it.
QStyle* copy_of_application_style() {
    return QStyleFactory::create(QApplication::style()->name());
}

// The metrics that are lengths on the screen. Counts, delays and flags stay.
bool is_length(QStyle::PixelMetric metric) {
    switch (metric) {
        case QStyle::PM_ButtonMargin:
        case QStyle::PM_ButtonDefaultIndicator:
        case QStyle::PM_MenuButtonIndicator:
        case QStyle::PM_ButtonShiftHorizontal:
        case QStyle::PM_ButtonShiftVertical:
        case QStyle::PM_DefaultFrameWidth:
        case QStyle::PM_SpinBoxFrameWidth:
        case QStyle::PM_ComboBoxFrameWidth:
        case QStyle::PM_ScrollBarExtent:
        case QStyle::PM_ScrollBarSliderMin:
        case QStyle::PM_SliderThickness:
        case QStyle::PM_SliderControlThickness:
        case QStyle::PM_SliderLength:
        case QStyle::PM_SliderTickmarkOffset:
        case QStyle::PM_ProgressBarChunkWidth:
        case QStyle::PM_IndicatorWidth:
        case QStyle::PM_IndicatorHeight:
        case QStyle::PM_ExclusiveIndicatorWidth:
        case QStyle::PM_ExclusiveIndicatorHeight:
        case QStyle::PM_CheckBoxLabelSpacing:
        case QStyle::PM_RadioButtonLabelSpacing:
        case QStyle::PM_FocusFrameVMargin:
        case QStyle::PM_FocusFrameHMargin:
        case QStyle::PM_LayoutLeftMargin:
        case QStyle::PM_LayoutTopMargin:
        case QStyle::PM_LayoutRightMargin:
        case QStyle::PM_LayoutBottomMargin:
        case QStyle::PM_LayoutHorizontalSpacing:
        case QStyle::PM_LayoutVerticalSpacing:
        case QStyle::PM_SizeGripSize:
        case QStyle::PM_SmallIconSize:
        case QStyle::PM_ButtonIconSize:
            return true;
        default:
            return false;
    }
}

// How far a title stands in from the frame's corner, as on the desktop the
// layout was drawn for.
constexpr int title_indent = 8;

}  // namespace

WindowStyle::WindowStyle(double factor) : QProxyStyle(copy_of_application_style()), shrink(factor) {}

int WindowStyle::shrunk(int size) const {
    if (size <= 0) return size;
    return std::max(1, static_cast<int>(std::lround(size * shrink)));
}

int WindowStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    return is_length(metric) ? shrunk(size) : size;
}

// Some styles draw a part at a fixed size of their own rather than by a
// metric: the combo box's arrow and the slider's groove. Those shrink here,
// the space they give up going to the field beside them.
QRect WindowStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                  const QWidget* widget) const {
    const QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
    // A group's frame starts at the middle of its title, and a title the
    // base puts on the frame's corner moves in along the line.
    if (control == CC_GroupBox && (part == SC_GroupBoxFrame || part == SC_GroupBoxLabel)) {
        const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (group == nullptr || group->text.isEmpty()) return part == SC_GroupBoxFrame ? option->rect : rect;
        QRect title = part == SC_GroupBoxLabel
                          ? rect
                          : QProxyStyle::subControlRect(control, option, SC_GroupBoxLabel, widget);
        if (title.left() <= option->rect.left() && option->direction != Qt::RightToLeft)
            title.translate(shrunk(title_indent), 0);
        else if (title.right() >= option->rect.right() && option->direction == Qt::RightToLeft)
            title.translate(-shrunk(title_indent), 0);
        if (part == SC_GroupBoxLabel) return title;
        return option->rect.adjusted(0, title.center().y() - option->rect.top(), 0, 0);
    }
    if (control == CC_ComboBox && (part == SC_ComboBoxArrow || part == SC_ComboBoxEditField)) {
        const QRect arrow = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
        const int freed = arrow.width() - shrunk(arrow.width());
        // The arrow sits at the end of the line, the right in left-to-right text.
        const bool arrow_on_right = option->direction != Qt::RightToLeft;
        if (part == SC_ComboBoxArrow)
            return arrow_on_right ? rect.adjusted(freed, 0, 0, 0) : rect.adjusted(0, 0, -freed, 0);
        // The field's margins inside the frame shrink too.
        const QRect box = option->rect;
        const int top = rect.top() - box.top();
        const int bottom = box.bottom() - rect.bottom();
        const int outer = arrow_on_right ? rect.left() - box.left() : box.right() - rect.right();
        QRect field = rect.adjusted(0, shrunk(top) - top, 0, bottom - shrunk(bottom));
        return arrow_on_right ? field.adjusted(shrunk(outer) - outer, 0, freed, 0)
                              : field.adjusted(-freed, 0, outer - shrunk(outer), 0);
    }
    if (control == CC_Slider && part == SC_SliderGroove) {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (slider == nullptr) return rect;
        QRect groove = rect;
        if (slider->orientation == Qt::Horizontal) {
            groove.setHeight(shrunk(rect.height()));
            groove.moveCenter(QPoint(groove.center().x(), rect.center().y()));
        } else {
            groove.setWidth(shrunk(rect.width()));
            groove.moveCenter(QPoint(rect.center().x(), groove.center().y()));
        }
        return groove;
    }
    return rect;
}

// The frame is drawn here, as an etched line around the group that leaves a
// gap for the title; the base style draws the title (and a check box, which
// no group of the window has) as it would.
void WindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || group == nullptr || !(group->subControls & SC_GroupBoxFrame)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
    painter->save();
    if (!group->text.isEmpty()) {
        const int gap = shrunk(2);
        const QRect title = subControlRect(control, option, SC_GroupBoxLabel, widget);
        painter->setClipRegion(QRegion(option->rect).subtracted(title.adjusted(-gap, 0, gap, 0)));
    }
    if (group->features & QStyleOptionFrame::Flat)
        qDrawShadeLine(painter, frame.topLeft(), frame.topRight(), group->palette, true, 1, 0);
    else
        qDrawShadeRect(painter, frame, group->palette, true, 1, 0);
    painter->restore();
    QStyleOptionGroupBox rest = *group;
    rest.subControls &= ~QStyle::SubControls(SC_GroupBoxFrame);
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}
