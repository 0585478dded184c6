// The DPI panel driven as a user drives it: clicks on the level buttons, drags
// and clicks on the slider, picks in the level list, the colour chooser; and
// what the mouse receives for each.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>
#include <array>
#include <cstdint>

#include "button_colour.h"
#include "track_bar.h"
#include "window_fixture.h"

namespace {

// A DPI write as the mouse received it.
struct DpiWrite {
    int cur_level = 0;
    int level_count = 0;
    std::array<int, 7> dpi{};
    std::array<std::uint32_t, 7> rgb{};  // 0xRRGGBB
};

// Splits one DPI report into its fields: byte 5 is the current level, byte 6 the level count, then
// seven 5-byte records from byte 7 with the DPI high byte first and then R, G, B. For example,
// level 2's DPI sits at bytes 12–13 and level 3's colour at bytes 19–21.
DpiWrite decode(const virtual_mouse::Report& report) {
    DpiWrite write;
    write.cur_level = report[5];
    write.level_count = report[6];
    for (std::size_t k = 0; k < 7; ++k) {
        // Record k starts at 7 + 5k, so the last record (k = 6) ends at byte 41.
        const std::size_t at = 7 + 5 * k;
        write.dpi[k] = report[at] << 8 | report[at + 1];
        write.rgb[k] =
            std::uint32_t{report[at + 2]} << 16 | std::uint32_t{report[at + 3]} << 8 | report[at + 4];
    }
    return write;
}

// Every report sent with code 0x03, decoded in the order it was sent, so the vector's size is the
// number of DPI writes.
std::vector<DpiWrite> dpi_writes() {
    std::vector<DpiWrite> writes;
    for (const auto& report : sent_with_code(0x03)) writes.push_back(decode(report));
    return writes;
}

// The DPI value a slider position stands for: steps of 50, then of 100.
int dpi_at(int position) {
    // Position 200 gives 10000. Position 201 gives (201 − 100) × 100 = 10100, and 290 gives 19000.
    // This is the inverse of the position formula checked in level_button.
    return position <= 200 ? position * 50 : (position - 100) * 100;
}

// Adds a full alpha byte so that a 0xRRGGBB value compares equal to the opaque colour the swatch
// button reports.
QColor opaque(std::uint32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | rgb));
}

}  // namespace

class DpiPanelTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private:
    // Levels are 1-based here, while the button list is 0-based.
    QPushButton* level_button(int level) const { return window->zep_dpi_btns[level - 1]; }

    QStringList level_texts() const {
        QStringList texts;
        for (const QPushButton* button : window->zep_dpi_btns) texts << button->text();
        return texts;
    }

    // Factory settings with the count and current level overwritten. Each of the seven levels gets
    // its own DPI and colour, so a write that disturbs any level shows up in verify_levels_kept.
    static virtual_mouse::Settings levels(int count, int current) {
        virtual_mouse::Settings settings = virtual_mouse::factory_settings();
        settings.level_count = static_cast<std::uint8_t>(count);
        settings.cur_level = static_cast<std::uint8_t>(current);
        settings.dpi = {400, 800, 1600, 3200, 6400, 12800, 19000};
        settings.colour = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x102030, 0x405060};
        return settings;
    }

    // The DPI record is read before it is written: either exchange may fail.
    static void read_or_write_fails() {
        // Each row holds the request codes expected to be attempted: 0x83 is the read and 0x03 the
        // write. Their number less one is passed to inject_fault_after, so a one-code row fails on
        // the read.
        QTest::addColumn<QList<int>>("attempted");
        QTest::newRow("the write fails") << QList<int>{0x83, 0x03};
        QTest::newRow("the read fails") << QList<int>{0x83};
    }

    // Everything but the current level, the count and the one changed level
    // goes back to the mouse as it was read.
    static void verify_levels_kept(const DpiWrite& write, const virtual_mouse::Settings& settings,
                                   int except) {
        for (std::size_t k = 0; k < 7; ++k) {
            // except is 1-based, so passing 0 checks all seven levels.
            if (static_cast<int>(k) + 1 == except) continue;
            QCOMPARE(write.dpi[k], int{settings.dpi[k]});
            QCOMPARE(write.rgb[k], settings.colour[k]);
        }
    }

private slots:
    void init() {
        // The world and the script are both fresh for each test function, so recorded messages and
        // scripted colours never leak from one test to the next.
        reset_world();
        script = ScriptedSeams{};
    }
    // Drops the window before the next init resets the world under it.
    void cleanup() { window.reset(); }

    void drag_writes_once_at_the_end() {
        virtual_mouse::Settings settings = levels(4, 1);
        open_window(zep_cable, settings);
        TrackBar* slider = window->zep_dpi_trackBar;
        // 8 is 400 DPI / 50, level 1's stored value.
        QCOMPARE(slider->value(), 8);

        struct Seen {
            int position;
            QString shown;
            std::size_t writes;
        };
        QList<Seen> seen;
        // Records, for every value change during the drag, what level 1's button shows and how
        // many writes have been sent so far.
        connect(slider, &QSlider::valueChanged, this, [&](int position) {
            seen.append({position, level_button(1)->text(), sent_with_code(0x03).size()});
        });
        QList<int> path;
        for (int position = 8; position <= 201; ++position) path << position;
        drag_slider(slider, path);

        // The start position 8 emits nothing, so positions 9 through 201 give 193 changes.
        QCOMPARE(seen.size(), 201 - 8);
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen[i].position, 9 + static_cast<int>(i));
            QCOMPARE(seen[i].shown, QString::number(dpi_at(seen[i].position)));
            // No write happens while the mouse is held; the button label follows the slider live.
            QCOMPARE(seen[i].writes, std::size_t{0});
        }
        const auto writes = dpi_writes();
        QCOMPARE(writes.size(), std::size_t{1});
        // dpi_at(201) = 10100 = 0x2774.
        QCOMPARE(sent_with_code(0x03)[0][7], 0x27);  // 10100 high byte first
        QCOMPARE(sent_with_code(0x03)[0][8], 0x74);
        QCOMPARE(writes[0].dpi[0], 10100);
        QCOMPARE(writes[0].cur_level, 1);
        QCOMPARE(writes[0].level_count, 4);
        verify_levels_kept(writes[0], settings, 1);
        QCOMPARE(level_button(1)->text(), QStringLiteral("10100"));
        QCOMPARE(g_zep_dpi_color.dpi[0], 10100);
        QCOMPARE(virtual_mouse::settings(mouse).dpi[0], 10100);
        // After the write the pending-change flag is cleared, so a later click on the slider has
        // nothing left to write.
        QVERIFY(!window->is_dpi_value_changed);
        QVERIFY(script.messages.isEmpty());
    }

    void ends_of_the_range_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("end_label");
        QTest::addColumn<int>("high_byte");
        QTest::addColumn<int>("low_byte");
        // Each path ends at the model's top position: 290 is 19000 (0x4A38), 300 is 20000 (0x4E20)
        // and 360 is 26000 (0x6590).
        QTest::newRow("model 0 top") << 0 << QList<int>{16, 100, 200, 250, 290} << 19000 << "19000" << 0x4A
                                     << 0x38;
        QTest::newRow("model 1 top") << 1 << QList<int>{16, 150, 250, 300} << 20000 << "20000" << 0x4E
                                     << 0x20;
        QTest::newRow("model 2 top") << 2 << QList<int>{16, 200, 300, 360} << 26000 << "26000" << 0x65
                                     << 0x90;
        QTest::newRow("model 3 top") << 3 << QList<int>{16, 200, 290} << 19000 << "19000" << 0x4A << 0x38;
        // Position 200 is the last 50-step value: 10000 = 0x2710. end_label is still the model 0
        // top.
        QTest::newRow("last fine step") << 0 << QList<int>{16, 100, 200} << 10000 << "19000" << 0x27 << 0x10;
        // The left end is labelled 50: the slider offers no position for 0 DPI.
        QTest::newRow("bottom") << 0 << QList<int>{16, 8, 1} << 50 << "19000" << 0x00 << 0x32;
    }
    void ends_of_the_range() {
        QFETCH(int, model);
        QFETCH(QList<int>, path);
        QFETCH(int, dpi);
        QFETCH(QString, end_label);
        QFETCH(int, high_byte);
        QFETCH(int, low_byte);
        // Level 2 (800 DPI) is current, so the slider starts at 16 and the write lands in the
        // second record.
        open_window(cable_product(model), levels(4, 2));
        QCOMPARE(window->zep_dpi_trackBar->value(), 16);
        QCOMPARE(window->zep_dpi_max_label->text(), end_label);

        drag_slider(window->zep_dpi_trackBar, path);

        // The slider accepts the last point of the path, so each model's range reaches that far.
        QCOMPARE(window->zep_dpi_trackBar->value(), path.last());
        const auto sent = sent_with_code(0x03);
        QCOMPARE(sent.size(), std::size_t{1});
        QCOMPARE(int{sent[0][12]}, high_byte);  // level 2 from byte 12
        QCOMPARE(int{sent[0][13]}, low_byte);
        QCOMPARE(decode(sent[0]).dpi[1], dpi);
        QCOMPARE(level_button(2)->text(), QString::number(dpi));
        QCOMPARE(g_zep_dpi_color.dpi[1], dpi);
    }

    // A click writes only when something moved the slider since the last
    // write: a drag, or a presentation.
    void click_on_the_slider_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("written");
        QTest::newRow("first presentation moved it") << 800 << "" << 1 << 800;
        // 10050 lands on position (10050 − 10000) / 100 + 200 = 200, which stands for 10000, so
        // the shown and written value is 10000.
        QTest::newRow("value off the grid, as shown") << 10050 << "" << 1 << 10000;
        QTest::newRow("presentation left it where it was") << 50 << "" << 0 << 0;
        // The drag has already written its change, so the click finds nothing pending.
        QTest::newRow("after a written drag") << 800 << "drag" << 0 << 0;
        QTest::newRow("after a level change") << 800 << "level 3" << 1 << 1600;
        // Level 1 (10050) sits where level 2 (10000) left the slider: the
        // button shows the stored value, and that is what is written.
        QTest::newRow("level change that left it in place") << 10000 << "level 1" << 1 << 10050;
    }
    void click_on_the_slider() {
        QFETCH(int, dpi);
        QFETCH(QString, before);
        QFETCH(int, writes);
        QFETCH(int, written);
        virtual_mouse::Settings settings = levels(4, 2);
        settings.dpi[0] = 10050;
        settings.dpi[1] = static_cast<std::uint16_t>(dpi);
        // A model 1 mouse whose first presentation writes nothing back, so
        // that it is presented once.
        open_window(vanta_4k_cable, settings);
        if (before == "drag") drag_slider(window->zep_dpi_trackBar, {16, 20});
        if (before == "level 3") QTest::mouseClick(level_button(3), Qt::LeftButton);
        if (before == "level 1") QTest::mouseClick(level_button(1), Qt::LeftButton);
        // Only the click's exchanges are counted; the labels are captured after any earlier write.
        virtual_mouse::clear_log();
        const QStringList shown = level_texts();

        click_slider(window->zep_dpi_trackBar);

        const auto sent = dpi_writes();
        QCOMPARE(static_cast<int>(sent.size()), writes);
        if (writes == 1) {
            // The level checked is whichever one the window holds as current after the steps
            // above: level 2, 3 or 1.
            const std::size_t level = static_cast<std::size_t>(g_zep_dpi_color.cur_level - 1);
            QCOMPARE(shown[static_cast<qsizetype>(level)], QString::number(written));
            QCOMPARE(sent[0].dpi[level], written);
            QCOMPARE(g_zep_dpi_color.dpi[level], written);
        }
        // A click never changes any button label.
        QCOMPARE(level_texts(), shown);
        QVERIFY(!window->is_dpi_value_changed);
    }

    void level_button_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<bool>("written");
        QTest::newRow("button 4 of 5") << 5 << 2 << 4 << true;
        QTest::newRow("the current level again") << 5 << 2 << 2 << true;
        QTest::newRow("last of 7") << 7 << 1 << 7 << true;
        QTest::newRow("first of 1") << 1 << 1 << 1 << true;
        // Button 5 is disabled when there are only 3 levels, so the click reaches no handler: no
        // write, and level 1 stays current.
        QTest::newRow("disabled level") << 3 << 1 << 5 << false;
    }
    void level_button() {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(int, clicked);
        QFETCH(bool, written);
        const virtual_mouse::Settings settings = levels(count, current);
        open_window(zep_cable, settings);

        QTest::mouseClick(level_button(clicked), Qt::LeftButton);

        // The level expected to be current afterwards.
        const int now = written ? clicked : current;
        const auto writes = dpi_writes();
        // Clicking the level that is already current still writes.
        QCOMPARE(writes.size(), std::size_t{written ? 1u : 0u});
        if (written) {
            QCOMPARE(writes[0].cur_level, clicked);
            QCOMPARE(writes[0].level_count, count);
            // A level change touches no DPI or colour.
            verify_levels_kept(writes[0], settings, 0);
            QCOMPARE(int{virtual_mouse::settings(mouse).cur_level}, clicked);
        }
        QCOMPARE(g_zep_dpi_color.cur_level, now);
        for (int level = 1; level <= 7; ++level) {
            // The flat button marks the current level; only buttons up to the count are enabled.
            QCOMPARE(level_button(level)->isFlat(), level == now);
            QCOMPARE(level_button(level)->isEnabled(), level <= count);
        }
        const std::uint16_t dpi = settings.dpi[static_cast<std::size_t>(now - 1)];
        // For example, level 4's 3200 gives 64, and level 6's 12800 gives (2800 / 100) + 200 =
        // 228.
        QCOMPARE(window->zep_dpi_trackBar->value(), dpi <= 10000 ? dpi / 50 : (dpi - 10000) / 100 + 200);
        QCOMPARE(button_colour(window->zep_dpi_color_btn),
                 opaque(settings.colour[static_cast<std::size_t>(now - 1)]));
        QVERIFY(script.messages.isEmpty());
    }

    void level_count_from_the_list_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<int>("new_count");
        QTest::addColumn<int>("new_current");
        // When the current level lies beyond the new count it becomes the new last level (5 at 5 →
        // 3 at 3). Otherwise it is kept (2 at 1 → 6 at 1).
        QTest::newRow("5 at 5, pick 3") << 5 << 5 << "3" << 3 << 3;
        QTest::newRow("2 at 1, pick 6") << 2 << 1 << "6" << 6 << 1;
        QTest::newRow("7 at 7, pick 1") << 7 << 7 << "1" << 1 << 1;
        // Picking the count already shown still writes once.
        QTest::newRow("4 at 4, pick 4") << 4 << 4 << "4" << 4 << 4;
        QTest::newRow("1 at 1, pick 7") << 1 << 1 << "7" << 7 << 1;
    }
    void level_count_from_the_list() {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(QString, picked);
        QFETCH(int, new_count);
        QFETCH(int, new_current);
        const virtual_mouse::Settings settings = levels(count, current);
        open_window(zep_cable, settings);
        QComboBox* combo = window->zep_dpi_level_combo;
        QCOMPARE(combo->currentText(), QString::number(count));

        pick_from_list(combo, picked);

        const auto writes = dpi_writes();
        QCOMPARE(writes.size(), std::size_t{1});
        QCOMPARE(writes[0].level_count, new_count);
        QCOMPARE(writes[0].cur_level, new_current);
        verify_levels_kept(writes[0], settings, 0);
        QCOMPARE(g_zep_dpi_color.level_count, new_count);
        QCOMPARE(g_zep_dpi_color.cur_level, new_current);
        QCOMPARE(combo->currentText(), picked);
        for (int level = 1; level <= 7; ++level) {
            QCOMPARE(level_button(level)->isEnabled(), level <= new_count);
            QCOMPARE(level_button(level)->isFlat(), level == new_current);
        }
        QVERIFY(script.messages.isEmpty());
    }

    void typing_a_count_runs_nothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then");
        QTest::newRow("a count") << "2"
                                 << "";
        QTest::newRow("a count and Enter") << "2"
                                           << "enter";
        QTest::newRow("a count, then elsewhere") << "2"
                                                 << "leave";
        // "9" is outside the list's 1–7, and Enter commits nothing either.
        QTest::newRow("no count and Enter") << "9"
                                            << "enter";
    }
    void typing_a_count_runs_nothing() {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        open_window(zep_cable, levels(5, 4));
        QComboBox* combo = window->zep_dpi_level_combo;
        QLineEdit* field = combo->lineEdit();
        QVERIFY(field);
        // The window must be active, and the field focused, before key clicks reach the line edit.
        window->activateWindow();
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());

        field->selectAll();
        QTest::keyClicks(field, typed);
        if (then == "enter") QTest::keyClick(field, Qt::Key_Return);
        if (then == "leave") {
            // No colour is scripted, so the chooser this click opens is cancelled and writes
            // nothing. Only the loss of focus is under test.
            QTest::mouseClick(window->zep_dpi_color_btn, Qt::LeftButton);
            window->zep_dpi_color_btn->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(!field->hasFocus());
        }

        // attempted_requests is empty, so not even a read was tried.
        QVERIFY(attempted_requests().empty());
        QCOMPARE(g_zep_dpi_color.level_count, 5);
        QCOMPARE(g_zep_dpi_color.cur_level, 4);
        for (int level = 1; level <= 7; ++level) QCOMPARE(level_button(level)->isEnabled(), level <= 5);
        QVERIFY(script.messages.isEmpty());
    }

    // Stepping through the list with the wheel commits like a pick, and steps
    // on from the count the mouse reported, not from the list's start.
    void wheel_steps_from_the_presented_count() {
        open_window(zep_cable, levels(5, 4));
        QComboBox* combo = window->zep_dpi_level_combo;
        const QPoint centre = combo->rect().center();
        // One notch of −120 moves the list down one entry, from the presented 5 to 6.
        QWheelEvent notch_down(centre, combo->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);

        QApplication::sendEvent(combo, &notch_down);

        const auto writes = dpi_writes();
        QCOMPARE(writes.size(), std::size_t{1});
        QCOMPARE(writes[0].level_count, 6);
        // The current level 4 is within the new count, so it is kept.
        QCOMPARE(writes[0].cur_level, 4);
        QCOMPARE(combo->currentText(), QString("6"));
    }

    void colour_chosen() {
        const virtual_mouse::Settings settings = levels(4, 3);
        open_window(zep_cable, settings);
        const QColor chosen(0x12, 0x34, 0x56);
        script.colours = {chosen};

        QTest::mouseClick(window->zep_dpi_color_btn, Qt::LeftButton);

        // The chooser opens on black, not on level 3's 0x778899.
        QCOMPARE(script.chooser_start_colours, QList<QColor>{QColor(Qt::black)});
        const auto sent = sent_with_code(0x03);
        QCOMPARE(sent.size(), std::size_t{1});
        QCOMPARE(int{sent[0][19]}, 0x12);  // level 3's colour from byte 19
        QCOMPARE(int{sent[0][20]}, 0x34);
        QCOMPARE(int{sent[0][21]}, 0x56);
        const DpiWrite write = decode(sent[0]);
        QCOMPARE(write.cur_level, 3);
        verify_levels_kept(write, settings, 3);
        QCOMPARE(write.dpi[2], 1600);
        // The window stores the colour with a full alpha byte, while the mouse gets only 0x123456.
        QCOMPARE(static_cast<std::uint32_t>(g_zep_dpi_color.color[2]), 0xFF123456u);
        QCOMPARE(button_colour(window->zep_dpi_color_btn), chosen);
        QCOMPARE(virtual_mouse::settings(mouse).colour[2], 0x123456u);
        QVERIFY(script.messages.isEmpty());
    }

    void colour_chooser_cancelled() {
        open_window(zep_cable, levels(4, 3));
        const QColor swatch = button_colour(window->zep_dpi_color_btn);
        const struct_zep_dpi_color before = g_zep_dpi_color;
        // A scripted cancel.
        script.colours = {std::nullopt};

        QTest::mouseClick(window->zep_dpi_color_btn, Qt::LeftButton);

        QCOMPARE(script.chooser_start_colours.size(), 1);
        QVERIFY(attempted_requests().empty());
        QCOMPARE(button_colour(window->zep_dpi_color_btn), swatch);
        QCOMPARE(swatch, opaque(0x778899));
        // Cancelling changes no colour in the window's state.
        QVERIFY(g_zep_dpi_color.color == before.color);
        QVERIFY(script.messages.isEmpty());
    }

    // The chooser opens on its own last colour, not on the level's.
    void colour_chooser_keeps_its_last_colour() {
        open_window(zep_cable, levels(4, 2));
        const QColor first(200, 10, 10);
        const QColor second(10, 200, 10);
        // The script is consumed in click order: choose first, cancel, choose second, cancel.
        script.colours = {first, std::nullopt, second, std::nullopt};

        // Level 2 gets first.
        QTest::mouseClick(window->zep_dpi_color_btn, Qt::LeftButton);
        QTest::mouseClick(level_button(3), Qt::LeftButton);
        // Switching level shows that level's stored colour on the swatch, but the chooser keeps
        // the colour it last returned.
        QCOMPARE(button_colour(window->zep_dpi_color_btn), opaque(0x778899));
        QTest::mouseClick(window->zep_dpi_color_btn, Qt::LeftButton);
        // This second chooser opening still starts on first, because the cancel before it changed
        // nothing. This time second is chosen for level 3.
        QTest::mouseClick(window->zep_dpi_color_btn, Qt::LeftButton);
        QTest::mouseClick(window->zep_dpi_color_btn, Qt::LeftButton);

        // Each start is the colour the previous opening returned; a cancel does not change it.
        const QList<QColor> starts{QColor(Qt::black), first, first, second};
        QCOMPARE(script.chooser_start_colours, starts);
        QCOMPARE(static_cast<std::uint32_t>(g_zep_dpi_color.color[1]), first.rgba());
        QCOMPARE(static_cast<std::uint32_t>(g_zep_dpi_color.color[2]), second.rgba());
        QCOMPARE(button_colour(window->zep_dpi_color_btn), second);
    }

    // Any failed exchange counts as a failed write: the read before the
    // write as well as the write.
    void level_button_write_fails_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QList<int>>("attempted");
        QTest::newRow("send fails") << "send" << QList<int>{0x83, 0x03};
        QTest::newRow("fetch fails") << "fetch" << QList<int>{0x83, 0x03};
        QTest::newRow("mouse refuses") << "status" << QList<int>{0x83, 0x03};
        QTest::newRow("read's send fails") << "send" << QList<int>{0x83};
        QTest::newRow("read's fetch fails") << "fetch" << QList<int>{0x83};
        QTest::newRow("mouse refuses the read") << "status" << QList<int>{0x83};
    }
    void level_button_write_fails() {
        QFETCH(QString, fault);
        QFETCH(QList<int>, attempted);
        const virtual_mouse::Settings settings = levels(5, 1);
        open_window(zep_cable, settings);
        // The row's list length less one places the fault on the last listed request.
        inject_fault_after(mouse, fault, static_cast<int>(attempted.size()) - 1);

        QTest::mouseClick(level_button(4), Qt::LeftButton);

        // Any one of the three faults, on the read or on the write, gives the same single message.
        QCOMPARE(script.messages, QStringList{"DPI btn Error"});
        // The window's state moves to level 4 even though the mouse was not updated.
        QCOMPARE(g_zep_dpi_color.cur_level, 4);
        // Presented all the same: the new level is the flat one and the
        // slider shows its value.
        QVERIFY(level_button(4)->isFlat());
        QVERIFY(!level_button(1)->isFlat());
        // 3200 is level 4's DPI.
        QCOMPARE(window->zep_dpi_trackBar->value(), 3200 / 50);
        QCOMPARE(button_colour(window->zep_dpi_color_btn), opaque(0xAABBCC));
        // Nothing is read back after the failure, and a failed read writes nothing.
        QCOMPARE(codes_of(attempted_requests()), attempted);
        // When the read failed no write was attempted, so the mouse still reports level 1.
        if (attempted.size() == 1) QCOMPARE(virtual_mouse::settings(mouse).cur_level, std::uint8_t{1});
    }

    // The read before the write fails, or the write itself.
    void drag_write_fails_data() { read_or_write_fails(); }
    void drag_write_fails() {
        QFETCH(QList<int>, attempted);
        open_window(zep_cable, levels(4, 2));
        inject_fault_after(mouse, "send", static_cast<int>(attempted.size()) - 1);

        // Position 60 is 3000 DPI, stored for level 2.
        drag_slider(window->zep_dpi_trackBar, {16, 40, 60});

        QCOMPARE(script.messages, QStringList{"DPI Trackbar Error"});
        // The window keeps the dragged value while the mouse keeps its 800.
        QCOMPARE(g_zep_dpi_color.dpi[1], 3000);
        QCOMPARE(level_button(2)->text(), QStringLiteral("3000"));
        QCOMPARE(virtual_mouse::settings(mouse).dpi[1], 800);
        QCOMPARE(codes_of(attempted_requests()), attempted);
        // The failed write still used up the change: a click writes nothing.
        virtual_mouse::clear_log();
        click_slider(window->zep_dpi_trackBar);
        QVERIFY(attempted_requests().empty());
    }

    void level_count_write_fails_data() { read_or_write_fails(); }
    void level_count_write_fails() {
        QFETCH(QList<int>, attempted);
        // All five levels with the fifth current, so picking 3 moves the current level to 3.
        open_window(zep_cable, levels(5, 5));
        inject_fault_after(mouse, "send", static_cast<int>(attempted.size()) - 1);

        pick_from_list(window->zep_dpi_level_combo, "3");

        QCOMPARE(script.messages, QStringList{"DPI Level Error"});
        // The window's state takes the new count and current level even though the write failed.
        QCOMPARE(g_zep_dpi_color.level_count, 3);
        QCOMPARE(g_zep_dpi_color.cur_level, 3);
        QCOMPARE(virtual_mouse::settings(mouse).level_count, std::uint8_t{5});
        QCOMPARE(codes_of(attempted_requests()), attempted);
        // Not presented again: the buttons still show five levels, the fifth current.
        for (int level = 1; level <= 7; ++level) {
            QCOMPARE(level_button(level)->isEnabled(), level <= 5);
            QCOMPARE(level_button(level)->isFlat(), level == 5);
        }
    }

    void colour_write_fails_data() { read_or_write_fails(); }
    void colour_write_fails() {
        QFETCH(QList<int>, attempted);
        // Level 1 is current, so the chosen colour goes to the first record.
        open_window(zep_cable, levels(4, 1));
        inject_fault_after(mouse, "send", static_cast<int>(attempted.size()) - 1);
        const QColor chosen(0xFE, 0x01, 0x80);
        script.colours = {chosen};

        QTest::mouseClick(window->zep_dpi_color_btn, Qt::LeftButton);

        QCOMPARE(script.messages, QStringList{"DPI Color Error"});
        // The swatch and the window's state keep the chosen colour; the mouse keeps 0x112233.
        QCOMPARE(button_colour(window->zep_dpi_color_btn), chosen);
        QCOMPARE(static_cast<std::uint32_t>(g_zep_dpi_color.color[0]), chosen.rgba());
        QCOMPARE(virtual_mouse::settings(mouse).colour[0], 0x112233u);
        QCOMPARE(codes_of(attempted_requests()), attempted);
    }

    // A mouse that reports a current level no button stands for: the slider
    // and the colour button have no level to change, and nothing breaks.
    void no_current_level_data() {
        QTest::addColumn<int>("current");
        QTest::newRow("level 0") << 0;
        QTest::newRow("level 8") << 8;
    }
    void no_current_level() {
        QFETCH(int, current);
        // Level 0 or 8 is outside the seven buttons, so neither the slider nor the colour button
        // has a level to act on.
        open_window(zep_cable, levels(4, current));
        const QStringList shown = level_texts();
        script.colours = {QColor(Qt::red)};

        // The drag starts from wherever the slider was presented, so its first point emits
        // nothing.
        drag_slider(window->zep_dpi_trackBar, {window->zep_dpi_trackBar->value(), 50, 120});
        QTest::mouseClick(window->zep_dpi_color_btn, Qt::LeftButton);

        QCOMPARE(level_texts(), shown);
        QVERIFY(!window->is_dpi_value_changed);
        // The chooser is never even opened.
        QVERIFY(script.chooser_start_colours.isEmpty());
        QVERIFY(attempted_requests().empty());
        QVERIFY(script.messages.isEmpty());

        // A level button gives it a current level again.
        QTest::mouseClick(level_button(2), Qt::LeftButton);
        const auto writes = dpi_writes();
        QCOMPARE(writes.size(), std::size_t{1});
        QCOMPARE(writes[0].cur_level, 2);
        QVERIFY(level_button(2)->isFlat());
        // 16 is level 2's 800 DPI / 50.
        QCOMPARE(window->zep_dpi_trackBar->value(), 16);
    }
};

QTEST_MAIN(DpiPanelTest)
#include "test_dpi_panel.moc"
