// Start-up, the first load, Refresh and the teardown, as the mouse sees them.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <mutex>
#include <thread>
#include <vector>

#include "track_bar.h"
#include "window_fixture.h"

namespace {

using virtual_mouse::Report;
using virtual_mouse::Settings;

// The nine reads and the debounce write of a load, in order.
const QList<int> load_codes{0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x91, 0x88, 0x8F, 0x05};

// Every test that needs a mouse in its default state builds it from here, and then changes single
// fields as a row asks, as the debounce and early-load tests do.
Settings factory() {
    return virtual_mouse::factory_settings();
}

// The threads the exchanges waited on, in order.
std::mutex pausing_threads_lock;
// Filled by note_pausing_thread and cleared by the thread test before each phase. The mutex is
// needed because the start-up load pauses on a thread other than the test's, and each pause
// appends here.
std::vector<std::thread::id> pausing_threads;

// Handed to zep_set_pause, which calls it once per pause. The int it gets is ignored; only the
// calling thread is recorded, so one load of ten exchanges leaves ten entries.
void note_pausing_thread(int) {
    const std::lock_guard<std::mutex> hold(pausing_threads_lock);
    pausing_threads.push_back(std::this_thread::get_id());
}

}  // namespace

// init() resets the fake world before each test, so every test plugs its own mouse. Message boxes
// go into the ScriptedSeams lists (messages, details, icons, unfolded) instead of onto the screen,
// where the tests read them.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // Tests close and destroy windows, as the teardown test does; without this the first closed
    // window could end the application in the middle of the run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Nothing plugged, logs and counters cleared, so that counts such as exits and sent requests
    // start at zero in each test.
    void init() { reset_world(); }

    void lists_follow_the_window_order();
    void each_leaf_runs_the_assignment_once();

    void first_load_and_its_write_backs_data();
    void first_load_and_its_write_backs();

    void debounce_is_limited_and_written_back_data();
    void debounce_is_limited_and_written_back();

    void failed_read_loads_again_before_presenting();
    void mouse_that_never_answers_is_not_presented_data();
    void mouse_that_never_answers_is_not_presented();

    void no_mouse_says_so_and_shows_nothing_data();
    void no_mouse_says_so_and_shows_nothing();

    void refresh_reloads_the_same_mouse();
    void refresh_without_mouse_waits_for_one();
    void refresh_to_a_refused_mouse_explains_and_waits();
    void refresh_presents_another_model();

    void teardown_closes_the_device_link_once();

    void start_up_reads_the_mouse_off_the_window_thread();
    void a_load_started_earlier_is_the_first_load();
    void a_load_started_earlier_without_mouse_says_so();
};

// The window's lists must index its buttons in this order. The key list is not in button-number
// order: index 3 is button 6 and index 5 is button 4, so code walking zep_key_btns by index
// reaches those buttons in this order.
void StartupTest::lists_follow_the_window_order() {
    ScriptedSeams script;
    const auto window = window_for(vanta_4k_cable, factory(), script);

    const QList<QPushButton*> dpi{window->zep_dpi_btn_1, window->zep_dpi_btn_2, window->zep_dpi_btn_3,
                                  window->zep_dpi_btn_4, window->zep_dpi_btn_5, window->zep_dpi_btn_6,
                                  window->zep_dpi_btn_7};
    QCOMPARE(window->zep_dpi_btns, dpi);
    const QList<QPushButton*> keys{window->zep_key_btn_1, window->zep_key_btn_2, window->zep_key_btn_3,
                                   window->zep_key_btn_6, window->zep_key_btn_5, window->zep_key_btn_4};
    QCOMPARE(window->zep_key_btns, keys);

    QStringList leaves;
    for (const QAction* leaf : window->zep_key_ToolStripMenuItems) leaves << leaf->text();
    QStringList expected;
    for (const MenuLeaf& leaf : key_menu_leaves) expected << leaf.text;
    QCOMPARE(leaves, expected);
    QVERIFY(window->device_found());
}

// Triggering every menu leaf once, with slot 1 chosen, must send exactly one 0x04 write per leaf
// and store that leaf's function number in the mouse's keys[1].
void StartupTest::each_leaf_runs_the_assignment_once() {
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    ScriptedSeams script;
    const auto window = make_window(script);
    // Clears the load's requests, so that only the assignment writes are counted below.
    virtual_mouse::clear_log();

    // Slot 1 can take every function: slot 0 keeps "Left Key".
    window->which_btn_clicked = 1;
    QList<int> assigned;
    for (QAction* leaf : window->zep_key_ToolStripMenuItems) {
        leaf->trigger();
        assigned << virtual_mouse::settings(id).keys[1].func;
    }

    // 26 leaves give 26 writes: the 23 values 1 to 23, then 27, 28 and 29. The values 24 to 26 are
    // not assigned by any leaf.
    QCOMPARE(sent_with_code(0x04).size(), std::size_t{26});
    QList<int> expected;
    for (int value = 1; value <= 23; ++value) expected << value;
    expected << 27 << 28 << 29;
    QCOMPARE(assigned, expected);
    QVERIFY(script.messages.isEmpty());
}

// Each row sets the mouse's switches through with_switches and lists the writes expected after the
// ten load requests, as hex bytes. The LED write carries state then effect: state 0 with effect 2
// gives "08 00 02 00 00 00". In these rows "11 01" is written for every product except
// vanta_4k_cable, whatever motion the mouse reported. For vanta_4k_cable it is written only when
// motion is 1.
void StartupTest::first_load_and_its_write_backs_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("lift_off");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("motion");
    QTest::addColumn<int>("led_state");
    QTest::addColumn<int>("led_effect");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("model 1 as laid out: nothing written")
        << int{vanta_4k_cable} << 1 << 0 << 0 << 1 << 2 << QStringList{};
    QTest::newRow("high lift-off") << int{vanta_4k_cable} << 2 << 0 << 0 << 1 << 2 << QStringList{"06 02"};
    QTest::newRow("angle snapping on")
        << int{vanta_4k_cable} << 1 << 1 << 0 << 1 << 2 << QStringList{"07 01"};
    QTest::newRow("LED off") << int{vanta_4k_cable} << 1 << 0 << 0 << 0 << 2
                             << QStringList{"08 00 02 00 00 00"};
    QTest::newRow("static effect") << int{vanta_4k_cable} << 1 << 0 << 0 << 1 << 1
                                   << QStringList{"08 01 01 00 00 00"};
    QTest::newRow("model 1 motion on")
        << int{vanta_4k_cable} << 1 << 0 << 1 << 1 << 2 << QStringList{"11 01"};
    QTest::newRow("model 0 motion forced on")
        << int{zep_cable} << 1 << 0 << 0 << 1 << 2 << QStringList{"11 01"};
    QTest::newRow("model 0 receiver, motion already on")
        << 0x0021 << 1 << 0 << 1 << 1 << 2 << QStringList{"11 01"};
    QTest::newRow("model 2 receiver") << 0x6103 << 1 << 0 << 0 << 1 << 2 << QStringList{"11 01"};
    QTest::newRow("model 3 cable") << int{strata_core_cable} << 1 << 0 << 0 << 1 << 2 << QStringList{"11 01"};
    QTest::newRow("model 4 receiver") << 0x6207 << 1 << 0 << 0 << 1 << 2 << QStringList{"11 01"};
    // Each nested presentation sets off the next step's handler before the
    // outer one goes on; the disabled effect buttons still run theirs.
    QTest::newRow("model 4, everything differs")
        << int{strata_4k_cable} << 2 << 1 << 0 << 0 << 1
        << QStringList{"06 02", "07 01", "11 01", "08 00 01 00 00 00", "08 00 01 00 00 00"};
}

// The first ten requests must be exactly the load, in order. Only after that may the presentation
// write anything back, and it must not show a box or make a protocol error.
void StartupTest::first_load_and_its_write_backs() {
    QFETCH(int, product);
    QFETCH(int, lift_off);
    QFETCH(int, angle);
    QFETCH(int, motion);
    QFETCH(int, led_state);
    QFETCH(int, led_effect);
    QFETCH(QStringList, written);
    const Settings settings = with_switches(lift_off, angle, motion, led_state, led_effect);
    ScriptedSeams script;
    const auto window = window_for(static_cast<std::uint16_t>(product), settings, script);

    const std::vector<Report> requests = virtual_mouse::sent();
    QVERIFY(requests.size() >= static_cast<std::size_t>(load_codes.size()));
    // Safe only because the size check above holds: the first ten requests are taken as the load.
    const std::vector<Report> load(requests.begin(), requests.begin() + load_codes.size());
    QCOMPARE(codes_of(load), load_codes);
    // The requests after the ten of the load are compared with the row's list. An empty list means
    // presenting the mouse as it is sets off no write.
    QCOMPARE(described(requests, static_cast<std::size_t>(load_codes.size())), written);
    QVERIFY(script.messages.isEmpty());
    QVERIFY(virtual_mouse::protocol_errors().empty());
    // One pause is recorded per exchange, so this count must match every request sent: load and
    // write-backs alike.
    QCOMPARE(recorded_pauses(), static_cast<int>(requests.size()));
    QVERIFY(window->device_found());
}

// The mouse reports a debounce value and the window keeps at most 4. Rows 7, 255 and 4 all give
// the same write "05 04 19 0A 14" and the label "E". Values 2 and 0 keep their own bytes and the
// labels "C" and "A".
void StartupTest::debounce_is_limited_and_written_back_data() {
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("label");

    QTest::newRow("7 is limited to 4") << 7 << 4 << "05 04 19 0A 14"
                                       << "E";
    QTest::newRow("255 is limited to 4") << 255 << 4 << "05 04 19 0A 14"
                                         << "E";
    QTest::newRow("4 is kept") << 4 << 4 << "05 04 19 0A 14"
                               << "E";
    QTest::newRow("2 is written back unchanged") << 2 << 2 << "05 02 00 08 08"
                                                 << "C";
    QTest::newRow("0 is written back unchanged") << 0 << 0 << "05 00 01 0C 06"
                                                 << "A";
}

// The 0x05 write is the last request of every load. This checks that it carries the limited value
// and that the global, the track bar and its label all agree on it.
void StartupTest::debounce_is_limited_and_written_back() {
    QFETCH(int, reported);
    QFETCH(int, kept);
    QFETCH(QString, written);
    QFETCH(QString, label);
    Settings settings = factory();
    settings.debounce = static_cast<std::uint8_t>(reported);
    ScriptedSeams script;
    const auto window = window_for(vanta_4k_cable, settings, script);

    const std::vector<Report> writes = sent_with_code(0x05);
    // Exactly one: the load's own debounce write. Presenting the kept value must not write it a
    // second time.
    QCOMPARE(writes.size(), std::size_t{1});
    QCOMPARE(describe(writes.front()), written);
    QCOMPARE(g_zep_debounce, kept);
    QCOMPARE(window->zep_debounce_trackBar->value(), kept);
    QCOMPARE(window->zep_debounce_label->text(), label);
}

// A read that fails once is read again, with the whole load, before anything
// is presented: a presentation of the unread zero would write made-up values.
void StartupTest::failed_read_loads_again_before_presenting() {
    // Only the first send fails, which is the 0x82 read at the head of the load.
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, zep_cable);
    virtual_mouse::faults(id).sends_fail = 1;  // the first exchange is the polling read

    ScriptedSeams script;
    const auto window = make_window(script);

    // The log keeps the failed send, with byte 3 holding its request code and a result of -1.
    const virtual_mouse::LogEntry& first = virtual_mouse::log().front();
    QCOMPARE(first.kind, virtual_mouse::LogEntry::Kind::send);
    QCOMPARE(first.report[3], 0x82);
    QCOMPARE(first.result, -1);
    // The other reads of the first load, no write-back, then the whole load again.
    const QList<int> codes = codes_of(virtual_mouse::sent());
    // mid(1, 8) drops the failed 0x82 and the closing 0x05 write, leaving the eight reads 0x83 to
    // 0x8F. The sent list starts with those eight, with no debounce write, and then the full
    // ten-code load again.
    const QList<int> other_reads = load_codes.mid(1, load_codes.size() - 2);
    QCOMPARE(codes.mid(0, other_reads.size()), other_reads);
    QCOMPARE(codes.mid(other_reads.size(), load_codes.size()), load_codes);
    // Values from the second load, not the zeros of the failed one: polling 1 is shown as "1000
    // Hz".
    QCOMPARE(g_zep_polling, 1);
    QCOMPARE(window->zep_polling_rate_label->text(), QStringLiteral("1000 Hz"));
    QVERIFY(script.messages.isEmpty());
    QVERIFY(window->device_found());
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::present);
}

// A mouse that answers nothing properly is not presented: no write goes out
// from the snapshot of zeros, and the window says the mouse is there but
// does not answer properly, not that it is gone.
void StartupTest::mouse_that_never_answers_is_not_presented_data() {
    // "status" sets 1000 refused answers and "short" 1000 short ones, so the mouse answers no
    // exchange properly in this test.
    QTest::addColumn<QString>("fault");
    QTest::newRow("every answer refused") << "status";
    QTest::newRow("every answer short") << "short";
}

// The window must find the device yet stay in not_answering. Only reads go out, the settings group
// is disabled and Refresh stays usable, all without a box.
void StartupTest::mouse_that_never_answers_is_not_presented() {
    QFETCH(QString, fault);
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, zep_cable);
    if (fault == "status") virtual_mouse::faults(id).bad_status = 1000;
    if (fault == "short") virtual_mouse::faults(id).short_answers = 1000;

    ScriptedSeams script;
    const auto window = make_window(script);

    QVERIFY(window->device_found());
    QVERIFY(!virtual_mouse::sent().empty());
    // Every read code of a load is 0x80 or above, and the writes (0x04, 0x05, 0x06...) are below
    // it. So a code under 0x80 would mean a write made from unread values.
    for (const virtual_mouse::Report& request : virtual_mouse::sent())
        QVERIFY2(request[3] >= 0x80, qPrintable(describe(request)));  // reads only
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::not_answering);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("Mouse does not answer properly"));
    QVERIFY(!window->groupBox1->isEnabled());
    QVERIFY(window->refresh_btn->isEnabled());
    QVERIFY(script.messages.isEmpty());

    // Answering again, it is loaded by Refresh.
    virtual_mouse::faults(id) = virtual_mouse::Faults{};
    QTest::mouseClick(window->refresh_btn, Qt::LeftButton);
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::present);
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("[   ]"));
}

// Vendor 0 skips plugging. The refusal column sets open_fails or open_denied. Rows with an empty
// next_step expect the text-only "No Device Found!" box. The others expect a warning box whose
// headline names the model, the way it is attached and its USB ids. rightJustified(4, '0') pads
// the product id in hex, so 0x1A would read "001A".
void StartupTest::no_mouse_says_so_and_shows_nothing_data() {
    QTest::addColumn<int>("vendor");  // 0: nothing plugged
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("refusal");  // how the mouse refuses to open: "", "fails" or "denied"
    // The box's first line; its next step; what its details hold. Nothing
    // found: "No Device Found!" alone.
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("next_step");
    QTest::addColumn<QString>("reason");

    const QString none = QStringLiteral("No Device Found!");
    QTest::newRow("empty bus") << 0 << 0 << "" << none << ""
                               << "";
    QTest::newRow("another maker's device") << 0x1234 << int{vanta_4k_cable} << "" << none << ""
                                            << "";
    QTest::newRow("unknown product id") << int{virtual_mouse::ZEP_VENDOR} << 0x6109 << "" << none << ""
                                        << "";
    QTest::newRow("mouse that cannot be opened")
        << int{virtual_mouse::ZEP_VENDOR} << int{vanta_4k_cable} << "fails"
        << "The ZEP Vanta 4K Wireless was found on its cable (USB 7F3A:" +
               QString::number(vanta_4k_cable, 16).toUpper().rightJustified(4, u'0') +
               ") but cannot be opened."
        << "Plug the mouse in again"
        << "Input/output error";
    QTest::newRow("mouse the user may not open")
        << int{virtual_mouse::ZEP_VENDOR} << 0x6203 << "denied"
        << "The VEL Strata Core was found through its receiver (USB 7F3A:6203) but cannot be opened."
        << "installs it as /usr/lib/udev/rules.d/70-torvale.rules"
        << "Permission denied";
}

// The box details must equal the remedy text built from the same discovery failure the library
// reports. The system's own reason appears only in the unfolded part, never in the details.
void StartupTest::no_mouse_says_so_and_shows_nothing() {
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(QString, refusal);
    QFETCH(QString, headline);
    QFETCH(QString, next_step);
    QFETCH(QString, reason);
    if (vendor != 0) {
        const auto id =
            virtual_mouse::plug(static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product));
        virtual_mouse::faults(id).open_fails = refusal == "fails";
        virtual_mouse::faults(id).open_denied = refusal == "denied";
    }

    ScriptedSeams script;
    auto window = make_window(script);

    QCOMPARE(script.messages, QStringList{headline});
    if (next_step.isEmpty()) {
        // The text-only box: no icon, nothing under it.
        QVERIFY(script.details.isEmpty());
        QVERIFY(script.icons.isEmpty());
    } else {
        QCOMPARE(script.icons, QList<BoxIcon>{BoxIcon::warning});
        QCOMPARE(script.details.size(), 1);
        QVERIFY2(script.details.front().contains(next_step), qPrintable(script.details.front()));
        struct_zep_discovery_failure failure{};
        QVERIFY(zep_get_discovery_failure(&failure));
        QCOMPARE(script.details.front(),
                 QString::fromStdString(zep_english({zep_discovery_failure_remedy(failure)})));
        // The system's reason, as it gave it, only under Details.
        QCOMPARE(script.unfolded, QStringList{QString::fromStdString(failure.reason)});
        QVERIFY(script.unfolded.front().contains(reason));
        QVERIFY(!script.details.front().contains(reason));
    }
    QVERIFY(!window->device_found());
    QVERIFY(virtual_mouse::sent().empty());
    // With nothing found, no window is ever shown.
    for (const QWidget* widget : QApplication::topLevelWidgets()) QVERIFY(!widget->isVisible());
    // The exit counter moves only when the window is destroyed, not when the box is shown.
    QCOMPARE(virtual_mouse::counters().exits, 0);
    window.reset();
    QCOMPARE(virtual_mouse::counters().exits, 1);
}

// The mouse's settings are changed after the first load. Only a Refresh can make the window read
// them again.
void StartupTest::refresh_reloads_the_same_mouse() {
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    ScriptedSeams script;
    const auto window = make_window(script);

    // Changed behind the window's back: Refresh is the only way to see it.
    virtual_mouse::settings(id).polling = 8;
    virtual_mouse::settings(id).lift_off = 2;
    virtual_mouse::clear_log();
    QTest::mouseClick(window->refresh_btn, Qt::LeftButton);

    const std::vector<Report> requests = virtual_mouse::sent();
    QCOMPARE(codes_of(requests).mid(0, load_codes.size()), load_codes);
    // The presentation selects "High", which writes lift-off back once.
    QCOMPARE(described(requests, static_cast<std::size_t>(load_codes.size())), QStringList{"06 02"});
    QCOMPARE(window->zep_polling_rate_label->text(), QStringLiteral("125 Hz"));
    QVERIFY(window->zep_liftoff_high_radioButton->isChecked());
    QVERIFY(script.messages.isEmpty());
    QVERIFY(window->isVisible());
}

// Without a mouse, Refresh says so in the status strip and the window stays,
// waiting for one; no box, no write.
void StartupTest::refresh_without_mouse_waits_for_one() {
    // The mouse is unplugged after a good load. Refresh must send nothing and show no box, and
    // must keep the window open with Refresh enabled so the user can try again.
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    ScriptedSeams script;
    auto window = make_window(script);

    virtual_mouse::unplug(id);
    virtual_mouse::clear_log();
    QTest::mouseClick(window->refresh_btn, Qt::LeftButton);

    QVERIFY(script.messages.isEmpty());
    QVERIFY(window->isVisible());
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("Mouse disconnected"));
    QVERIFY(!window->groupBox1->isEnabled());
    QVERIFY(window->refresh_btn->isEnabled());
    QVERIFY(virtual_mouse::sent().empty());
    QCOMPARE(virtual_mouse::counters().exits, 0);
    window.reset();
    QCOMPARE(virtual_mouse::counters().exits, 1);
}

// A different mouse that refuses to open shows one box: its headline, a detail with the udev
// reload command, and "Permission denied" only in the unfolded part. The status strip still reads
// "Mouse disconnected".
void StartupTest::refresh_to_a_refused_mouse_explains_and_waits() {
    const auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    ScriptedSeams script;
    auto window = make_window(script);

    virtual_mouse::unplug(id);
    const auto refusing = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, strata_4k_cable);
    virtual_mouse::faults(refusing).open_denied = true;
    QTest::mouseClick(window->refresh_btn, Qt::LeftButton);

    QCOMPARE(script.messages.size(), 1);
    QVERIFY(script.messages.front().startsWith("The VEL Strata 4K was found on its cable"));
    QCOMPARE(script.details.size(), 1);
    QVERIFY(script.details.front().contains("sudo udevadm control --reload-rules"));
    QCOMPARE(script.unfolded.size(), 1);
    QVERIFY(script.unfolded.front().contains("Permission denied"));
    QVERIFY(window->isVisible());
    QCOMPARE(window->zep_status_label_1->text(), QStringLiteral("Mouse disconnected"));
}

// Moving between model 3 and model 1 must redo the layout both ways. Going from model 1 to model 3
// hides key button 4 and its label and moves buttons 5 and 6 to other scaled positions. Going back
// restores them, along with the picture, the DPI maximum and the polling track bar's minimum of
// -2.
void StartupTest::refresh_presents_another_model() {
    auto id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    ScriptedSeams script;
    const auto window = make_window(script);

    virtual_mouse::unplug(id);
    id = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, strata_core_cable);
    QTest::mouseClick(window->refresh_btn, Qt::LeftButton);

    QCOMPARE(ret->model, 3);
    QCOMPARE(window->mousename->text(), QStringLiteral("VEL Strata Core"));
    QVERIFY(!window->zep_key_btn_4->isVisible());
    QVERIFY(!window->label6->isVisible());
    QCOMPARE(window->zep_key_btn_5->pos(), window->scaled(63, 164));
    QCOMPARE(window->zep_key_btn_6->pos(), window->scaled(63, 209));
    QVERIFY(!window->pictureBox1->isVisible());
    QVERIFY(window->pictureBox2->isVisible());
    QVERIFY(!window->pictureBox3->isVisible());
    QCOMPARE(window->zep_dpi_max_label->text(), QStringLiteral("19000"));

    virtual_mouse::unplug(id);
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    QTest::mouseClick(window->refresh_btn, Qt::LeftButton);

    QCOMPARE(ret->model, 1);
    QCOMPARE(window->mousename->text(), QStringLiteral("ZEP Vanta 4K Wireless"));
    QVERIFY(window->zep_key_btn_4->isVisible());
    QVERIFY(window->label6->isVisible());
    QCOMPARE(window->zep_key_btn_4->pos(), window->scaled(62, 163));
    QCOMPARE(window->zep_key_btn_5->pos(), window->scaled(62, 209));
    QCOMPARE(window->zep_key_btn_6->pos(), window->scaled(62, 255));
    QVERIFY(window->pictureBox1->isVisible());
    QVERIFY(!window->pictureBox2->isVisible());
    QVERIFY(!window->pictureBox3->isVisible());
    QCOMPARE(window->zep_dpi_max_label->text(), QStringLiteral("20000"));
    QCOMPARE(window->zep_polling_rate_trackBar->minimum(), -2);
    QVERIFY(script.messages.isEmpty());
}

// close() alone must not count an exit; destroying the window counts exactly one. After that every
// open handle has been closed.
void StartupTest::teardown_closes_the_device_link_once() {
    ScriptedSeams script;
    auto window = window_for(vanta_4k_cable, factory(), script);
    const int opens = virtual_mouse::counters().opens;

    window->close();
    QCOMPARE(virtual_mouse::counters().exits, 0);
    window.reset();
    QCOMPARE(virtual_mouse::counters().exits, 1);
    QCOMPARE(virtual_mouse::counters().closes, opens);
    QCOMPARE(virtual_mouse::counters().open_handles, 0);
}

// The start-up load waits for the mouse on a thread of its own, while the
// window is built; Refresh, which the user waits for anyway, reads on the
// window's thread.
void StartupTest::start_up_reads_the_mouse_off_the_window_thread() {
    // Cleared before the hook is set, so that only this window's pauses are counted. The ten of
    // the start-up load must come from another thread, and the ten of Refresh from this one.
    pausing_threads.clear();
    zep_set_pause(note_pausing_thread);
    ScriptedSeams script;
    const auto window = window_for(vanta_4k_cable, factory(), script);
    QCOMPARE(pausing_threads.size(), std::size_t(load_codes.size()));
    for (const std::thread::id thread : pausing_threads) QVERIFY(thread != std::this_thread::get_id());
    QCOMPARE(window->mouse_state(), FormZEP::MouseState::present);

    pausing_threads.clear();
    window->refresh_btn->click();
    QCOMPARE(pausing_threads.size(), std::size_t(load_codes.size()));
    for (const std::thread::id thread : pausing_threads) QCOMPARE(thread, std::this_thread::get_id());
}

// The program starts the load before the toolkit; the window takes its result
// as the first load and sends nothing more.
void StartupTest::a_load_started_earlier_is_the_first_load() {
    // Polling 4 lets the window's label show that it used this early load. The ten load codes go
    // out before any window exists, and the log is cleared so that anything the window sends would
    // show.
    Settings settings = factory();
    settings.polling = 4;
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable, settings);
    std::future<MouseLoad> load = start_finding_mouse();
    load.wait();
    QCOMPARE(codes_of(virtual_mouse::sent()), load_codes);
    virtual_mouse::clear_log();

    ScriptedSeams script;
    // The window takes over the future in place of its own load. It must then send nothing at all,
    // no write-backs included, since the settings are the factory ones.
    FormZEP window(script.seams(), std::move(load));
    QVERIFY(window.device_found());
    QCOMPARE(window.mouse_state(), FormZEP::MouseState::present);
    QVERIFY(virtual_mouse::sent().empty());
    QCOMPARE(window.zep_polling_rate_label->text(), QStringLiteral("250 Hz"));
    QVERIFY(script.messages.isEmpty());
}

// Nothing is plugged, so the early load ends with no mouse. The window must still show the single
// "No Device Found!" box and send nothing.
void StartupTest::a_load_started_earlier_without_mouse_says_so() {
    std::future<MouseLoad> load = start_finding_mouse();
    ScriptedSeams script;
    FormZEP window(script.seams(), std::move(load));
    QVERIFY(!window.device_found());
    QCOMPARE(script.messages, QStringList{QStringLiteral("No Device Found!")});
    QVERIFY(virtual_mouse::sent().empty());
}

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
