// Another program (torvalectl, a profile import) or the mouse's own DPI
// button changes the mouse while the window shows it. A change in the window
// to the DPI levels or the LED then keeps what the window did not show: the
// record is read just before it is written, only the user's change goes
// out, and the window then shows what the mouse holds.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "button_colour.h"
#include "track_bar.h"
#include "window_fixture.h"

namespace {

// Drives the window's DPI and LED controls after the virtual mouse's record has been changed
// behind the window, and checks that only the user's change is written. The window is opened on
// four_levels_at_2, with level 2 current among 4 levels and a distinct DPI and colour in all seven
// slots, so a value taken from the wrong level shows up. change_behind then edits the held record,
// and expect applies the user's action to a copy taken after that edit. perform must then drive
// the same action in the window. The test compares the exchange codes sent, the held record
// against the copy, and what the window shows. perform, expect and change_behind share the action
// and change names, and an unknown name fails the row.
virtual_mouse::Settings four_levels_at_2() {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    settings.level_count = 4;
    settings.cur_level = 2;
    settings.dpi = {400, 800, 1600, 3200, 6400, 12800, 19000};
    settings.colour = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x102030, 0x405060};
    return settings;
}

// What another program does to the mouse behind the window.
void change_behind(const QString& change, virtual_mouse::Settings& mouse) {
    // Edits the held record directly, so the mouse changes without any exchange being logged and
    // the window still shows the settings it was opened with.
    if (change == "level 1 at 3000 DPI and 6 levels") {
        mouse.dpi[0] = 3000;
        mouse.level_count = 6;
    } else if (change == "6 levels and level 4's colour") {
        mouse.level_count = 6;
        mouse.colour[3] = 0x0A0B0C;
    } else if (change == "level 5 at 5000 DPI") {
        mouse.dpi[4] = 5000;
    } else if (change == "the mouse's DPI button to level 3") {
        // The window opened on level 2 still shows level 2 as current after this.
        mouse.cur_level = 3;
    } else if (change == "2 levels") {
        // Fewer levels than the 4 the window shows, so level 4's button is for a level no longer
        // in use.
        mouse.level_count = 2;
    } else if (change == "effect static") {
        mouse.led_effect = 1;
    } else if (change == "LED off") {
        mouse.led_state = 0;
    } else if (change != "nothing") {
        QFAIL(qPrintable("no such change: " + change));
    }
}

// Queued in script.colours by perform before the colour button is clicked, and masked to 24 bits
// by expect, so both sides agree on 0x123456.
const QColor chosen_colour(0x12, 0x34, 0x56);

}  // namespace

// Inherits the fixture privately for window, mouse, script and the helpers. QtTest calls init
// before and cleanup after each data row.
class OtherWritersTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    void init() {
        // A fresh world and an empty script keep exchanges and messages from an earlier row out of
        // this row's checks.
        reset_world();
        script = ScriptedSeams{};
    }
    void cleanup() { window.reset(); }

    void dpi_change_keeps_what_changed_behind_data();
    void dpi_change_keeps_what_changed_behind();
    void led_change_keeps_what_changed_behind_data();
    void led_change_keeps_what_changed_behind();

private:
    // The user's change in the window, and what it makes of the mouse's record.
    void perform(const QString& action);
    static void expect(const QString& action, virtual_mouse::Settings& mouse);
    void verify_dpi_shown(const virtual_mouse::Settings& mouse);
};

void OtherWritersTest::perform(const QString& action) {
    if (action == "level button 2") {
        // Level buttons are indexed from 0, so level 2 is zep_dpi_btns[1].
        QTest::mouseClick(window->zep_dpi_btns[1], Qt::LeftButton);
    } else if (action == "level button 4") {
        QTest::mouseClick(window->zep_dpi_btns[3], Qt::LeftButton);
    } else if (action == "5 levels from the list") {
        pick_from_list(window->zep_dpi_level_combo, QStringLiteral("5"));
    } else if (action == "slider to 3000") {
        // The drag ends at 60, which expect turns into 3000 DPI for the level shown as current.
        drag_slider(window->zep_dpi_trackBar, {16, 40, 60});
    } else if (action == "a colour") {
        script.colours = {chosen_colour};
        QTest::mouseClick(window->zep_dpi_color_btn, Qt::LeftButton);
    } else if (action == "LED off") {
        // The LED opens on, so this click switches it off.
        window->zep_led_state_checkBox->click();
    } else if (action == "effect static") {
        window->zep_led_static_radioButton->click();
    } else {
        QFAIL(qPrintable("no such action: " + action));
    }
}

// The window shows level 2 as current, so the slider and the colour belong to it.
void OtherWritersTest::expect(const QString& action, virtual_mouse::Settings& mouse) {
    // "level button 4" has no case here and leaves the copy as it is. The test calls expect only
    // when a write is expected.
    if (action == "level button 2") {
        mouse.cur_level = 2;
    } else if (action == "5 levels from the list") {
        mouse.level_count = 5;
    } else if (action == "slider to 3000") {
        mouse.dpi[1] = 3000;
    } else if (action == "a colour") {
        // QColor::rgb() includes an alpha byte at the top, and the mask keeps the 24 colour bits
        // the record holds.
        mouse.colour[1] = chosen_colour.rgb() & 0xFFFFFFu;
    } else if (action == "LED off") {
        mouse.led_state = 0;
    } else if (action == "effect static") {
        mouse.led_effect = 1;
    }
}

// Checks all seven level slots, not only those in use, so the DPI and colour of unused levels must
// match the record too.
void OtherWritersTest::verify_dpi_shown(const virtual_mouse::Settings& mouse) {
    QCOMPARE(g_zep_dpi_color.level_count, int{mouse.level_count});
    QCOMPARE(g_zep_dpi_color.cur_level, int{mouse.cur_level});
    QCOMPARE(window->zep_dpi_level_combo->currentText(), QString::number(mouse.level_count));
    for (int level = 1; level <= 7; ++level) {
        const QPushButton* button = window->zep_dpi_btns[level - 1];
        const auto k = static_cast<std::size_t>(level - 1);
        QCOMPARE(g_zep_dpi_color.dpi[k], int{mouse.dpi[k]});
        QCOMPARE(static_cast<std::uint32_t>(g_zep_dpi_color.color[k]) & 0xFFFFFFu, mouse.colour[k]);
        QCOMPARE(button->text(), QString::number(mouse.dpi[k]));
        // A button is enabled only for levels within the count, and only the current level's
        // button is drawn flat.
        QCOMPARE(button->isEnabled(), level <= mouse.level_count);
        QCOMPARE(button->isFlat(), level == mouse.cur_level);
    }
    // cur_level counts from 1. With cur_level 3, the colour button must show colour[2].
    const std::size_t current = mouse.cur_level - 1u;
    QCOMPARE(button_colour(window->zep_dpi_color_btn).rgb() & 0xFFFFFFu, mouse.colour[current]);
}

void OtherWritersTest::dpi_change_keeps_what_changed_behind_data() {
    QTest::addColumn<QString>("behind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("exchanges");
    // The first code is the read of the DPI record and the second is its write. Every row but the
    // last expects both.
    const QList<int> read_and_write{0x83, 0x03};
    QTest::newRow("level button, count and a DPI changed") << "level 1 at 3000 DPI and 6 levels"
                                                           << "level button 2" << read_and_write;
    QTest::newRow("level button, the mouse's DPI button used") << "the mouse's DPI button to level 3"
                                                               << "level button 2" << read_and_write;
    QTest::newRow("level list, a DPI changed") << "level 5 at 5000 DPI"
                                               << "5 levels from the list" << read_and_write;
    QTest::newRow("slider, count and a colour changed") << "6 levels and level 4's colour"
                                                        << "slider to 3000" << read_and_write;
    // The slider changed the level the window showed as current; the mouse
    // stays on the level its button chose.
    QTest::newRow("slider, the mouse's DPI button used") << "the mouse's DPI button to level 3"
                                                         << "slider to 3000" << read_and_write;
    QTest::newRow("colour, a DPI changed") << "level 5 at 5000 DPI"
                                           << "a colour" << read_and_write;
    QTest::newRow("colour, count and a DPI changed") << "level 1 at 3000 DPI and 6 levels"
                                                     << "a colour" << read_and_write;
    QTest::newRow("level button, nothing changed") << "nothing"
                                                   << "level button 2" << read_and_write;
    QTest::newRow("slider, nothing changed") << "nothing"
                                             << "slider to 3000" << read_and_write;
    // The level clicked is no longer in use: nothing is written, and the
    // window shows the levels the mouse has.
    QTest::newRow("level button of a level taken away") << "2 levels"
                                                        << "level button 4" << QList<int>{0x83};
}

void OtherWritersTest::dpi_change_keeps_what_changed_behind() {
    QFETCH(QString, behind);
    QFETCH(QString, action);
    QFETCH(QList<int>, exchanges);
    // Opening before the change behind means the window shows level 2 of 4 when the action runs.
    open_window(zep_cable, four_levels_at_2());
    virtual_mouse::Settings& held = virtual_mouse::settings(mouse);
    change_behind(behind, held);
    // Copied after the change behind, so the expected record keeps that change as well as the
    // user's.
    virtual_mouse::Settings expected = held;
    // When only the read goes out, the record must stay exactly as it was changed behind.
    if (exchanges.size() > 1) expect(action, expected);

    perform(action);

    QCOMPARE(codes_of(virtual_mouse::sent()), exchanges);
    QVERIFY(held == expected);
    // The window must end showing the held record, including the changes it never displayed before
    // the action.
    verify_dpi_shown(held);
    QVERIFY(script.messages.isEmpty());
}

// Each LED action is paired once with the other LED control changed behind, and once with nothing
// changed.
void OtherWritersTest::led_change_keeps_what_changed_behind_data() {
    QTest::addColumn<QString>("behind");
    QTest::addColumn<QString>("action");
    QTest::newRow("switched off, the effect changed") << "effect static"
                                                      << "LED off";
    QTest::newRow("effect chosen, the LED switched off") << "LED off"
                                                         << "effect static";
    QTest::newRow("switched off, nothing changed") << "nothing"
                                                   << "LED off";
    QTest::newRow("effect chosen, nothing changed") << "nothing"
                                                    << "effect static";
}

void OtherWritersTest::led_change_keeps_what_changed_behind() {
    QFETCH(QString, behind);
    QFETCH(QString, action);
    // The LED on and breathing.
    open_window(vanta_4k_cable, with_switches(1, 0, 0, 1, 2));
    virtual_mouse::Settings& held = virtual_mouse::settings(mouse);
    change_behind(behind, held);
    virtual_mouse::Settings expected = held;
    // Every LED row writes, so the user's action is always applied to the copy.
    expect(action, expected);

    perform(action);

    // One read, one write: showing what the mouse holds writes nothing more.
    QCOMPARE(codes_of(virtual_mouse::sent()), (QList<int>{0x88, 0x08}));
    QVERIFY(held == expected);
    // The effect buttons are enabled only while the LED is on, and breath is checked for any
    // effect other than 1.
    const bool on = expected.led_state != 0;
    QCOMPARE(g_zep_led.state, int{expected.led_state});
    QCOMPARE(g_zep_led.effect, int{expected.led_effect});
    QCOMPARE(window->zep_led_state_checkBox->isChecked(), on);
    QCOMPARE(window->zep_led_state_checkBox->text(), on ? QStringLiteral("On") : QStringLiteral("Off"));
    QCOMPARE(window->zep_led_static_radioButton->isEnabled(), on);
    QCOMPARE(window->zep_led_static_radioButton->isChecked(), expected.led_effect == 1);
    QCOMPARE(window->zep_led_breath_radioButton->isChecked(), expected.led_effect != 1);
    QVERIFY(script.messages.isEmpty());
}

QTEST_MAIN(OtherWritersTest)
#include "test_other_writers.moc"
