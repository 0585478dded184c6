// A thousand Refreshes and Resets while mice come and go, through the
// window's own buttons and the hotplug announcements it hears: the virtual mouse ends with no handle open but
// the window's current one, and the heap does not grow from one round to the next.
#include <QApplication>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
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

const QStringList known_messages{"Reset OK", "Reset Error", reset_without_return, "Error"};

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
    seams.show_box = [&messages](QWidget*, const BoxText& box) { messages.append(box.text); };
    seams.ask_ok_cancel = [](QWidget*, const QString&, const QString&) { return true; };
    // Each step of the reset's wait and search passes at the next turn of the
    // event loop, with the clock moved on by its length, and mice come and go
    // at every step of the wait.
    const auto start_real_timeout = WindowSeams::real().start_timeout;
    seams.start_timeout = [&shuffle_mice, &script, start_real_timeout](int milliseconds,
                                                                       std::function<void()> then) {
        if (milliseconds == FormZEP::battery_interval_ms)
            return start_real_timeout(milliseconds, std::move(then));
        return start_real_timeout(0, [&shuffle_mice, &script, milliseconds, then = std::move(then)] {
            script.now += milliseconds;
            if (milliseconds == FormZEP::reset_step_ms) shuffle_mice();
            then();
        });
    };
    FormZEP window(seams);
    QVERIFY(window.device_found());
    window.show();

    std::size_t heap_after_warm_up = 0;
    int refreshes = 0;
    int refreshes_without_mouse = 0;
    int resets = 0;
    int resets_without_return = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        if (round == WARM_UP_ROUNDS) heap_after_warm_up = live_heap_bytes();
        shuffle_mice();
        const QString at = "round " + QString::number(round);
        if (window.mouse_state() == FormZEP::MouseState::present && chance(2)) {
            window.zep_reset_button->click();
            // A mouse pulled out just before the click does not take the reset.
            QVERIFY2(window.mouse_state() == FormZEP::MouseState::resetting ||
                         messages == QStringList{"Reset Error"},
                     qPrintable(at));
            ++resets;
            // The wait runs on the event loop; the window answers meanwhile.
            for (int turn = 0; window.mouse_state() == FormZEP::MouseState::resetting; ++turn) {
                QVERIFY2(turn < 100 * (FormZEP::reset_wait_steps +
                                       ZEP_RESET_SEARCH_MS / ZEP_RESET_LOOK_INTERVAL_MS),
                         qPrintable(at + ": the reset never ended"));
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            QCOMPARE(messages.size(), 1);
            resets_without_return += messages.front() == reset_without_return ? 1 : 0;
        } else {
            const bool any_mouse = std::any_of(mice.begin(), mice.end(),
                                               [](auto mouse) { return virtual_mouse::plugged(mouse); });
            window.refresh_btn->click();
            ++refreshes;
            refreshes_without_mouse += any_mouse ? 0 : 1;
            // Found or not, the window stays and tells which.
            QCOMPARE(window.mouse_state() == FormZEP::MouseState::present, any_mouse);
        }
        QCoreApplication::processEvents();
        // What the window let go of with deleteLater, as its event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        for (const QString& message : messages)
            QVERIFY2(known_messages.contains(message), qPrintable(at + ": " + message));
        messages.clear();
        QVERIFY2(window.isVisible(), qPrintable(at));
        // The device link never holds more than the one handle.
        QVERIFY2(virtual_mouse::counters().open_handles <= 1, qPrintable(at));
        virtual_mouse::clear_log();
    }
    const std::size_t heap_at_end = live_heap_bytes();

    // The run went through every kind of round many times.
    QVERIFY(refreshes > ROUNDS / 4 && resets > ROUNDS / 10);
    QVERIFY(refreshes_without_mouse > ROUNDS / 50 && resets_without_return > ROUNDS / 50);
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
