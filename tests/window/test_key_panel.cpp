// The button assignment panel driven as a user drives it: a click on an
// assignment button opens the function menu below it, a click on a menu item
// assigns that function; and what the mouse receives for each.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cstdint>

#include "window_fixture.h"

namespace {

// One slot of a key-map write as the mouse received it.
struct SlotWrite {
    // Function code of the slot, the first of its six bytes in the report.
    int func = 0;
    // Written as 1 for function codes up to 23 and as 2 above, by the same rule that
    // with_functions and the leaf table use.
    int kind = 0;
    // Built from two report bytes, high byte first; for example, bytes 0x01 and 0x02 give 0x0102.
    int param = 0;
    int param2 = 0;
    int last = 0;
};

// Splits a key-map report into six groups of six bytes, starting at byte 5, and returns them in
// slot order.
std::array<SlotWrite, 6> decode(const virtual_mouse::Report& report) {
    std::array<SlotWrite, 6> groups;
    for (std::size_t s = 0; s < 6; ++s) {
        // Group offset: slot 0 starts at byte 5 and slot 3 at 5 + 18 = 23, so slot 3's function is
        // byte 23 and its parameter is bytes 25 and 26.
        const std::size_t at = 5 + 6 * s;
        groups[s] = {report[at], report[at + 1], report[at + 2] << 8 | report[at + 3], report[at + 4],
                     report[at + 5]};
    }
    return groups;
}

using Functions = std::array<int, 6>;

// Turns a data-row list into six functions: values past the sixth are dropped, and missing slots
// stay 0.
Functions to_functions(const QList<int>& values) {
    Functions functions{};
    // The min keeps a short list from reading past its end.
    std::copy_n(values.begin(), std::min<qsizetype>(values.size(), 6), functions.begin());
    return functions;
}

// Starts from factory settings and sets each slot to the given function, with a kind derived from
// it and all parameters 0.
virtual_mouse::Settings with_functions(const Functions& functions) {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    for (std::size_t s = 0; s < 6; ++s) {
        const auto value = static_cast<std::uint8_t>(functions[s]);
        // Kind follows the function code: 11 gives kind 1, and 28 or 29 give kind 2.
        settings.keys[s] = {value, static_cast<std::uint8_t>(value <= 23 ? 1 : 2), 0, 0};
    }
    return settings;
}

}  // namespace

// Drives the button assignment panel with real mouse clicks and checks three things: the key-map
// writes (code 0x04) the virtual mouse received, the window's own map, and the button captions.
class KeyPanelTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private:
    // Looks up an assignment button by object name; it is null if the window has none by that
    // name.
    QPushButton* button(const QString& name) const { return window->findChild<QPushButton*>(name); }

    // Finds a menu leaf by object name among the window's assignment menu items. It returns null
    // when nothing matches, and click_item's QVERIFY catches that.
    QAction* leaf(const QString& name) const {
        for (QAction* item : window->zep_key_ToolStripMenuItems) {
            if (item->objectName() == name) return item;
        }
        return nullptr;
    }

    // Captions of every assignment button, in the order the window keeps them, so whole panels can
    // be compared before and after.
    QStringList captions() const {
        QStringList texts;
        for (const QPushButton* key : window->zep_key_btns) texts << key->text();
        return texts;
    }

    // Copies the window's in-memory key map, not what the mouse holds.
    Functions snapshot_functions() const {
        Functions functions{};
        for (std::size_t s = 0; s < 6; ++s) functions[s] = g_zep_keymap.func[s];
        return functions;
    }

    // Moves the window so that the menu opened from this button fits on the
    // screen below it, then clicks the button.
    void open_menu_from(QPushButton* key) {
        // Global position of the button's bottom-left corner, where the menu is expected to open.
        const QPoint corner = key->mapToGlobal(QPoint(0, key->height()));
        // Shifts the window so that corner lands at (40, 40) on the screen.
        window->move(window->pos() + QPoint(40, 40) - corner);
        // The move reaches the screen asynchronously, so the check is retried until the corner is
        // inside the top-left 100×100 square.
        QTRY_VERIFY(QRect(0, 0, 100, 100).contains(key->mapToGlobal(QPoint(0, key->height()))));
        QTest::mouseClick(key, Qt::LeftButton);
        // The menu opens from the click handler, so the test waits until it is shown.
        QTRY_VERIFY(window->zep_key_menu->isVisible());
    }

    // Clicks an item of the open menu; an item of a sub-menu is reached
    // through a click on its header.
    void click_item(QAction* item) {
        QVERIFY(item);
        QMenu* menu = window->zep_key_menu;
        QVERIFY(menu->isVisible());
        // A leaf that is not a direct entry of the top menu must sit in a sub-menu. The header
        // whose sub-menu contains it is searched for, and the last match wins.
        if (!menu->actions().contains(item)) {
            QAction* header = nullptr;
            for (QAction* top : menu->actions()) {
                if (top->menu() && top->menu()->actions().contains(item)) header = top;
            }
            QVERIFY(header);
            // Clicking the header's centre opens its sub-menu, which then receives the second
            // click.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(header).center());
            menu = header->menu();
            QTRY_VERIFY(menu->isVisible());
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        // Waiting on the top menu confirms that the whole menu chain closed after the choice.
        QTRY_VERIFY(!window->zep_key_menu->isVisible());
    }

    // Opens the menu from the named button and clicks the named leaf.
    void choose(const QString& button_name, const QString& leaf_name) {
        QPushButton* key = button(button_name);
        QVERIFY(key);
        open_menu_from(key);
        // A failed QVERIFY inside open_menu_from returns only from that helper, so the failure
        // state is checked here before any further clicks.
        if (QTest::currentTestFailed()) return;
        click_item(leaf(leaf_name));
    }

private slots:
    // Each test starts from a reset world and fresh scripted seams, so messages recorded by
    // earlier tests do not carry over.
    void init() {
        reset_world();
        script = ScriptedSeams{};
    }
    // Destroys the window after each test, so every test opens its own.
    void cleanup() { window.reset(); }

    // Maps each button to the key-map slot it edits. On six-button models, buttons 4, 5 and 6 edit
    // slots 5, 4 and 3. On models 3 and 4, buttons 5 and 6 still edit slots 4 and 3.
    void menu_opens_below_its_button_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("slot");
        QTest::newRow("row 1") << 1 << "zep_key_btn_1" << 0;
        QTest::newRow("row 2") << 1 << "zep_key_btn_2" << 1;
        QTest::newRow("row 3") << 1 << "zep_key_btn_3" << 2;
        QTest::newRow("row 4") << 1 << "zep_key_btn_4" << 5;
        QTest::newRow("row 5") << 1 << "zep_key_btn_5" << 4;
        QTest::newRow("row 6") << 1 << "zep_key_btn_6" << 3;
        QTest::newRow("five buttons, row 4") << 3 << "zep_key_btn_5" << 4;
        QTest::newRow("five buttons, row 5") << 4 << "zep_key_btn_6" << 3;
    }
    void menu_opens_below_its_button() {
        QFETCH(int, model);
        QFETCH(QString, button);
        QFETCH(int, slot);
        // The model column is turned into a product through cable_product.
        open_window(cable_product(model));
        QPushButton* key = this->button(button);
        QVERIFY(key && key->isVisible());

        open_menu_from(key);
        if (QTest::currentTestFailed()) return;

        // The window records which slot the open menu will edit.
        QCOMPARE(window->which_btn_clicked, slot);
        // The menu's top-left corner must sit exactly at the button's bottom-left corner.
        QCOMPARE(window->zep_key_menu->pos(), key->mapToGlobal(QPoint(0, key->height())));
        // Neither opening the menu nor closing it with Escape may send anything to the mouse.
        QVERIFY(attempted_requests().empty());
        QTest::keyClick(window->zep_key_menu, Qt::Key_Escape);
        QTRY_VERIFY(!window->zep_key_menu->isVisible());
        QVERIFY(attempted_requests().empty());
    }

    // Every leaf on the row-6 button (slot 3), whose mouse-side parameters
    // travel only with the polling-rate functions.
    void each_leaf_assigns_its_function_data() {
        // Rows come from key_menu_leaves; the kind column repeats the rule in with_functions.
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("kind");
        for (const MenuLeaf& row : key_menu_leaves) {
            QTest::newRow(row.text) << row.name << row.text << row.value << (row.value <= 23 ? 1 : 2);
        }
    }
    void each_leaf_assigns_its_function() {
        QFETCH(QString, leaf);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(int, kind);
        // Slot 3 starts as function 4 and slot 5 as function 29, which has kind 2.
        virtual_mouse::Settings settings = with_functions({1, 2, 3, 4, 5, 29});
        // Slot 3 gets a nonzero parameter and second parameter, to show which of them the write
        // keeps.
        settings.keys[3].param = 0x0102;
        settings.keys[3].param2 = 0x07;
        // Slot 5 carries a parameter that the write must leave untouched.
        settings.keys[5].param = 0x0304;
        open_window(vanta_4k_cable, settings);
        QStringList expected_captions = captions();
        expected_captions[3] = text;

        choose("zep_key_btn_6", leaf);
        if (QTest::currentTestFailed()) return;

        // A single leaf choice must produce exactly one key-map write.
        const auto sent = sent_with_code(0x04);
        QCOMPARE(sent.size(), std::size_t{1});
        const auto groups = decode(sent[0]);
        QCOMPARE(groups[3].func, value);
        QCOMPARE(groups[3].kind, kind);
        // Parameters go with the polling-rate functions only.
        QCOMPARE(groups[3].param, kind == 1 ? 0 : 0x0102);
        // The second parameter and the last byte are zeroed for every leaf, including kind-2
        // leaves.
        QCOMPARE(groups[3].param2, 0);
        QCOMPARE(groups[3].last, 0);
        // All slots other than 3 go out with their functions unchanged.
        const Functions others{1, 2, 3, value, 5, 29};
        for (std::size_t s = 0; s < 6; ++s) QCOMPARE(groups[s].func, others[s]);
        QCOMPARE(groups[5].kind, 2);
        QCOMPARE(groups[5].param, 0x0304);
        // The window's map, the mouse's stored settings and the caption all follow the new
        // function.
        QCOMPARE(g_zep_keymap.func[3], value);
        QCOMPARE(int{virtual_mouse::settings(mouse).keys[3].func}, value);
        QCOMPARE(button("zep_key_btn_6")->text(), text);
        // Only the row-6 caption may change.
        QCOMPARE(captions(), expected_captions);
        QVERIFY(script.messages.isEmpty());
    }

    // Choosing a sub-menu's header only opens the sub-menu.
    void sub_menu_headers_run_nothing_data() {
        // Each row names a top-level entry of the menu that carries a sub-menu.
        QTest::addColumn<QString>("header");
        QTest::newRow("DPI") << "DPI";
        QTest::newRow("Media") << "Media";
        QTest::newRow("Polling Rate") << "Polling Rate";
    }
    void sub_menu_headers_run_nothing() {
        QFETCH(QString, header);
        open_window(vanta_4k_cable);
        const QStringList shown = captions();
        // The menu is opened from button 3, which edits slot 2.
        open_menu_from(button("zep_key_btn_3"));
        if (QTest::currentTestFailed()) return;
        QMenu* menu = window->zep_key_menu;
        QAction* item = nullptr;
        for (QAction* top : menu->actions()) {
            if (top->text() == header) item = top;
        }
        QVERIFY(item && item->menu());

        // A click on the header opens its sub-menu, and trigger then fires the header's action
        // directly as well.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QTRY_VERIFY(item->menu()->isVisible());
        item->trigger();

        QVERIFY(attempted_requests().empty());
        QVERIFY(script.messages.isEmpty());
        QCOMPARE(captions(), shown);
        // Slot 2 keeps the function 3 it had before the menu opened.
        QCOMPARE(g_zep_keymap.func[2], 3);
    }

    // At least one of the six slots, hidden or not, keeps "Left Key".
    void left_key_rule_data() {
        // Columns: model, starting functions, button, leaf, whether the window refuses the choice,
        // and the functions expected afterwards.
        QTest::addColumn<int>("model");
        QTest::addColumn<QList<int>>("functions");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QList<int>>("result");
        const QString right = "Right_ToolStripMenuItem";
        // Slot 0 holds the only Left Key (1), so moving it to Right (2) is refused.
        QTest::newRow("only left to right") << 0 << QList<int>{1, 2, 3, 4, 5, 11} << "zep_key_btn_1" << right
                                            << true << QList<int>{1, 2, 3, 4, 5, 11};
        QTest::newRow("only left to a media key")
            << 1 << QList<int>{1, 2, 3, 4, 5, 11} << "zep_key_btn_1"
            << "Mute_ToolStripMenuItem" << true << QList<int>{1, 2, 3, 4, 5, 11};
        // Choosing Left for the only Left slot keeps the rule and is written.
        QTest::newRow("only left to left")
            << 0 << QList<int>{1, 2, 3, 4, 5, 11} << "zep_key_btn_1"
            << "Left_ToolStripMenuItem" << false << QList<int>{1, 2, 3, 4, 5, 11};
        // Slot 2 also holds Left, so slot 0 may change.
        QTest::newRow("second left elsewhere") << 0 << QList<int>{1, 2, 1, 4, 5, 11} << "zep_key_btn_1"
                                               << right << false << QList<int>{2, 2, 1, 4, 5, 11};
        // On model 3, slot 5 holds Left; the rule counts that slot too, so slot 0 may change.
        QTest::newRow("hidden slot 5 holds left") << 3 << QList<int>{1, 2, 3, 4, 5, 1} << "zep_key_btn_1"
                                                  << right << false << QList<int>{2, 2, 3, 4, 5, 1};
        // On model 4, slot 5 holds 11, so slot 0 still holds the only Left and the choice is
        // refused.
        QTest::newRow("hidden slot 5 without left") << 4 << QList<int>{1, 2, 3, 4, 5, 11} << "zep_key_btn_1"
                                                    << right << true << QList<int>{1, 2, 3, 4, 5, 11};
        // With no Left anywhere, any function other than Left is refused, while Left itself is
        // written.
        QTest::newRow("no left at all, another function")
            << 0 << QList<int>{2, 2, 3, 4, 5, 11} << "zep_key_btn_3"
            << "Home_ToolStripMenuItem" << true << QList<int>{2, 2, 3, 4, 5, 11};
        QTest::newRow("no left at all, left chosen")
            << 0 << QList<int>{2, 2, 3, 4, 5, 11} << "zep_key_btn_3"
            << "Left_ToolStripMenuItem" << false << QList<int>{2, 2, 1, 4, 5, 11};
    }
    void left_key_rule() {
        QFETCH(int, model);
        QFETCH(QList<int>, functions);
        QFETCH(QString, button);
        QFETCH(QString, leaf);
        QFETCH(bool, refused);
        QFETCH(QList<int>, result);
        open_window(cable_product(model), with_functions(to_functions(functions)));
        const QStringList shown = captions();

        choose(button, leaf);
        if (QTest::currentTestFailed()) return;

        // The map is checked before branching: a refused choice must leave it exactly as it
        // started.
        QCOMPARE(snapshot_functions(), to_functions(result));
        const auto sent = sent_with_code(0x04);
        if (refused) {
            // A refusal shows exactly one message and sends no request of any code.
            QCOMPARE(script.messages, QStringList{"At Least One Left Key"});
            QVERIFY(attempted_requests().empty());
            QCOMPARE(captions(), shown);
            return;
        }
        QVERIFY(script.messages.isEmpty());
        QCOMPARE(sent.size(), std::size_t{1});
        const auto groups = decode(sent[0]);
        // An accepted choice writes all six slots, each as the result row gives it.
        for (std::size_t s = 0; s < 6; ++s) QCOMPARE(groups[s].func, result[static_cast<qsizetype>(s)]);
    }

    // Button 5 edits slot 4. Giving slot 4 Left first makes the later change of slot 0 to Right
    // legal.
    void left_moved_to_another_button_first() {
        open_window(vanta_4k_cable, with_functions({1, 2, 3, 4, 5, 11}));

        choose("zep_key_btn_5", "Left_ToolStripMenuItem");
        if (QTest::currentTestFailed()) return;
        choose("zep_key_btn_1", "Right_ToolStripMenuItem");
        if (QTest::currentTestFailed()) return;

        QVERIFY(script.messages.isEmpty());
        const auto sent = sent_with_code(0x04);
        // Each choice sends its own write: the first still carries Left in slot 0, and the second
        // carries Right there.
        QCOMPARE(sent.size(), std::size_t{2});
        QCOMPARE(decode(sent[0])[4].func, 1);
        QCOMPARE(decode(sent[0])[0].func, 1);
        QCOMPARE(decode(sent[1])[4].func, 1);
        QCOMPARE(decode(sent[1])[0].func, 2);
        QCOMPARE(snapshot_functions(), (Functions{2, 2, 3, 4, 1, 11}));
        QCOMPARE(button("zep_key_btn_1")->text(), QStringLiteral("Right Key"));
        QCOMPARE(button("zep_key_btn_5")->text(), QStringLiteral("Left Key"));
    }

    // Choosing the function a slot already holds is not skipped: two identical writes go out.
    void same_function_is_written_again() {
        open_window(vanta_4k_cable, with_functions({1, 2, 3, 4, 5, 11}));

        choose("zep_key_btn_3", "Middle_ToolStripMenuItem");
        if (QTest::currentTestFailed()) return;
        choose("zep_key_btn_3", "Middle_ToolStripMenuItem");
        if (QTest::currentTestFailed()) return;

        const auto sent = sent_with_code(0x04);
        QCOMPARE(sent.size(), std::size_t{2});
        QCOMPARE(sent[0], sent[1]);
        QCOMPARE(decode(sent[1])[2].func, 3);
        QCOMPARE(button("zep_key_btn_3")->text(), QStringLiteral("Middle Key"));
    }

    // Escape sends nothing, and the choice made from button 2 afterwards edits slot 1, not the
    // slot 2 of the closed menu.
    void menu_closed_without_a_choice() {
        open_window(vanta_4k_cable, with_functions({1, 2, 3, 4, 5, 11}));
        open_menu_from(button("zep_key_btn_3"));
        if (QTest::currentTestFailed()) return;
        QTest::keyClick(window->zep_key_menu, Qt::Key_Escape);
        QTRY_VERIFY(!window->zep_key_menu->isVisible());
        QVERIFY(attempted_requests().empty());

        choose("zep_key_btn_2", "Mute_ToolStripMenuItem");
        if (QTest::currentTestFailed()) return;

        const auto sent = sent_with_code(0x04);
        QCOMPARE(sent.size(), std::size_t{1});
        // Mute is written as 17 in slot 1, while slot 2 keeps 3.
        QCOMPARE(decode(sent[0])[1].func, 17);
        QCOMPARE(decode(sent[0])[2].func, 3);
        QCOMPARE(snapshot_functions(), (Functions{1, 17, 3, 4, 5, 11}));
        QCOMPARE(button("zep_key_btn_2")->text(), QStringLiteral("Mute"));
        QCOMPARE(button("zep_key_btn_3")->text(), QStringLiteral("Middle Key"));
    }

    // The snapshot follows what the mouse answers to the write.
    void mouse_answers_another_function() {
        virtual_mouse::Settings settings = with_functions({1, 2, 3, 4, 5, 11});
        open_window(vanta_4k_cable, settings);
        // Rewrites byte 23, slot 3's function, in the mouse's answer to every key-map write,
        // making it 5.
        virtual_mouse::faults(mouse).tamper = [](std::uint8_t code, virtual_mouse::Report& answer) {
            if (code == 0x04) answer[5 + 6 * 3] = 5;
        };

        choose("zep_key_btn_6", "pollingRate_Sub_ToolStripMenuItem");
        if (QTest::currentTestFailed()) return;

        // The request still carried the chosen 28; only the map and the caption take the 5 from
        // the answer.
        QCOMPARE(decode(sent_with_code(0x04).at(0))[3].func, 28);
        QCOMPARE(g_zep_keymap.func[3], 5);
        QCOMPARE(button("zep_key_btn_6")->text(), QStringLiteral("Forward"));
        QVERIFY(script.messages.isEmpty());
    }

    // After a failed write the map is read back, whatever the mouse took of
    // the write; the captions stay as they were.
    void write_fails_data() {
        // Each row names a fault to inject and the slot-3 function the map holds after the
        // failure.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("held");
        // When the send itself fails, the read back returns slot 3's original function 4. In the
        // other rows the map holds the written 28.
        QTest::newRow("send fails") << "send" << 4;
        QTest::newRow("answer lost") << "fetch" << 28;
        QTest::newRow("mouse refuses") << "status" << 28;
        QTest::newRow("read back fails too") << "send twice" << 28;
    }
    void write_fails() {
        QFETCH(QString, fault);
        QFETCH(int, held);
        open_window(vanta_4k_cable, with_functions({1, 2, 3, 4, 5, 11}));
        const QStringList shown = captions();
        inject_fault(mouse, fault);

        choose("zep_key_btn_6", "pollingRate_Sub_ToolStripMenuItem");
        if (QTest::currentTestFailed()) return;

        // Every failure shows a single "Error" message.
        QCOMPARE(script.messages, QStringList{"Error"});
        const auto sent = attempted_requests();
        // Exactly two requests go out: the write, then a read of the map.
        QCOMPARE(sent.size(), std::size_t{2});
        // Byte 3 of a request carries its command code: 0x04 for the write and 0x84 for the read
        // back.
        QCOMPARE(int{sent[0][3]}, 0x04);
        QCOMPARE(decode(sent[0])[3].func, 28);
        QCOMPARE(int{sent[1][3]}, 0x84);
        QCOMPARE(g_zep_keymap.func[3], held);
        QCOMPARE(captions(), shown);
        // The row-6 caption keeps the text it had before the failed write.
        QCOMPARE(button("zep_key_btn_6")->text(), QStringLiteral("Backward"));
    }
};

// Creates the application and runs every private slot of KeyPanelTest as a test, with init and
// cleanup around each one.
QTEST_MAIN(KeyPanelTest)
#include "test_key_panel.moc"
