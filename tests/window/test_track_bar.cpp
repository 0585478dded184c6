// The slider moves only under a drag of its thumb and tells when any press on
// it ends.
#include <QProxyStyle>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include "track_bar.h"

namespace {

// A style that jumps the thumb to wherever the left or middle button presses.
class JumpingStyle : public QProxyStyle {
public:
    // Reports the left and middle buttons as the ones that set the slider to an absolute position,
    // so a plain QSlider would jump its thumb straight to a press with either button. The rows
    // that use this style check that TrackBar still keeps its value. Every other hint falls
    // through to the wrapped style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton | Qt::MiddleButton;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

// Each test gets a fresh slider from init, and cleanup drops it, so a style set by one data row
// never carries over into the next.
class TrackBarTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { slider.reset(); }

    void is_set_up_for_dragging_only();
    void keys_leave_it_data();
    void keys_leave_it();
    void the_wheel_leaves_it();
    void presses_beside_the_thumb_leave_it_data();
    void presses_beside_the_thumb_leave_it();
    void a_press_beside_the_thumb_then_a_move_leaves_it();
    void a_drag_moves_it_through_each_value_data();
    void a_drag_moves_it_through_each_value();
    void a_click_on_the_thumb_ends_the_capture_without_moving();
    void a_release_without_a_press_is_not_a_capture();
    void a_lost_release_does_not_lock_the_thumb();
    void the_thumb_lies_where_the_value_puts_it();

private:
    // The slider only borrows this style through setStyle. Because slider is declared after it,
    // slider is destroyed first and never points at a dead style.
    JumpingStyle jumping_style;
    std::unique_ptr<TrackBar> slider;
};

// The widget is shown and exposed before any synthesised event, so presses land on a laid-out
// groove. Every test compares against the starting value of 100.
void TrackBarTest::init() {
    // The DPI slider's size and range.
    slider = std::make_unique<TrackBar>();
    slider->setGeometry(100, 100, 375, 45);
    slider->setRange(0, 290);
    slider->setValue(100);
    slider->show();
    QVERIFY(QTest::qWaitForWindowExposed(slider.get()));
}

// With single and page steps of zero, a key or wheel step has nothing to add. NoFocus keeps clicks
// and tabbing from giving the slider the keyboard.
void TrackBarTest::is_set_up_for_dragging_only() {
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->tickPosition(), QSlider::NoTicks);
    QCOMPARE(slider->singleStep(), 0);
    QCOMPARE(slider->pageStep(), 0);
    QCOMPARE(slider->focusPolicy(), Qt::NoFocus);
}

void TrackBarTest::keys_leave_it_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("right") << int(Qt::Key_Right);
    QTest::newRow("left") << int(Qt::Key_Left);
    QTest::newRow("up") << int(Qt::Key_Up);
    QTest::newRow("down") << int(Qt::Key_Down);
    QTest::newRow("page up") << int(Qt::Key_PageUp);
    QTest::newRow("page down") << int(Qt::Key_PageDown);
    QTest::newRow("home") << int(Qt::Key_Home);
    QTest::newRow("end") << int(Qt::Key_End);
}

void TrackBarTest::keys_leave_it() {
    QFETCH(int, key);
    // Even with the focus forced onto it.
    slider->setFocus();
    // The spy matters as well as the final value, because a move followed by a move back would
    // leave 100 but still emit signals.
    QSignalSpy moved(slider.get(), &TrackBar::valueChanged);
    QTest::keyClick(slider.get(), Qt::Key(key));
    QCOMPARE(slider->value(), 100);
    QCOMPARE(moved.count(), 0);
}

void TrackBarTest::the_wheel_leaves_it() {
    QSignalSpy moved(slider.get(), &TrackBar::valueChanged);
    // The wheel turns over the thumb itself, with one notch up, one down and four up. The angle
    // delta is 120 per notch.
    const QPointF at = slider->thumb_centre_at(100);
    for (int delta : {120, -120, 480}) {
        // The pixel delta is empty and the angle delta is vertical only, as from an ordinary
        // wheel.
        QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider.get(), &wheel);
    }
    QCOMPARE(slider->value(), 100);
    QCOMPARE(moved.count(), 0);
}

void TrackBarTest::presses_beside_the_thumb_leave_it_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("towards");   // the value the press lies over
    QTest::addColumn<bool>("jumping");  // under a style that jumps the thumb to a press
    QTest::newRow("left button, to the left") << int(Qt::LeftButton) << 20 << false;
    QTest::newRow("left button, to the right") << int(Qt::LeftButton) << 250 << false;
    QTest::newRow("left button, at the far end") << int(Qt::LeftButton) << 290 << false;
    QTest::newRow("middle button, to the right") << int(Qt::MiddleButton) << 250 << false;
    // A middle press right on the thumb must not start a drag either; only the left button drags.
    QTest::newRow("middle button, on the thumb") << int(Qt::MiddleButton) << 100 << false;
    QTest::newRow("right button, to the left") << int(Qt::RightButton) << 20 << false;
    // Under JumpingStyle a plain QSlider would move to 250 on the press; the expected value stays
    // 100.
    QTest::newRow("jumping style, left button, to the right") << int(Qt::LeftButton) << 250 << true;
    QTest::newRow("jumping style, left button, to the left") << int(Qt::LeftButton) << 3 << true;
    QTest::newRow("jumping style, middle button, to the right") << int(Qt::MiddleButton) << 200 << true;
}

void TrackBarTest::presses_beside_the_thumb_leave_it() {
    QFETCH(int, button);
    QFETCH(int, towards);
    QFETCH(bool, jumping);
    if (jumping) slider->setStyle(&jumping_style);
    QSignalSpy moved(slider.get(), &TrackBar::valueChanged);
    QSignalSpy captures(slider.get(), &TrackBar::mouseCaptureChanged);
    // The point where the thumb centre would sit for towards, so the press lands over that value
    // rather than on the thumb at 100.
    const QPoint at = slider->thumb_centre_at(towards);
    QTest::mousePress(slider.get(), Qt::MouseButton(button), Qt::NoModifier, at);
    // While the button is held, no capture change is reported yet.
    QCOMPARE(captures.count(), 0);
    QTest::mouseRelease(slider.get(), Qt::MouseButton(button), Qt::NoModifier, at);
    QCOMPARE(slider->value(), 100);
    QCOMPARE(moved.count(), 0);
    // Still a press on the slider: its end is a change of capture.
    QCOMPARE(captures.count(), 1);
}

void TrackBarTest::a_press_beside_the_thumb_then_a_move_leaves_it() {
    QSignalSpy captures(slider.get(), &TrackBar::mouseCaptureChanged);
    QTest::mousePress(slider.get(), Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(200));
    // The moves cross back past the thumb's position towards 60, yet a press that began off the
    // thumb never turns into a drag.
    for (int value : {190, 150, 120, 60}) QTest::mouseMove(slider.get(), slider->thumb_centre_at(value));
    QTest::mouseRelease(slider.get(), Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(60));
    QCOMPARE(slider->value(), 100);
    // The press still counts as a capture and ends once, at the release.
    QCOMPARE(captures.count(), 1);
}

void TrackBarTest::a_drag_moves_it_through_each_value_data() {
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<bool>("jumping");
    // A single-value move must resolve: neighbouring values need distinct thumb positions for the
    // drag to land on 101.
    QTest::newRow("one step up") << QList<int>{101} << false;
    QTest::newRow("up to the far end") << QList<int>{150, 200, 290} << false;
    // Reaches the bottom end and the value just above it.
    QTest::newRow("down to the near end") << QList<int>{60, 1, 0} << false;
    // A reversal that ends at 99, one below the start, after passing back over 100.
    QTest::newRow("there and back") << QList<int>{120, 80, 100, 99} << false;
    // A press on the thumb under the jumping style still drags rather than jumps.
    QTest::newRow("jumping style, there and back") << QList<int>{120, 80, 100, 99} << true;
}

void TrackBarTest::a_drag_moves_it_through_each_value() {
    QFETCH(QList<int>, path);
    QFETCH(bool, jumping);
    if (jumping) slider->setStyle(&jumping_style);
    QSignalSpy moved(slider.get(), &TrackBar::valueChanged);
    QSignalSpy captures(slider.get(), &TrackBar::mouseCaptureChanged);
    // The press is on the thumb, at the current value of 100.
    QTest::mousePress(slider.get(), Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(100));
    QList<int> seen;
    for (int value : path) {
        QTest::mouseMove(slider.get(), slider->thumb_centre_at(value));
        // The value is read after every move, so the check covers tracking during the drag, not
        // only the position at release.
        seen << slider->value();
    }
    QCOMPARE(seen, path);
    // The capture is the slider's until the button comes up.
    QCOMPARE(captures.count(), 0);
    QTest::mouseRelease(slider.get(), Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(path.last()));
    QCOMPARE(slider->value(), path.last());
    // Each path entry differs from the value before it (for example 80 then 100), so there is
    // exactly one valueChanged per entry.
    QCOMPARE(moved.count(), path.count());
    QCOMPARE(moved.last().first().toInt(), path.last());
    QCOMPARE(captures.count(), 1);
}

void TrackBarTest::a_click_on_the_thumb_ends_the_capture_without_moving() {
    QSignalSpy moved(slider.get(), &TrackBar::valueChanged);
    QSignalSpy captures(slider.get(), &TrackBar::mouseCaptureChanged);
    const QPoint thumb = slider->thumb_centre_at(100);
    // Two separate clicks give two capture changes, one per press and release, and leave the value
    // at 100.
    QTest::mouseClick(slider.get(), Qt::LeftButton, Qt::NoModifier, thumb);
    QTest::mouseClick(slider.get(), Qt::LeftButton, Qt::NoModifier, thumb);
    QCOMPARE(slider->value(), 100);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(captures.count(), 2);
}

void TrackBarTest::a_release_without_a_press_is_not_a_capture() {
    QSignalSpy captures(slider.get(), &TrackBar::mouseCaptureChanged);
    // A release with no press before it reports nothing.
    QTest::mouseRelease(slider.get(), Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(100));
    QCOMPARE(captures.count(), 0);
}

void TrackBarTest::a_lost_release_does_not_lock_the_thumb() {
    // A press beside the thumb whose release never reaches the slider.
    QTest::mousePress(slider.get(), Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(250));
    // The release goes elsewhere, say to a window that grabbed the mouse.
    QWidget elsewhere;
    // The release is sent straight to a hidden widget, so the slider sees only the press.
    QTest::mouseRelease(&elsewhere, Qt::LeftButton);
    // The spy is created after the lost release, so only the second press is counted.
    QSignalSpy captures(slider.get(), &TrackBar::mouseCaptureChanged);
    QTest::mousePress(slider.get(), Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(100));
    QTest::mouseMove(slider.get(), slider->thumb_centre_at(140));
    QTest::mouseRelease(slider.get(), Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(140));
    // The drag still works after the lost release, and it ends with exactly one capture change.
    QCOMPARE(slider->value(), 140);
    QCOMPARE(captures.count(), 1);
}

void TrackBarTest::the_thumb_lies_where_the_value_puts_it() {
    // Ends of the groove, and strictly left to right in between.
    int previous = -1;
    // Both ends and their neighbours (0 and 1, 289 and 290) must map to distinct x positions. The
    // previous value starts at -1 so that any x of zero or more passes for 0.
    for (int value : {0, 1, 100, 289, 290}) {
        const QPoint centre = slider->thumb_centre_at(value);
        QVERIFY2(centre.x() > previous, qPrintable(QStringLiteral("value %1").arg(value)));
        // Even the end positions stay inside the widget.
        QVERIFY(slider->rect().contains(centre));
        previous = centre.x();
    }
    // A horizontal slider keeps the thumb at one height for every value.
    QCOMPARE(slider->thumb_centre_at(100).y(), slider->thumb_centre_at(290).y());
}

QTEST_MAIN(TrackBarTest)
#include "test_track_bar.moc"
