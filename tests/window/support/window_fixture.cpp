/*
 * Provides the shared test fixture for the window tests, answering each window seam from queued
 * test data and recording every call. ScriptedSeams keeps a clock that only advance moves;
 * timeouts scheduled through the seams are kept in a map and fired in order of their due time, and
 * a destroyed handle cancels its entry. reset_world clears the global device state before a test,
 * and make_window, window_for and WindowUnderTest plug a virtual mouse and show the window only
 * when the mouse is found. The remaining helpers read the requests sent, arm faults after a given
 * number of exchanges, drive sliders and combo boxes through QtTest, find a font with a given cell
 * size and check menu mnemonics.
 */
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QtTest>
#include <algorithm>

#include "private_lock_folder.h"
#include "track_bar.h"
#include "zep.h"

namespace {

// Each window test program keeps its device locks to itself.
[[maybe_unused]] const bool private_locks = (test_support::use_private_lock_folder(), true);

// Filled through record_pause, which reset_world registers with zep_set_pause; each entry is only
// recorded and is not waited out.
QList<int> pauses;

void record_pause(int milliseconds) {
    pauses.append(milliseconds);
}

// Cancels its timeout when the window lets go of it.
class ScriptedTimeout : public PendingTimeout {
public:
    // Holds a reference to the script, so the script must outlive every timeout handle the window
    // keeps.
    ScriptedTimeout(ScriptedSeams& script, int id) : script(script), id(id) {}
    // Erasing by id is a no-op once advance has already fired and removed the entry.
    ~ScriptedTimeout() override { script.scheduled.erase(id); }

private:
    ScriptedSeams& script;
    int id;
};

// Two upper-case hex digits with a leading zero, for example 10 gives "0A".
QString hex_byte(std::uint8_t byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper();
}

}  // namespace

// The object name, shown text and code of each key-menu entry. The array size must match the list:
// fewer entries would leave value-initialised leaves, and more would not compile.
const std::array<MenuLeaf, 26> key_menu_leaves{{
    {"Left_ToolStripMenuItem", "Left Key", 1},
    {"Right_ToolStripMenuItem", "Right Key", 2},
    {"Middle_ToolStripMenuItem", "Middle Key", 3},
    {"Backward_ToolStripMenuItem", "Backward", 4},
    {"Forward_ToolStripMenuItem", "Forward", 5},
    {"Rollup_ToolStripMenuItem", "Roll Up", 6},
    {"Rolldown_ToolStripMenuItem", "Roll Down", 7},
    {"Disable_ToolStripMenuItem", "Disable", 8},
    {"DPIadd_ToolStripMenuItem", "DPI+", 9},
    {"DPIsub_ToolStripMenuItem", "DPI-", 10},
    {"DPIloop_ToolStripMenuItem", "DPI Loop", 11},
    {"Player_ToolStripMenuItem", "Player", 12},
    {"Pause_ToolStripMenuItem", "Play/Pause", 13},
    {"Previous_ToolStripMenuItem", "Previous Song", 14},
    {"Next_ToolStripMenuItem", "Next Song", 15},
    {"Stop_ToolStripMenuItem", "Stop", 16},
    {"Mute_ToolStripMenuItem", "Mute", 17},
    {"Volumeadd_ToolStripMenuItem", "Volume+", 18},
    {"Volumesub_ToolStripMenuItem", "Volume-", 19},
    {"Mail_ToolStripMenuItem", "Mail", 20},
    {"Calculator_ToolStripMenuItem", "Calculator", 21},
    {"Explorer_ToolStripMenuItem", "Explorer", 22},
    {"Home_ToolStripMenuItem", "Home Page", 23},
    {"pollingRate_Add_ToolStripMenuItem", "Polling Rate+", 27},
    {"pollingRate_Sub_ToolStripMenuItem", "Polling Rate-", 28},
    {"pollingRate_Loop_ToolStripMenuItem", "Polling Rate Loop", 29},
}};

// Taken from the BUILT_BATTERY_WINDOW_MODULE string macro, which must be defined when this file is
// compiled.
QString built_battery_window_module() {
    return QStringLiteral(BUILT_BATTERY_WINDOW_MODULE);
}

// Every lambda captures this, so the ScriptedSeams must outlive the window built from these seams.
WindowSeams ScriptedSeams::seams() {
    return {
        [this](QWidget*, const QString& text) { messages.append(text); },
        [this](QWidget*, const BoxText& box) {
            messages.append(box.text);
            details.append(box.informative);
            unfolded.append(box.details);
            icons.append(box.icon);
        },
        [this](QWidget*, BoxIcon icon, const QString& text, const QStringList& lines, const QString& words) {
            messages.append(text);
            // The lines are joined with newlines so that a test compares one string per box.
            details.append(lines.join(QLatin1Char('\n')));
            unfolded.append(words);
            icons.append(icon);
        },
        [this](QWidget*, const QString& text, const QString& caption) {
            questions.append({text, caption});
            // When no answers are queued, every question is answered yes.
            return answers.isEmpty() || answers.takeFirst();
        },
        [this](QColorDialog& dialog) {
            chooser_start_colours.append(dialog.currentColor());
            // When no colours are queued, the chooser reports a cancel and its colour is left as
            // it was.
            const std::optional<QColor> choice = colours.isEmpty() ? std::nullopt : colours.takeFirst();
            if (!choice) return false;
            dialog.setCurrentColor(*choice);
            return true;
        },
        [this](int milliseconds, std::function<void()> then) -> std::unique_ptr<PendingTimeout> {
            waits.append(milliseconds);
            const int id = started++;
            // Due fires_early_by milliseconds early, but always at least 1 ms after now. Example:
            // 500 ms with fires_early_by 20 is due at now + 480; 10 ms is due at now + 1.
            scheduled[id] = {now + std::max(1, milliseconds - fires_early_by), milliseconds, std::move(then)};
            return std::make_unique<ScriptedTimeout>(*this, id);
        },
        [this] { return std::int64_t{now} * 1000; },
        [this](const QWidget&) { return screen_area; },
        [this](QWidget*, const QString& caption, const QString& start) {
            file_dialogs.append({caption, start});
            // An empty string when no file is queued.
            return files_to_open.isEmpty() ? QString() : files_to_open.takeFirst();
        },
        [this](QWidget*, const QString& caption, const QString& start) {
            file_dialogs.append({caption, start});
            return files_to_save.isEmpty() ? QString() : files_to_save.takeFirst();
        },
        [this] { return battery_window_modules; },
        [this] { return open_applications; },
    };
}

void ScriptedSeams::advance(int milliseconds) {
    // Timeouts scheduled by a callback during this call also fire if they fall due by until.
    const int until = now + milliseconds;
    for (;;) {
        auto next = scheduled.end();
        // The earliest due time wins; on a tie the entry met first in the map's iteration order is
        // kept.
        for (auto it = scheduled.begin(); it != scheduled.end(); ++it)
            if (it->second.due <= until && (next == scheduled.end() || it->second.due < next->second.due))
                next = it;
        if (next == scheduled.end()) break;
        // now is set before the call, so the callback sees its own due time and timeouts it starts
        // count from there.
        now = next->second.due;
        // Moved out and erased first, because the callback may schedule or cancel timeouts and
        // change the map while it runs.
        const std::function<void()> then = std::move(next->second.then);
        scheduled.erase(next);
        then();
    }
    now = until;
}

// The lengths, not the due times, of timeouts not yet fired or cancelled, in the map's order.
QList<int> ScriptedSeams::pending_timeouts() const {
    QList<int> lengths;
    for (const auto& [id, timeout] : scheduled) lengths << timeout.length;
    return lengths;
}

// Clears the virtual mouse, the global device state and the recorded pauses, then registers
// record_pause again, so one test's state does not carry into the next.
void reset_world() {
    virtual_mouse::reset();
    g_zep_polling = 0;
    g_zep_dpi_color = {};
    g_zep_keymap = {};
    g_zep_debounce = 0;
    g_zep_lift_off = 0;
    g_zep_angle = 0;
    g_zep_motion = 0;
    g_zep_led = {};
    g_zep_battery = {};
    ret.reset();
    pauses.clear();
    zep_set_pause(&record_pause);
}

int recorded_pauses() {
    return static_cast<int>(pauses.size());
}

QList<int> recorded_pause_lengths() {
    return pauses;
}

std::unique_ptr<FormZEP> make_window(ScriptedSeams& script) {
    auto window = std::make_unique<FormZEP>(script.seams());
    // As the program does: a window is shown only when a mouse was found.
    if (window->device_found()) {
        window->show();
        // A window that never gets exposed gives only a warning; the window is still returned.
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not exposed");
    }
    return window;
}

std::unique_ptr<FormZEP> window_for(std::uint16_t product, const virtual_mouse::Settings& settings,
                                    ScriptedSeams& script) {
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, product, settings);
    return make_window(script);
}

void WindowUnderTest::open_window(std::uint16_t product, const virtual_mouse::Settings& settings) {
    mouse = virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, product, settings);
    window = make_window(script);
    // On failure QVERIFY returns from this function only, so the caller sees the failure through
    // QTest.
    QVERIFY(window->device_found());
    // The log is cleared so that later checks see only the requests made after the window opened.
    virtual_mouse::clear_log();
}

bool hotplug_events_handled(int total) {
    // qWaitFor processes events until the count is reached or its default timeout passes.
    return QTest::qWaitFor([total] { return virtual_mouse::counters().hotplug_events_taken >= total; });
}

void inject_fault(virtual_mouse::DeviceId mouse, const QString& fault) {
    virtual_mouse::Faults& faults = virtual_mouse::faults(mouse);
    // "send twice" makes the next two sends fail. An unknown name fails the test through QFAIL,
    // which returns from this function.
    if (fault == "send")
        faults.sends_fail = 1;
    else if (fault == "fetch")
        faults.fetches_fail = 1;
    else if (fault == "status")
        faults.bad_status = 1;
    else if (fault == "send twice")
        faults.sends_fail = 2;
    else
        QFAIL(qPrintable("no such fault: " + fault));
}

void inject_fault_after(virtual_mouse::DeviceId mouse, const QString& fault, int exchanges) {
    if (exchanges == 0) {
        inject_fault(mouse, fault);
        return;
    }
    // Called as each exchange's request is taken: a send fault is set before
    // the next send, the others before this exchange's own fetch.
    const int armed_at = fault.startsWith(QStringLiteral("send")) ? exchanges : exchanges + 1;
    virtual_mouse::faults(mouse).tamper = [mouse, fault, armed_at, taken = 0](
                                              std::uint8_t, virtual_mouse::Report&) mutable {
        // The tamper hook stays installed and counts on, but taken equals armed_at only once.
        if (++taken == armed_at) inject_fault(mouse, fault);
    };
}

virtual_mouse::Settings with_switches(int lift_off, int angle, int motion, int led_state, int led_effect) {
    virtual_mouse::Settings settings = virtual_mouse::factory_settings();
    // Each value is narrowed to a byte, so anything outside 0 to 255 wraps.
    settings.lift_off = static_cast<std::uint8_t>(lift_off);
    settings.angle = static_cast<std::uint8_t>(angle);
    settings.motion = static_cast<std::uint8_t>(motion);
    settings.led_state = static_cast<std::uint8_t>(led_state);
    settings.led_effect = static_cast<std::uint8_t>(led_effect);
    return settings;
}

std::vector<virtual_mouse::Report> sent_with_code(std::uint8_t code) {
    std::vector<virtual_mouse::Report> matching;
    for (const virtual_mouse::Report& request : virtual_mouse::sent())
        if (request[ZEP_OFFSET_CODE] == code) matching.push_back(request);
    return matching;
}

// Read from the log's send entries rather than from sent().
std::vector<virtual_mouse::Report> attempted_requests() {
    std::vector<virtual_mouse::Report> requests;
    for (const virtual_mouse::LogEntry& entry : virtual_mouse::log()) {
        if (entry.kind == virtual_mouse::LogEntry::Kind::send) requests.push_back(entry.report);
    }
    return requests;
}

// The code byte, then as many data bytes as the length byte gives. Example: code 0x12 with length
// 2 and data 01 FF gives "12 01 FF".
QString describe(const virtual_mouse::Report& request) {
    QStringList bytes{hex_byte(request[ZEP_OFFSET_CODE])};
    for (std::size_t i = 0; i < request[ZEP_OFFSET_LENGTH]; ++i)
        bytes << hex_byte(request[ZEP_OFFSET_DATA + i]);
    return bytes.join(u' ');
}

QStringList described(const std::vector<virtual_mouse::Report>& requests, std::size_t first) {
    QStringList all;
    // A first index at or past the end gives an empty list.
    for (std::size_t i = first; i < requests.size(); ++i) all << describe(requests[i]);
    return all;
}

QList<int> codes_of(const std::vector<virtual_mouse::Report>& requests) {
    QList<int> codes;
    for (const virtual_mouse::Report& request : requests) codes << request[ZEP_OFFSET_CODE];
    return codes;
}

void drag_slider(TrackBar* slider, const QList<int>& values) {
    // The button stays held through every move, as a user's drag does.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(slider->value()));
    // With no values given, the release happens where the press was.
    QPoint at = slider->thumb_centre_at(slider->value());
    for (int value : values) {
        at = slider->thumb_centre_at(value);
        QTest::mouseMove(slider, at);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
}

void click_slider(TrackBar* slider) {
    const QPoint thumb = slider->thumb_centre_at(slider->value());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, thumb);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, thumb);
}

void pick_from_list(QComboBox* combo, int index) {
    // On failure QVERIFY returns from this function, before the popup opens.
    QVERIFY(index >= 0 && index < combo->count());
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    const QPoint item = list->visualRect(list->model()->index(index, 0)).center();
    QTest::mouseMove(list->viewport(), item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    // Waits until the popup has closed, which shows that the click was taken.
    QTRY_VERIFY(!list->isVisible());
}

void pick_from_list(QComboBox* combo, const QString& text) {
    // findText matches exactly and is case-sensitive by default.
    const int index = combo->findText(text);
    QVERIFY(index >= 0);
    pick_from_list(combo, index);
}

std::optional<QFont> font_with_cell(int width, int height) {
    // A family that is not installed is matched by a substitute, which is measured like any other.
    // Without a match in any family the result is empty.
    for (const char* family : {"DejaVu Sans", "Nimbus Sans", "Noto Sans CJK SC", "DejaVu Serif"}) {
        QFont font(QString::fromLatin1(family));
        // Example: a cell height of 16 tries pixel sizes 8 to 32, and a width is searched only at
        // sizes whose line height is exactly 16.
        for (int pixels = height / 2; pixels <= height * 2; ++pixels) {
            font.setPixelSize(pixels);
            font.setStretch(QFont::Unstretched);
            if (QFontMetrics(font).height() != height) continue;
            // The stretch narrows or widens the glyphs without changing the height.
            for (int stretch = 50; stretch <= 200; ++stretch) {
                font.setStretch(stretch);
                const QFontMetrics cell(font);
                if (cell.averageCharWidth() == width && cell.height() == height) return font;
            }
        }
    }
    return std::nullopt;
}

namespace {

// Each marked character, in order.
QStringList mnemonics_in(const QString& text) {
    QStringList marked;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') marked << text.mid(i + 1, text[i + 1].isHighSurrogate() ? 2 : 1).toLower();
        ++i;  // "&&" is a literal "&"; the character after a mark is not one
    }
    return marked;
}

}  // namespace

std::optional<QString> mnemonic_of(const QString& text) {
    const QStringList marked = mnemonics_in(text);
    if (marked.isEmpty()) return std::nullopt;
    return marked.front();
}

// Reports a text without a mnemonic, unless it is listed in without, a text with more than one
// mnemonic, and any letter that two texts share; for example, "&Open" and "&Options" both take
// "o".
QStringList mnemonic_faults(const QStringList& texts, const QStringList& without) {
    QStringList faults;
    QMap<QString, QString> used;  // letter: the text that took it
    for (const QString& text : texts) {
        const QStringList marked = mnemonics_in(text);
        if (marked.isEmpty() && !without.contains(text)) faults << QStringLiteral("no mnemonic: ") + text;
        if (marked.size() > 1) faults << QStringLiteral("more than one mnemonic: ") + text;
        for (const QString& letter : marked) {
            if (used.contains(letter))
                faults << QStringLiteral("\"%1\" in both \"%2\" and \"%3\"").arg(letter, used[letter], text);
            // The latest text keeps the letter, so a third text with "o" is reported against the
            // second.
            used[letter] = text;
        }
    }
    return faults;
}
