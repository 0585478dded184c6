// A thousand Refreshes and Resets while mice come and go, through the
// window's own buttons: the virtual mouse ends with no handle open but the
// window's current one, and the heap does not grow from one round to the next.
#include <QApplication>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cstddef>
#include <random>

#include "live_heap.h"
#include "window_fixture.h"

namespace {

constexpr int ROUNDS = 1000;
constexpr int WARM_UP_ROUNDS = 100;
// Room for the toolkit's caches settling (texts of another model laid out
// for the first time); a leak of a few dozen bytes a round over the 900
// measured rounds is more than this.
constexpr std::ptrdiff_t HEAP_SLACK = 24 * 1024;
constexpr std::mt19937::result_type SEED = 0x5EED0011;

void no_pause(int) {}

const QStringList known_messages{"Reset OK", "Reset Error", "Error"};

}  // namespace

class RefreshResetSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() {
        reset_world();
        // The fixture records every pause; a thousand rounds would grow that record.
        zep_set_pause(no_pause);
    }

    void mice_coming_and_going_leave_one_handle_and_no_growth();
};

void RefreshResetSoak::mice_coming_and_going_leave_one_handle_and_no_growth() {
    std::mt19937 random(SEED);
    const auto chance = [&random](int in) {
        return std::uniform_int_distribution<int>(0, in - 1)(random) == 0;
    };

    // Three mice of different models and paths; only the first is in at the start.
    const std::array mice{
        virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable),
        virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, strata_core_cable),
        virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, 0x6207, virtual_mouse::factory_settings(),
                            virtual_mouse::PathStyle::marked),
    };
    virtual_mouse::unplug(mice[1]);
    virtual_mouse::unplug(mice[2]);
    const auto shuffle_mice = [&] {
        for (virtual_mouse::DeviceId mouse : mice) {
            if (!chance(3)) continue;
            if (virtual_mouse::plugged(mouse))
                virtual_mouse::unplug(mouse);
            else
                virtual_mouse::replug(mouse);
        }
    };

    QStringList messages;
    // Every answer given without keeping a record, so that the test's own
    // lists do not grow with the rounds.
    ScriptedSeams script;
    WindowSeams seams = script.seams();
    seams.show_message = [&messages](QWidget*, const QString& text) { messages.append(text); };
    seams.show_message_with_details = [&messages](QWidget*, const QString& text, const QString&) {
        messages.append(text);
    };
    seams.ask_ok_cancel = [](QWidget*, const QString&, const QString&) { return true; };
    // Mice come and go while the window waits for the reset mouse to return.
    seams.wait = [&shuffle_mice](int) { shuffle_mice(); };
    FormZEP window(seams);
    QVERIFY(window.device_found());
    window.show();

    std::size_t heap_after_warm_up = 0;
    int refreshes = 0;
    int resets = 0;
    int reloads_without_mouse = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        if (round == WARM_UP_ROUNDS) heap_after_warm_up = live_heap_bytes();
        shuffle_mice();
        // A Refresh that finds no mouse closes the window and so ends the
        // program; the startup tests cover it. Here Refresh runs only while
        // some mouse is in, Reset whatever is in.
        const bool any_mouse =
            std::any_of(mice.begin(), mice.end(), [](auto mouse) { return virtual_mouse::plugged(mouse); });
        if (any_mouse && chance(2)) {
            window.refresh_btn->click();
            ++refreshes;
        } else {
            window.zep_reset_button->click();
            ++resets;
        }
        QCoreApplication::processEvents();

        const QString at = "round " + QString::number(round);
        for (const QString& message : messages)
            QVERIFY2(known_messages.contains(message), qPrintable(at + ": " + message));
        reloads_without_mouse += messages.contains("Reset Error") ? 1 : 0;
        messages.clear();
        QVERIFY2(window.isVisible(), qPrintable(at));
        // The device link never holds more than the one handle.
        QVERIFY2(virtual_mouse::counters().open_handles <= 1, qPrintable(at));
        virtual_mouse::clear_log();
    }
    const std::size_t heap_at_end = live_heap_bytes();

    // The run went through every kind of round many times.
    QVERIFY(refreshes > ROUNDS / 4 && resets > ROUNDS / 4);
    QVERIFY(reloads_without_mouse > ROUNDS / 20);
    QVERIFY(virtual_mouse::protocol_errors().empty());

    // One more Refresh with a mouse in: the only handle open is the window's.
    virtual_mouse::replug(mice[0]);
    window.refresh_btn->click();
    QCOMPARE(virtual_mouse::counters().open_handles, 1);
    QCOMPARE(virtual_mouse::device_of(zep_Handle), mice[0]);

    const auto growth =
        static_cast<std::ptrdiff_t>(heap_at_end) - static_cast<std::ptrdiff_t>(heap_after_warm_up);
    qInfo("heap: %zu bytes after %d rounds, %td bytes more after %d more", heap_after_warm_up, WARM_UP_ROUNDS,
          growth, ROUNDS - WARM_UP_ROUNDS);
    QVERIFY2(growth < HEAP_SLACK, qPrintable(QString::number(growth) + " bytes more on the heap"));
}

QTEST_MAIN(RefreshResetSoak)
#include "test_refresh_reset_soak.moc"
