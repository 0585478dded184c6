// Every event of the window reaches its handler, and only those: driven as a
// user drives the controls, with a mouse on the virtual bus to receive what
// the handlers write.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include "track_bar.h"
#include "window_fixture.h"

namespace {

// What shows that a handler ran.
enum Effect { writes, opens_chooser, opens_menu, asks };

// Returns a value one step away that stays in range. For example, 100 of 290 gives 101, and a
// value at the maximum of 290 gives 289.
int other_value(const TrackBar* slider) {
    return slider->value() < slider->maximum() ? slider->value() + 1 : slider->value() - 1;
}

}  // namespace

// Uses the window, the scripted answers and the helpers of WindowUnderTest, such as drag_slider,
// pick_from_list and sent_with_code.
class WiringTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { window.reset(); }

    void each_event_reaches_its_handler_data();
    void each_event_reaches_its_handler();
    void slider_moves_reach_their_value_handler_data();
    void slider_moves_reach_their_value_handler();
    void each_switch_of_a_radio_pair_runs_its_handler_once_data();
    void each_switch_of_a_radio_pair_runs_its_handler_once();
    void typing_in_the_level_count_runs_nothing();
    void sub_menu_headers_only_open_their_sub_menu();
    void a_change_under_way_is_told_to_the_mouse_data();
    void a_change_under_way_is_told_to_the_mouse();
};

// The world and the script are reset before the window opens, so no message or answer from an
// earlier test can leak in. Opening must show no messages.
void WiringTest::init() {
    reset_world();
    script = {};
    open_window(vanta_4k_cable);  // model 1: every control is enabled
    QVERIFY(script.messages.isEmpty());
}

// The meaning of the code column depends on the effect: a command code for writes, and a slot
// index for opens_menu.
void WiringTest::each_event_reaches_its_handler_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("code");  // the command written, or the slot whose menu opens

    // The factory mouse has four levels; the other level buttons are disabled.
    for (int n = 1; n <= 4; ++n)
        QTest::addRow("zep_dpi_btn_%d", n) << QStringLiteral("zep_dpi_btn_%1").arg(n) << int(writes) << 0x03;
    QTest::newRow("zep_dpi_trackBar") << "zep_dpi_trackBar" << int(writes) << 0x03;
    QTest::newRow("zep_dpi_level_combo") << "zep_dpi_level_combo" << int(writes) << 0x03;
    QTest::newRow("zep_dpi_color_btn") << "zep_dpi_color_btn" << int(opens_chooser) << 0;
    // Maps key button n to the slot whose menu it opens. The buttons are not in slot order: button
    // 4 opens slot 5, and button 6 opens slot 3.
    const QList<int> slots_of_buttons{0, 1, 2, 5, 4, 3};
    for (int n = 1; n <= 6; ++n)
        QTest::addRow("zep_key_btn_%d", n)
            << QStringLiteral("zep_key_btn_%1").arg(n) << int(opens_menu) << slots_of_buttons[n - 1];
    // The checkbox and the static radio button are expected to write the same command code.
    QTest::newRow("zep_led_state_checkBox") << "zep_led_state_checkBox" << int(writes) << 0x08;
    QTest::newRow("zep_led_static_radioButton") << "zep_led_static_radioButton" << int(writes) << 0x08;
    QTest::newRow("zep_polling_rate_trackBar") << "zep_polling_rate_trackBar" << int(writes) << 0x02;
    QTest::newRow("zep_debounce_trackBar") << "zep_debounce_trackBar" << int(writes) << 0x05;
    // Wired through the low button, whose state flips with the pair.
    QTest::newRow("zep_liftoff_high_radioButton") << "zep_liftoff_high_radioButton" << int(writes) << 0x06;
    QTest::newRow("zep_angle_checkBox") << "zep_angle_checkBox" << int(writes) << 0x07;
    QTest::newRow("zep_motion_checkBox") << "zep_motion_checkBox" << int(writes) << 0x11;
    // The reset button only asks; because the answer is scripted as no, nothing is written.
    QTest::newRow("zep_reset_button") << "zep_reset_button" << int(asks) << 0;
    // A new discovery and load start with the polling read.
    QTest::newRow("refresh_btn") << "refresh_btn" << int(writes) << 0x82;
}

void WiringTest::each_event_reaches_its_handler() {
    QFETCH(QString, name);
    QFETCH(int, effect);
    QFETCH(int, code);
    // A cancelled Reset keeps the reset row down to a single question with nothing sent.
    script.answers = {false};  // Reset is cancelled
    QWidget* control = window->findChild<QWidget*>(name);
    QVERIFY(control);
    QVERIFY(control->isEnabled());
    // Cleared so that the opens_menu rows prove the click itself set the slot.
    window->which_btn_clicked = -1;

    // Each kind of control is driven as a user would drive it: a slider is dragged one step, a
    // combo box gets a list pick at index 2, and anything else is clicked.
    if (auto* slider = qobject_cast<TrackBar*>(control)) {
        drag_slider(slider, {other_value(slider)});
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        pick_from_list(combo, 2);
    } else {
        QTest::mouseClick(control, Qt::LeftButton);
    }

    switch (Effect(effect)) {
        case writes:
            // Exactly one write with the expected code, and no message recorded, so the handler
            // ran once and cleanly.
            QCOMPARE(sent_with_code(std::uint8_t(code)).size(), std::size_t{1});
            QCOMPARE(script.messages, QStringList());
            break;
        case opens_chooser:
            QCOMPARE(script.chooser_start_colours.size(), 1);
            QVERIFY(virtual_mouse::sent().empty());
            break;
        case opens_menu:
            // The menu is hidden after the checks; the sent log must still be empty, because
            // opening a menu writes nothing.
            QVERIFY(window->zep_key_menu->isVisible());
            QCOMPARE(window->which_btn_clicked, code);
            window->zep_key_menu->hide();
            QVERIFY(virtual_mouse::sent().empty());
            break;
        case asks:
            QCOMPARE(script.questions.size(), 1);
            QVERIFY(virtual_mouse::sent().empty());
            break;
    }
}

void WiringTest::slider_moves_reach_their_value_handler_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("zep_dpi_trackBar") << "zep_dpi_trackBar" << 0x03;
    QTest::newRow("zep_polling_rate_trackBar") << "zep_polling_rate_trackBar" << 0x02;
    QTest::newRow("zep_debounce_trackBar") << "zep_debounce_trackBar" << 0x05;
}

void WiringTest::slider_moves_reach_their_value_handler() {
    QFETCH(QString, name);
    QFETCH(int, code);
    auto* slider = window->findChild<TrackBar*>(name);
    QVERIFY(slider);
    // The flag matching this slider is cleared first, so the check below shows it was this move
    // that set it.
    bool* moved_flag = name == "zep_dpi_trackBar"            ? &window->is_dpi_value_changed
                       : name == "zep_polling_rate_trackBar" ? &window->is_polling_value_changed
                                                             : &window->is_debounce_value_changed;
    *moved_flag = false;
    const int target = other_value(slider);

    // The press lands on the thumb at its current value, and a single move takes it one step away.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(slider->value()));
    QTest::mouseMove(slider, slider->thumb_centre_at(target));
    QCOMPARE(slider->value(), target);
    QVERIFY(*moved_flag);
    // Nothing is written while the thumb is held.
    QVERIFY(sent_with_code(std::uint8_t(code)).empty());
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(target));
    // The write comes once, at the release, and it leaves the value where the drag put it.
    QCOMPARE(sent_with_code(std::uint8_t(code)).size(), std::size_t{1});
    QCOMPARE(slider->value(), target);
}

void WiringTest::each_switch_of_a_radio_pair_runs_its_handler_once_data() {
    QTest::addColumn<QString>("away");  // the button not selected at first
    QTest::addColumn<QString>("back");  // the one selected at first
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("offset");  // the byte that carries the choice
    QTest::addColumn<int>("away_value");
    QTest::addColumn<int>("back_value");
    QTest::newRow("lift-off") << "zep_liftoff_high_radioButton"
                              << "zep_liftoff_low_radioButton" << 0x06 << 5 << 2 << 1;
    QTest::newRow("LED effect") << "zep_led_static_radioButton"
                                << "zep_led_breath_radioButton" << 0x08 << 6 << 1 << 2;
}

void WiringTest::each_switch_of_a_radio_pair_runs_its_handler_once() {
    QFETCH(QString, away);
    QFETCH(QString, back);
    QFETCH(int, code);
    QFETCH(int, offset);
    QFETCH(int, away_value);
    QFETCH(int, back_value);
    auto* away_button = window->findChild<QRadioButton*>(away);
    auto* back_button = window->findChild<QRadioButton*>(back);
    // The back button starts checked, so the first switch goes away from it.
    QVERIFY(back_button->isChecked());

    // The log is cleared before each click, so each switch is checked on its own: one write, with
    // the value at the given byte offset.
    const auto switch_to = [&](QRadioButton* button, int value) {
        virtual_mouse::clear_log();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isChecked());
        const auto written = sent_with_code(std::uint8_t(code));
        QCOMPARE(written.size(), std::size_t{1});
        QCOMPARE(int(written.front()[std::size_t(offset)]), value);
    };
    // Each switch toggles two buttons, yet it must write only once. Going away, back and away
    // again covers both directions.
    switch_to(away_button, away_value);
    switch_to(back_button, back_value);
    switch_to(away_button, away_value);

    // Clicking the selected button switches nothing.
    virtual_mouse::clear_log();
    // The away button is already checked here.
    QTest::mouseClick(away_button, Qt::LeftButton);
    QVERIFY(sent_with_code(std::uint8_t(code)).empty());
}

void WiringTest::typing_in_the_level_count_runs_nothing() {
    QComboBox* combo = window->zep_dpi_level_combo;
    QSignalSpy committed(combo, &QComboBox::activated);
    // The window is activated so that focus can settle in the line edit.
    window->activateWindow();
    combo->lineEdit()->setFocus();
    for (const char* typed : {"3", "7", "12"}) {
        // The selection makes each typed number replace the last one instead of appending to it.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), QString::fromLatin1(typed));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Enter);
    }
    // Leaving the field ends the editing.
    window->refresh_btn->setFocus();
    // Lets the focus-out take effect before counting.
    QApplication::processEvents();
    QCOMPARE(committed.count(), 0);
    QVERIFY(sent_with_code(0x03).empty());
    // The typed entries are neither committed nor written, and no item is added to the list of 7.
    QCOMPARE(combo->count(), 7);

    // A pick from the list does commit.
    pick_from_list(combo, 4);
    QCOMPARE(committed.count(), 1);
    const auto written = sent_with_code(0x03);
    QCOMPARE(written.size(), std::size_t{1});
    // Picking index 4 writes 5 at byte 6.
    QCOMPARE(int(written.front()[6]), 5);  // the level count picked
}

void WiringTest::sub_menu_headers_only_open_their_sub_menu() {
    QMenu* menu = window->zep_key_menu;
    // Copied so that an assignment made by a header click would show up as a changed func.
    const struct_zep_keymap keymap_before = g_zep_keymap;
    for (QMenu* sub_menu :
         {window->DPI_ToolStripMenuItem, window->Media_ToolStripMenuItem, window->PR_add_ToolStripMenuItem}) {
        // The menu is popped up and exposed before the click, so actionGeometry refers to an
        // on-screen menu.
        menu->popup(window->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(sub_menu->menuAction()).center());
        QTRY_VERIFY(sub_menu->isVisible());
        // The header's own action is also triggered directly, which covers the path that skips the
        // mouse.
        sub_menu->menuAction()->trigger();
        menu->hide();
        sub_menu->hide();
    }
    QVERIFY(virtual_mouse::sent().empty());
    QCOMPARE(script.messages, QStringList());
    QCOMPARE(g_zep_keymap.func, keymap_before.func);

    // A leaf of a sub-menu does reach the assignment handler.
    window->which_btn_clicked = 1;
    window->DPI_ToolStripMenuItem->actions().first()->trigger();
    QCOMPARE(sent_with_code(0x04).size(), std::size_t{1});
}

void WiringTest::a_change_under_way_is_told_to_the_mouse_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("zep_dpi_trackBar") << "zep_dpi_trackBar";
    QTest::newRow("zep_polling_rate_trackBar") << "zep_polling_rate_trackBar";
    QTest::newRow("zep_debounce_trackBar") << "zep_debounce_trackBar";
    QTest::newRow("zep_dpi_color_btn") << "zep_dpi_color_btn";
    QTest::newRow("zep_key_btn_1") << "zep_key_btn_1";
}

// From the press of a slider, the opening of the colour chooser or of a key
// menu, to its end, changes nobody asked for in the window wait.
void WiringTest::a_change_under_way_is_told_to_the_mouse() {
    QFETCH(QString, name);
    // The spy records every change of the editing state, both on and off.
    LiveMouse& mouse = window->live_mouse();
    QSignalSpy editing(&mouse, &LiveMouse::user_editing_changed);
    QWidget* control = window->findChild<QWidget*>(name);
    QVERIFY(control);
    if (auto* slider = qobject_cast<TrackBar*>(control)) {
        const QPoint thumb = slider->thumb_centre_at(slider->value());
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, thumb);
        // The editing state is on while the thumb is held and off once it is released.
        QVERIFY(mouse.user_editing());
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, thumb);
    } else if (name == "zep_dpi_color_btn") {
        // There is no check while the chooser is open. The spy's two entries show that editing
        // began and ended within the click.
        QTest::mouseClick(control, Qt::LeftButton);
        QCOMPARE(script.chooser_start_colours.size(), 1);
    } else {
        QTest::mouseClick(control, Qt::LeftButton);
        QVERIFY(window->zep_key_menu->isVisible());
        // An open key menu counts as editing, and hiding it ends the editing.
        QVERIFY(mouse.user_editing());
        window->zep_key_menu->hide();
    }
    QVERIFY(!mouse.user_editing());
    // Exactly one on followed by one off, with no repeat and nothing missing.
    QCOMPARE(editing.count(), 2);
    QCOMPARE(editing.at(0).at(0).toBool(), true);
    QCOMPARE(editing.at(1).at(0).toBool(), false);
}

QTEST_MAIN(WiringTest)
#include "test_wiring.moc"
