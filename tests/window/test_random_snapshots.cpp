// The window over random mouse states: every setting any value its field can
// carry on the wire, on every model, at start-up and through Refresh. Nothing
// hangs or crashes, every control stays within its range and every text is
// one the window can show. Seeded, so a failure repeats.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <random>

#include "track_bar.h"
#include "window_fixture.h"
#include "zep_terms.h"

namespace {

// The raw numbers std::mt19937 gives for a seed are fixed by the standard. The product pick goes
// through uniform_int_distribution, whose results can differ between standard libraries.
constexpr std::mt19937::result_type SEED = 0x5EED0010;
// 40 windows, each checked at start-up and after 6 Refreshes: 280 states in all.
constexpr int START_UPS = 40;
constexpr int REFRESHES_PER_START_UP = 6;

class RandomMouse {
public:
    std::mt19937 random{SEED};

    // The cast keeps the low bits of the 32-bit draw: 0x12345678 gives 0x78 for a uint8_t, 0x5678
    // for a uint16_t.
    template <typename Field>
    Field any() {
        return static_cast<Field>(random());
    }

    // Only product ids from ZEP_PROBE_LIST are drawn. The bound size() - 1 needs that list to be
    // non-empty.
    std::uint16_t any_product() {
        return ZEP_PROBE_LIST[std::uniform_int_distribution<std::size_t>(0,
                                                                         ZEP_PROBE_LIST.size() - 1)(random)]
            .product_id;
    }

    // Every field any value it can carry on the wire.
    virtual_mouse::Settings any_settings() {
        // Starting from factory settings leaves any field not drawn below at its factory value.
        virtual_mouse::Settings s = virtual_mouse::factory_settings();
        s.polling = any<std::uint8_t>();
        s.cur_level = any<std::uint8_t>();
        s.level_count = any<std::uint8_t>();
        for (auto& dpi : s.dpi) dpi = any<std::uint16_t>();
        // Only the low three bytes of each colour are kept.
        for (auto& colour : s.colour) colour = any<std::uint32_t>() & 0xFFFFFF;
        for (auto& key : s.keys)
            key = {any<std::uint8_t>(), any<std::uint8_t>(), any<std::uint16_t>(), any<std::uint8_t>()};
        s.debounce = any<std::uint8_t>();
        s.lift_off = any<std::uint8_t>();
        s.angle = any<std::uint8_t>();
        s.motion = any<std::uint8_t>();
        s.led_state = any<std::uint8_t>();
        s.led_effect = any<std::uint8_t>();
        s.charging = any<std::uint8_t>();
        s.battery_raw = any<std::uint8_t>();
        // Small values, the ones the window has names for, half the time.
        if (random() % 2 == 0) {
            s.polling = static_cast<std::uint8_t>(random() % 70);
            s.cur_level = static_cast<std::uint8_t>(random() % 9);
            s.level_count = static_cast<std::uint8_t>(random() % 9);
            for (auto& key : s.keys) key.func = static_cast<std::uint8_t>(random() % 32);
        }
        return s;
    }
};

// "Unknown" covers a polling value the window has no name for.
const QStringList polling_texts{"125 Hz", "250 Hz", "500 Hz", "1000 Hz", "2000 Hz", "4000 Hz", "Unknown"};
const QStringList debounce_texts{"A", "B", "C", "D", "E"};
const QStringList switch_texts{"Enabled", "Disabled"};
const QStringList led_texts{"On", "Off"};

// The value must be in range and written the way QString::number writes it. "007" parses as 7, but
// fails because it is not "7".
bool is_number_within(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high && QString::number(value) == text;
}

}  // namespace

class RandomSnapshotsTest : public QObject {
    Q_OBJECT

private slots:
    // Closing each start-up's window then does not end the application.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { reset_world(); }

    void every_state_shows_within_range();

private:
    // The controls and texts of a window presenting whatever the mouse holds.
    void check_window(const FormZEP& window, const QString& where);
};

void RandomSnapshotsTest::check_window(const FormZEP& window, const QString& where) {
    const char* at = qPrintable(where);
    // The model in ret picks the table entry whose name and top DPI label the window must show.
    const zep_model_info& info = zep_model(ret->model);
    QCOMPARE(window.mousename->text(),
             QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())));
    QCOMPARE(window.zep_dpi_max_label->text(),
             QString::fromUtf8(info.dpi_max_label.data(), static_cast<qsizetype>(info.dpi_max_label.size())));

    for (const TrackBar* slider :
         {window.zep_dpi_trackBar, window.zep_polling_rate_trackBar, window.zep_debounce_trackBar}) {
        QVERIFY2(slider->value() >= slider->minimum() && slider->value() <= slider->maximum(), at);
    }
    // The slider limits come from the same model entry, not from the random settings.
    QCOMPARE(window.zep_dpi_trackBar->maximum(), info.dpi_slider_max);
    QCOMPARE(window.zep_polling_rate_trackBar->minimum(), info.polling_slider_min);
    // Whatever it holds, a mouse that answers is shown as present.
    QVERIFY2(window.mouse_state() == FormZEP::MouseState::present, at);
    const QProgressBar* battery = window.zep_battery_progressBar;
    if (zep_battery_level_known(g_zep_battery.level)) {
        QVERIFY2(battery->value() >= 0 && battery->value() <= 100, at);
        // Accepts, for example, "87%" or "87% charging", with the number 0–100.
        static const QRegularExpression battery_text(QStringLiteral("^(\\d+)%( charging)?$"));
        const auto battery_match = battery_text.match(battery->text());
        QVERIFY2(battery_match.hasMatch() && is_number_within(battery_match.captured(1), 0, 100),
                 qPrintable(where + ": battery shows " + battery->text()));
    } else {
        // A raw level above full charge: the bar empty, no level in words.
        QVERIFY2(battery->value() < battery->minimum(), at);
        QVERIFY2(battery->text().isEmpty(), qPrintable(where + ": battery shows " + battery->text()));
    }

    // Any 16-bit DPI, 0–65535, must show as a plain number.
    for (const QPushButton* level : window.zep_dpi_btns)
        QVERIFY2(is_number_within(level->text(), 0, 65535),
                 qPrintable(where + ": level shows " + level->text()));
    const QComboBox* count = window.zep_dpi_level_combo;
    // An index of -1 passes here, but its empty text then fails the number check below.
    QVERIFY2(count->currentIndex() >= -1 && count->currentIndex() < count->count(), at);
    QVERIFY2(is_number_within(count->currentText(), 0, 255),
             qPrintable(where + ": count " + count->currentText()));

    QStringList key_texts;
    // A key text must be one of the menu's leaves or "Unknown (n)" with n 0–255, such as "Unknown
    // (200)".
    for (const MenuLeaf& leaf : key_menu_leaves) key_texts << leaf.text;
    static const QRegularExpression unknown_key(QStringLiteral("^Unknown \\((\\d+)\\)$"));
    for (const QPushButton* key : window.zep_key_btns) {
        const auto match = unknown_key.match(key->text());
        QVERIFY2(key_texts.contains(key->text()) ||
                     (match.hasMatch() && is_number_within(match.captured(1), 0, 255)),
                 qPrintable(where + ": button shows " + key->text()));
    }

    QVERIFY2(polling_texts.contains(window.zep_polling_rate_label->text()),
             qPrintable(where + ": polling " + window.zep_polling_rate_label->text()));
    QVERIFY2(debounce_texts.contains(window.zep_debounce_label->text()),
             qPrintable(where + ": debounce " + window.zep_debounce_label->text()));
    QVERIFY2(switch_texts.contains(window.zep_angle_checkBox->text()), at);
    QVERIFY2(switch_texts.contains(window.zep_motion_checkBox->text()), at);
    QVERIFY2(led_texts.contains(window.zep_led_state_checkBox->text()), at);
    // A check box says what it shows.
    QCOMPARE(window.zep_angle_checkBox->text(), switch_texts[window.zep_angle_checkBox->isChecked() ? 0 : 1]);
    QCOMPARE(window.zep_motion_checkBox->text(),
             switch_texts[window.zep_motion_checkBox->isChecked() ? 0 : 1]);
    QCOMPARE(window.zep_led_state_checkBox->text(),
             led_texts[window.zep_led_state_checkBox->isChecked() ? 0 : 1]);
}

void RandomSnapshotsTest::every_state_shows_within_range() {
    RandomMouse mouse;
    for (int start = 0; start < START_UPS; ++start) {
        // Each start-up plugs its mouse into a fresh world, so no mouse is left over from the one
        // before.
        reset_world();
        const std::uint16_t product = mouse.any_product();
        const virtual_mouse::DeviceId id =
            virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, product, mouse.any_settings());
        ScriptedSeams script;
        const auto window = make_window(script);
        QVERIFY(window->device_found());
        check_window(*window,
                     QStringLiteral("start-up %1 on %2").arg(start).arg(product, 4, 16, QChar(u'0')));

        for (int refresh = 0; refresh < REFRESHES_PER_START_UP; ++refresh) {
            // The mouse's settings are replaced in place. The click makes the window read them
            // again, and processEvents lets any queued work finish before the check.
            virtual_mouse::settings(id) = mouse.any_settings();
            window->refresh_btn->click();
            QCoreApplication::processEvents();
            check_window(*window, QStringLiteral("start-up %1, refresh %2").arg(start).arg(refresh));
        }
        // A mouse that answers what it was sent has no cause for a message.
        QVERIFY2(script.messages.isEmpty(), qPrintable(script.messages.join(", ")));
        QVERIFY(virtual_mouse::protocol_errors().empty());
    }
}

// QTEST_MAIN makes the QApplication that the widgets need.
QTEST_MAIN(RandomSnapshotsTest)
#include "test_random_snapshots.moc"
