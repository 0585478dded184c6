// Presenting what the mouse reports: per model, per setting, and for values
// that no control can show.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "button_colour.h"
#include "track_bar.h"
#include "window_fixture.h"
#include "zep_terms.h"

using virtual_mouse::Settings;

class PresentationTest : public QObject {
    Q_OBJECT

private slots:
    // Without this, QApplication would quit once the last window closed, which could end the run
    // between tests that each build and drop their own window.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // QtTest calls init before every test function and before every data row, so each row starts
    // from a fresh world; a loop inside one test function must call reset_world itself.
    void init() { reset_world(); }

    void halvings_to_one_data();
    void halvings_to_one();

    void each_model_data();
    void each_model();

    void level_buttons_data();
    void level_buttons();
    void level_outside_the_buttons_changes_nothing_it_cannot_show();

    void dpi_slider_data();
    void dpi_slider();
    void dpi_beyond_the_slider_after_start_and_refresh();

    void assignment_texts_data();
    void assignment_texts();

    void polling_data();
    void polling();
    void polling_moved_by_presentation_is_written_by_a_click();

    void debounce_letters_data();
    void debounce_letters();

    void switches_data();
    void switches();

    void battery_data();
    void battery();

    void a_mouse_that_contradicts_every_write_does_not_hang_it();
};

// Rows expect how many times n can be halved before it reaches 1, that is floor(log2 n): 3 gives
// 1, and 255 gives 7 because 128 is the largest power of two not above it.
void PresentationTest::halvings_to_one_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("halvings");
    for (const auto& [n, halvings] :
         {std::pair{1, 0}, {2, 1}, {3, 1}, {4, 2}, {8, 3}, {32, 5}, {64, 6}, {255, 7}}) {
        QTest::addRow("%d", n) << n << halvings;
    }
}

void PresentationTest::halvings_to_one() {
    QFETCH(int, n);
    QFETCH(int, halvings);
    QCOMPARE(zep_utils_get2power(n), halvings);
}

// There is one row per product id, for cable and receiver alike, so both ids of a model must
// present the same name, picture, buttons and slider ranges.
void PresentationTest::each_model_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("six_buttons");
    QTest::addColumn<int>("picture");  // 1, 2 or 3: the one picture box shown
    QTest::addColumn<int>("dpi_maximum");
    QTest::addColumn<QString>("dpi_maximum_label");
    QTest::addColumn<int>("polling_minimum");
    QTest::addColumn<bool>("motion_adjustable");

    QTest::newRow("model 0 cable 0022") << 0x0022 << "ZEP" << true << 1 << 290 << "19000" << 0 << false;
    QTest::newRow("model 0 cable 0024") << 0x0024 << "ZEP" << true << 1 << 290 << "19000" << 0 << false;
    QTest::newRow("model 0 receiver") << 0x0021 << "ZEP" << true << 1 << 290 << "19000" << 0 << false;
    // Models 1 and 4 start their polling slider at -2, two places below the 0 of the others; the
    // polling rows show those places as 4000 Hz and 2000 Hz. Only model 1 lets motion sync be
    // changed.
    QTest::newRow("model 1 cable") << 0x6108 << "ZEP Vanta 4K Wireless" << true << 1 << 300 << "20000" << -2
                                   << true;
    QTest::newRow("model 1 receiver")
        << 0x6107 << "ZEP Vanta 4K Wireless" << true << 1 << 300 << "20000" << -2 << true;
    QTest::newRow("model 2 cable") << 0x6104 << "ZEP Vanta Core Wireless" << true << 1 << 360 << "26000" << 0
                                   << false;
    QTest::newRow("model 2 receiver")
        << 0x6103 << "ZEP Vanta Core Wireless" << true << 1 << 360 << "26000" << 0 << false;
    QTest::newRow("model 3 cable") << 0x6204 << "VEL Strata Core" << false << 2 << 290 << "19000" << 0
                                   << false;
    QTest::newRow("model 3 receiver")
        << 0x6203 << "VEL Strata Core" << false << 2 << 290 << "19000" << 0 << false;
    QTest::newRow("model 4 cable") << 0x6208 << "VEL Strata 4K" << false << 3 << 290 << "19000" << -2
                                   << false;
    QTest::newRow("model 4 receiver")
        << 0x6207 << "VEL Strata 4K" << false << 3 << 290 << "19000" << -2 << false;
}

void PresentationTest::each_model() {
    QFETCH(int, product);
    QFETCH(QString, name);
    QFETCH(bool, six_buttons);
    QFETCH(int, picture);
    QFETCH(int, dpi_maximum);
    QFETCH(QString, dpi_maximum_label);
    QFETCH(int, polling_minimum);
    QFETCH(bool, motion_adjustable);
    // script is handed to the window, and its messages are checked empty at the end, so presenting
    // any model must not produce a message.
    ScriptedSeams script;
    const auto window =
        window_for(static_cast<std::uint16_t>(product), virtual_mouse::factory_settings(), script);

    QCOMPARE(window->mousename->text(), name);
    QCOMPARE(window->pictureBox1->isVisible(), picture == 1);
    QCOMPARE(window->pictureBox2->isVisible(), picture == 2);
    QCOMPARE(window->pictureBox3->isVisible(), picture == 3);

    QCOMPARE(window->zep_key_btn_4->isVisible(), six_buttons);
    QCOMPARE(window->label6->isVisible(), six_buttons);
    // The five numbered marks stay visible on every model; only label6 and button 4 follow the
    // six-button flag.
    for (QLabel* mark : {window->label1, window->label2, window->label3, window->label4, window->label5}) {
        QVERIFY(mark->isVisible());
    }
    // Positions go through scaled() so the check holds at any display scaling. On five-button
    // models, buttons 5 and 6 sit at y 164 and 209 instead of 209 and 255.
    QCOMPARE(window->zep_key_btn_5->pos(), six_buttons ? window->scaled(62, 209) : window->scaled(63, 164));
    QCOMPARE(window->zep_key_btn_6->pos(), six_buttons ? window->scaled(62, 255) : window->scaled(63, 209));

    // The DPI slider always starts at 1. Its top end differs per model, and the label beside it
    // names the DPI that end stands for.
    QCOMPARE(window->zep_dpi_trackBar->minimum(), 1);
    QCOMPARE(window->zep_dpi_trackBar->maximum(), dpi_maximum);
    QCOMPARE(window->zep_dpi_max_label->text(), dpi_maximum_label);
    QCOMPARE(window->zep_polling_rate_trackBar->minimum(), polling_minimum);
    QCOMPARE(window->zep_polling_rate_trackBar->maximum(), 3);
    QCOMPARE(window->zep_motion_checkBox->isEnabled(), motion_adjustable);
    QVERIFY(script.messages.isEmpty());
}

// cur_level counts from 1 while the button array counts from 0, so level 2 flattens the button at
// index 1.
void PresentationTest::level_buttons_data() {
    QTest::addColumn<int>("level_count");
    QTest::addColumn<int>("cur_level");

    QTest::newRow("three levels, second current") << 3 << 2;
    QTest::newRow("one level") << 1 << 1;
    QTest::newRow("seven levels, last current") << 7 << 7;
    // The current level lies past the count here: button 5 is still flattened though disabled,
    // because flatness follows cur_level alone.
    QTest::newRow("current beyond the count") << 2 << 5;
}

void PresentationTest::level_buttons() {
    QFETCH(int, level_count);
    QFETCH(int, cur_level);
    Settings settings = virtual_mouse::factory_settings();
    settings.level_count = static_cast<std::uint8_t>(level_count);
    settings.cur_level = static_cast<std::uint8_t>(cur_level);
    // Seven distinct values let each button's text be matched to its own slot.
    settings.dpi = {400, 800, 1200, 1600, 2000, 4000, 8000};
    ScriptedSeams script;
    const auto window = window_for(vanta_4k_cable, settings, script);

    for (int i = 0; i < 7; ++i) {
        QPushButton* button = window->zep_dpi_btns[i];
        QCOMPARE(button->text(), QString::number(settings.dpi[static_cast<std::size_t>(i)]));
        // Buttons past the level count keep their values but are disabled.
        QCOMPARE(button->isEnabled(), i < level_count);
        QCOMPARE(button->isFlat(), i == cur_level - 1);
    }
    QCOMPARE(window->zep_dpi_level_combo->currentText(), QString::number(level_count));
    // The count is selected in the list as well, where the list has it.
    QCOMPARE(window->zep_dpi_level_combo->currentIndex(),
             level_count >= 1 && level_count <= 7 ? level_count - 1 : -1);
}

// None of these levels has a button: 0 lies below the 1-based numbering, and 8 and 255 lie past
// the seventh.
void PresentationTest::level_outside_the_buttons_changes_nothing_it_cannot_show() {
    for (const int cur_level : {0, 8, 255}) {
        // The three cases share one test function, so init does not run between them; without this
        // call each pass would start from the state the previous pass left.
        reset_world();
        Settings settings = virtual_mouse::factory_settings();
        settings.cur_level = static_cast<std::uint8_t>(cur_level);
        settings.level_count = 4;
        ScriptedSeams script;
        const auto window = window_for(vanta_4k_cable, settings, script);

        for (QPushButton* button : window->zep_dpi_btns) QVERIFY(!button->isFlat());
        // Slider and swatch keep what they showed: there is no level to show.
        QCOMPARE(window->zep_dpi_trackBar->value(), 1);
        // The swatch keeps its starting colour, RGB 176, 196, 222, instead of taking a level's
        // colour.
        QCOMPARE(button_colour(window->zep_dpi_color_btn), QColor(176, 196, 222));
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(window->zep_dpi_btns[i]->text(),
                     QString::number(settings.dpi[static_cast<std::size_t>(i)]));
        }
        QCOMPARE(window->zep_dpi_level_combo->currentText(), QStringLiteral("4"));
        // The window still counts the device as found, so an impossible level is shown as no
        // level.
        QVERIFY(window->device_found());
    }
}

// In these rows the slider position is dpi/50 up to 10000, and 200 plus (dpi - 10000)/100 above
// it. So 400 gives 8, 20000 gives 300 and 12345 gives 223, and the button then shows 12345 rounded
// down to 12300.
void PresentationTest::dpi_slider_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");  // the current level's button

    QTest::newRow("model 2 at 26000") << int{vanta_core_cable} << 26000 << 360 << "26000";
    QTest::newRow("model 1 at 20000") << int{vanta_4k_cable} << 20000 << 300 << "20000";
    QTest::newRow("model 0 at 19000") << int{zep_cable} << 19000 << 290 << "19000";
    QTest::newRow("fine steps up to 10000") << int{vanta_4k_cable} << 10000 << 200 << "10000";
    QTest::newRow("low") << int{vanta_4k_cable} << 400 << 8 << "400";
    // Beyond the slider's reach the thumb stops at its end and the button
    // keeps the mouse's own value.
    QTest::newRow("above the maximum") << int{vanta_4k_cable} << 26000 << 300 << "26000";
    QTest::newRow("far above the maximum") << int{vanta_4k_cable} << 65535 << 300 << "65535";
    // 10050 lies just past the fine steps: (10050 - 10000)/100 is 0, so the thumb sits at 200 and
    // the button shows 10000.
    QTest::newRow("off the fine grid") << int{vanta_4k_cable} << 10050 << 200 << "10000";
    // Below the left end (50) the thumb stays there and the button keeps the mouse's value.
    QTest::newRow("below the left end") << int{vanta_4k_cable} << 20 << 1 << "20";
    QTest::newRow("off the coarse grid") << int{vanta_4k_cable} << 12345 << 223 << "12300";
    // Where motion sync is forced on, its write presents everything again
    // after the slider moved: the button then shows the mouse's own value.
    QTest::newRow("model 0 above its maximum") << int{zep_cable} << 26000 << 290 << "26000";
    // 12345 on model 3 puts the thumb at 223 as on model 1, but the forced motion write presents
    // again, so the button returns to 12345.
    QTest::newRow("model 3 off the grid") << int{strata_core_cable} << 12345 << 223 << "12345";
}

void PresentationTest::dpi_slider() {
    QFETCH(int, product);
    QFETCH(int, dpi);
    QFETCH(int, position);
    QFETCH(QString, shown);
    Settings settings = virtual_mouse::factory_settings();
    // Level 3 is current, so dpi[2] and colour[2] are the values the slider, button 3 and the
    // swatch must show.
    settings.cur_level = 3;
    settings.dpi[2] = static_cast<std::uint16_t>(dpi);
    settings.colour[2] = 0x123456;
    ScriptedSeams script;
    const auto window = window_for(static_cast<std::uint16_t>(product), settings, script);

    QCOMPARE(window->zep_dpi_trackBar->value(), position);
    QCOMPARE(window->zep_dpi_btn_3->text(), shown);
    QVERIFY(window->zep_dpi_btn_3->isFlat());
    QCOMPARE(button_colour(window->zep_dpi_color_btn), QColor(0x12, 0x34, 0x56));
    // Presenting moves the slider (from its first position, 1) but writes nothing;
    // a value the slider cannot reach is not to be written by a click either.
    QVERIFY(sent_with_code(0x03).empty());
    // The flag is expected to be set only when presenting moved the slider off 1 to the very
    // position the mouse's DPI maps to. Rows that are clamped at an end, or left at 1, keep it
    // clear, so a click on the thumb has nothing to write.
    const bool reachable = zep_slider_position_of_dpi(dpi) == position;
    QCOMPARE(window->is_dpi_value_changed, reachable && position != 1);
}

// The same mouse must read the same after start-up and after Refresh, and a
// click on the thumb must not replace the mouse's value with the slider's end.
void PresentationTest::dpi_beyond_the_slider_after_start_and_refresh() {
    // A level-1 DPI of 65535 lies far past model 1's top position of 300, which stands for 20000.
    Settings settings = virtual_mouse::factory_settings();
    settings.cur_level = 1;
    settings.dpi[0] = 65535;
    ScriptedSeams script;
    const auto window = window_for(vanta_4k_cable, settings, script);

    // The first pass checks the state left by start-up. The Refresh click at its end makes the
    // second pass check the same state after a refresh, and the refresh that ends the second pass
    // is not checked further.
    for (const char* when : {"after start-up", "after Refresh"}) {
        QVERIFY2(window->zep_dpi_btn_1->text() == QStringLiteral("65535"), when);
        QCOMPARE(window->zep_dpi_trackBar->value(), window->zep_dpi_trackBar->maximum());
        virtual_mouse::clear_log();
        // A click on the thumb alone leaves its value where it is, and must send no DPI write even
        // though the slider reads its maximum.
        click_slider(window->zep_dpi_trackBar);
        QVERIFY2(sent_with_code(0x03).empty(), when);
        QCOMPARE(window->zep_dpi_btn_1->text(), QStringLiteral("65535"));
        QTest::mouseClick(window->refresh_btn, Qt::LeftButton);
    }
    // After two clicks and two refreshes, the mouse itself still holds 65535.
    QCOMPARE(virtual_mouse::settings(0).dpi[0], 65535);
    // A real move still writes what the slider shows.
    virtual_mouse::clear_log();
    // Position 299 is 99 coarse steps of 100 above 10000, that is 19900. A drag really moves the
    // thumb, so exactly one code 0x03 report goes out and the mouse stores that value.
    drag_slider(window->zep_dpi_trackBar, {299});
    QCOMPARE(sent_with_code(0x03).size(), std::size_t{1});
    QCOMPARE(virtual_mouse::settings(0).dpi[0], 19900);
}

// slot indexes settings.keys. Slots map to buttons out of name order (3 to button 6, 4 to button
// 5, 5 to button 4), and function values without a name show as "Unknown (n)".
void PresentationTest::assignment_texts_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");

    QTest::newRow("slot 3, value 28") << 3 << 28 << "zep_key_btn_6"
                                      << "Polling Rate-";
    QTest::newRow("slot 3, value 11") << 3 << 11 << "zep_key_btn_6"
                                      << "DPI Loop";
    QTest::newRow("slot 0, value 1") << 0 << 1 << "zep_key_btn_1"
                                     << "Left Key";
    QTest::newRow("slot 1, value 8") << 1 << 8 << "zep_key_btn_2"
                                     << "Disable";
    QTest::newRow("slot 2, value 12") << 2 << 12 << "zep_key_btn_3"
                                      << "Player";
    QTest::newRow("slot 4, value 23") << 4 << 23 << "zep_key_btn_5"
                                      << "Home Page";
    QTest::newRow("slot 5, value 27") << 5 << 27 << "zep_key_btn_4"
                                      << "Polling Rate+";
    QTest::newRow("slot 4, value 29") << 4 << 29 << "zep_key_btn_5"
                                      << "Polling Rate Loop";
    // Unknown values come from every side: 0 below the named ones, 24 and 26 between named ones,
    // 30 and 255 above them.
    QTest::newRow("value 0") << 2 << 0 << "zep_key_btn_3"
                             << "Unknown (0)";
    QTest::newRow("value 24") << 1 << 24 << "zep_key_btn_2"
                              << "Unknown (24)";
    QTest::newRow("value 26") << 4 << 26 << "zep_key_btn_5"
                              << "Unknown (26)";
    QTest::newRow("value 30") << 5 << 30 << "zep_key_btn_4"
                              << "Unknown (30)";
    QTest::newRow("value 255") << 3 << 255 << "zep_key_btn_6"
                               << "Unknown (255)";
}

void PresentationTest::assignment_texts() {
    QFETCH(int, slot);
    QFETCH(int, function);
    QFETCH(QString, button);
    QFETCH(QString, text);
    Settings settings = virtual_mouse::factory_settings();
    settings.keys[static_cast<std::size_t>(slot)].func = static_cast<std::uint8_t>(function);
    ScriptedSeams script;
    const auto window = window_for(vanta_4k_cable, settings, script);

    // The button is looked up by object name and then compared with zep_key_btns[slot], so that
    // array is ordered by slot, not by the buttons' numbers.
    QPushButton* shown = window->findChild<QPushButton*>(button);
    QVERIFY(shown);
    QCOMPARE(shown->text(), text);
    QCOMPARE(window->zep_key_btns[slot], shown);
}

// Named rates in these rows are: 1 at position 0 (1000 Hz), 2 at 1, 4 at 2, 8 at 3 (125 Hz), 32 at
// -1 and 64 at -2 (4000 Hz).
void PresentationTest::polling_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("label");

    QTest::newRow("model 1, 64") << int{vanta_4k_cable} << 64 << -2 << "4000 Hz";
    QTest::newRow("model 1, 32") << int{vanta_4k_cable} << 32 << -1 << "2000 Hz";
    QTest::newRow("model 1, 1") << int{vanta_4k_cable} << 1 << 0 << "1000 Hz";
    QTest::newRow("model 4, 8") << int{strata_4k_cable} << 8 << 3 << "125 Hz";
    QTest::newRow("model 0, 8") << int{zep_cable} << 8 << 3 << "125 Hz";
    QTest::newRow("model 0, 4") << int{zep_cable} << 4 << 2 << "250 Hz";
    QTest::newRow("model 2, 2") << int{vanta_core_cable} << 2 << 1 << "500 Hz";
    QTest::newRow("model 3, 1") << int{strata_core_cable} << 1 << 0 << "1000 Hz";
    // No position of their own: the end whose rate value is nearer.
    QTest::newRow("model 0, 0") << int{zep_cable} << 0 << 0 << "Unknown";
    QTest::newRow("model 0, 3") << int{zep_cable} << 3 << 0 << "Unknown";
    QTest::newRow("model 0, 16") << int{zep_cable} << 16 << 3 << "Unknown";
    QTest::newRow("model 0, 64") << int{zep_cable} << 64 << 3 << "Unknown";
    QTest::newRow("model 2, 32") << int{vanta_core_cable} << 32 << 3 << "Unknown";
    // Model 1's ends are -2 (value 64) and 3 (value 8). The values 0, 3 and 16 lie nearer 8, while
    // 48 is 16 from 64 but 40 from 8.
    QTest::newRow("model 1, 0") << int{vanta_4k_cable} << 0 << 3 << "Unknown";
    QTest::newRow("model 1, 3") << int{vanta_4k_cable} << 3 << 3 << "Unknown";
    QTest::newRow("model 1, 16") << int{vanta_4k_cable} << 16 << 3 << "Unknown";
    QTest::newRow("model 1, 48") << int{vanta_4k_cable} << 48 << -2 << "Unknown";
    QTest::newRow("model 4, 128") << int{strata_4k_cable} << 128 << -2 << "Unknown";
    QTest::newRow("model 4, 255") << int{strata_4k_cable} << 255 << -2 << "Unknown";
}

void PresentationTest::polling() {
    QFETCH(int, product);
    QFETCH(int, value);
    QFETCH(int, position);
    QFETCH(QString, label);
    Settings settings = virtual_mouse::factory_settings();
    settings.polling = static_cast<std::uint8_t>(value);
    ScriptedSeams script;
    const auto window = window_for(static_cast<std::uint16_t>(product), settings, script);

    // g_zep_polling holds the raw reported value, known or not, not the slider position.
    QCOMPARE(g_zep_polling, value);
    QCOMPARE(window->zep_polling_rate_trackBar->value(), position);
    QCOMPARE(window->zep_polling_rate_label->text(), label);
    // The label sizes itself to what it says now, not to its first "1000 Hz".
    QCOMPARE(window->zep_polling_rate_label->width(), window->zep_polling_rate_label->sizeHint().width());
    // The slider started at 0; any move sets the flag like a user's would.
    QCOMPARE(window->is_polling_value_changed, position != 0);
    // Moving the slider while presenting must not by itself send a code 0x02 polling write.
    QVERIFY(sent_with_code(0x02).empty());
}

// Presenting 64 moves the polling slider to -2 and sets the change flag, so a later click on the
// thumb writes that rate.
void PresentationTest::polling_moved_by_presentation_is_written_by_a_click() {
    Settings settings = virtual_mouse::factory_settings();
    settings.polling = 64;
    ScriptedSeams script;
    const auto window = window_for(vanta_4k_cable, settings, script);
    QVERIFY(window->is_polling_value_changed);

    click_slider(window->zep_polling_rate_trackBar);

    const auto writes = sent_with_code(0x02);
    QCOMPARE(writes.size(), std::size_t{1});
    // Byte 5 of the single report carries the raw value 64, the same value the mouse reported.
    QCOMPARE(writes.front()[5], 64);
    // The write clears the flag it acted on.
    QVERIFY(!window->is_polling_value_changed);
    QCOMPARE(window->zep_polling_rate_label->text(), QStringLiteral("4000 Hz"));
}

// Debounce values 0 to 4 are expected to show as the letters A to E, one per slider position.
void PresentationTest::debounce_letters_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("letter");
    const QStringList letters{"A", "B", "C", "D", "E"};
    for (int row = 0; row < letters.size(); ++row) QTest::addRow("row %d", row) << row << letters[row];
}

void PresentationTest::debounce_letters() {
    QFETCH(int, row);
    QFETCH(QString, letter);
    Settings settings = virtual_mouse::factory_settings();
    settings.debounce = static_cast<std::uint8_t>(row);
    ScriptedSeams script;
    const auto window = window_for(zep_cable, settings, script);

    QCOMPARE(window->zep_debounce_trackBar->value(), row);
    QCOMPARE(window->zep_debounce_label->text(), letter);
    // Position 0 is where the slider starts, so only rows that move it set the flag.
    QCOMPARE(window->is_debounce_value_changed, row != 0);
}

void PresentationTest::switches_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("lift_off");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("motion");
    QTest::addColumn<int>("led_state");
    QTest::addColumn<int>("led_effect");

    // The rows include values that no control names, such as lift-off 0 and effect 0, to show
    // which side each one falls on.
    QTest::newRow("model 1, all off, breath") << int{vanta_4k_cable} << 1 << 0 << 0 << 0 << 2;
    QTest::newRow("model 1, all on, static") << int{vanta_4k_cable} << 2 << 1 << 1 << 1 << 1;
    QTest::newRow("model 0, motion reported off") << int{zep_cable} << 1 << 1 << 0 << 1 << 2;
    QTest::newRow("model 3, odd lift-off and effect") << int{strata_core_cable} << 0 << 0 << 1 << 1 << 0;
    QTest::newRow("model 4, LED off, static") << int{strata_4k_cable} << 2 << 0 << 0 << 0 << 1;
}

void PresentationTest::switches() {
    QFETCH(int, product);
    QFETCH(int, lift_off);
    QFETCH(int, angle);
    QFETCH(int, motion);
    QFETCH(int, led_state);
    QFETCH(int, led_effect);
    const Settings settings = with_switches(lift_off, angle, motion, led_state, led_effect);
    ScriptedSeams script;
    const auto window = window_for(static_cast<std::uint16_t>(product), settings, script);

    // Lift-off 1 checks the low button; every other value, 0 and 2 included, checks high.
    QCOMPARE(window->zep_liftoff_low_radioButton->isChecked(), lift_off == 1);
    QCOMPARE(window->zep_liftoff_high_radioButton->isChecked(), lift_off != 1);

    QCOMPARE(window->zep_angle_checkBox->isChecked(), angle != 0);
    QCOMPARE(window->zep_angle_checkBox->text(),
             angle != 0 ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));

    // Only model 1 lets motion sync be changed. Elsewhere the box is disabled and shown on
    // whatever the mouse reports, and g_zep_motion follows what is shown.
    const bool adjustable = product == vanta_4k_cable;
    const bool motion_on = !adjustable || motion != 0;
    QCOMPARE(window->zep_motion_checkBox->isEnabled(), adjustable);
    QCOMPARE(window->zep_motion_checkBox->isChecked(), motion_on);
    QCOMPARE(window->zep_motion_checkBox->text(),
             motion_on ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
    QCOMPARE(g_zep_motion, motion_on ? 1 : 0);

    QCOMPARE(window->zep_led_state_checkBox->isChecked(), led_state != 0);
    QCOMPARE(window->zep_led_state_checkBox->text(),
             led_state != 0 ? QStringLiteral("On") : QStringLiteral("Off"));
    // While the LED is off, the effect buttons keep their checked effect but are disabled. Effect
    // 1 is static, and any other value, 0 included, is breath.
    QCOMPARE(window->zep_led_static_radioButton->isEnabled(), led_state != 0);
    QCOMPARE(window->zep_led_breath_radioButton->isEnabled(), led_state != 0);
    QCOMPARE(window->zep_led_static_radioButton->isChecked(), led_effect == 1);
    QCOMPARE(window->zep_led_breath_radioButton->isChecked(), led_effect != 1);
    QVERIFY(script.messages.isEmpty());
}

// Raw levels do not map one to one onto percentages (86 gives 80, 65 gives 50, 30 gives 23), while
// 0 and 100 stay at the ends.
void PresentationTest::battery_data() {
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("charging");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("text");

    QTest::newRow("80 per cent") << 86 << 0 << 80 << "80%";
    QTest::newRow("half, charging") << 65 << 1 << 50 << "50% charging";
    QTest::newRow("empty") << 0 << 0 << 0 << "0%";
    QTest::newRow("full, charging") << 100 << 1 << 100 << "100% charging";
    // A raw level above full charge is no level: the bar empty, no percentage.
    QTest::newRow("above full shows no level") << 200 << 0 << -1 << "";
    // 101 is the first raw value past full, and charging does not bring a level back.
    QTest::newRow("just above full, charging, shows no level") << 101 << 1 << -1 << "";
    // Any non-zero charging flag counts as charging.
    QTest::newRow("charging flag of 2") << 30 << 2 << 23 << "23% charging";
}

void PresentationTest::battery() {
    QFETCH(int, raw);
    QFETCH(int, charging);
    QFETCH(int, bar);
    QFETCH(QString, text);
    Settings settings = virtual_mouse::factory_settings();
    settings.battery_raw = static_cast<std::uint8_t>(raw);
    settings.charging = static_cast<std::uint8_t>(charging);
    ScriptedSeams script;
    const auto window = window_for(vanta_4k_cable, settings, script);

    // QProgressBar returns an empty text() while its value is below its minimum, so the -1 rows
    // also expect the empty string.
    QCOMPARE(window->zep_battery_progressBar->value(), bar);
    QVERIFY(window->zep_battery_progressBar->isTextVisible());
    QCOMPARE(window->zep_battery_progressBar->text(), text);
    QCOMPARE(window->zep_charging_label->isVisible(), charging != 0);
}

// The mouse is plugged by hand and the window built with make_window, because the fault hook has
// to be on the mouse before start-up reads it.
void PresentationTest::a_mouse_that_contradicts_every_write_does_not_hang_it() {
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    // tamper edits each answer before the window reads it. For code 0x07 it flips byte 5 between 0
    // and 1, so every angle state the window writes comes back as the other one.
    virtual_mouse::faults(id).tamper = [](std::uint8_t code, virtual_mouse::Report& answer) {
        if (code == 0x07) answer[5] = answer[5] == 0 ? 1 : 0;
    };
    ScriptedSeams script;
    const auto window = make_window(script);

    // Every angle write is answered with the other state, so each presentation
    // would set off another; the nesting stops after a bounded number.
    const std::size_t writes = sent_with_code(0x07).size();
    // More than one write shows that the contradiction did set off another write; at most 20 shows
    // that the chain ends.
    QVERIFY(writes > 1);
    QVERIFY(writes <= 20);
    // The window still finds the device and produces no message, so the endless disagreement is
    // not treated as a lost device.
    QVERIFY(window->device_found());
    QVERIFY(script.messages.isEmpty());
}

// QTEST_MAIN supplies main(), which creates the QApplication the widgets need and runs every slot.
// The moc include supplies the meta-object code for the Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(PresentationTest)
#include "test_presentation.moc"
