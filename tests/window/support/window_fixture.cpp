#include "window_fixture.h"

#include <QColorDialog>
#include <QtTest>

#include "track_bar.h"
#include "zep.h"

namespace {

QList<int> pauses;

void record_pause(int milliseconds) {
    pauses.append(milliseconds);
}

}  // namespace

WindowSeams ScriptedSeams::seams() {
    return {
        [this](QWidget*, const QString& text) { messages.append(text); },
        [this](QWidget*, const QString& text, const QString& caption) {
            questions.append({text, caption});
            return answers.isEmpty() || answers.takeFirst();
        },
        [this](QColorDialog& dialog) {
            chooser_start_colours.append(dialog.currentColor());
            const std::optional<QColor> choice = colours.isEmpty() ? std::nullopt : colours.takeFirst();
            if (!choice) return false;
            dialog.setCurrentColor(*choice);
            return true;
        },
        [this](int milliseconds) { waits.append(milliseconds); },
    };
}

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
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not exposed");
    }
    return window;
}

std::vector<virtual_mouse::Report> sent_with_code(std::uint8_t code) {
    std::vector<virtual_mouse::Report> matching;
    for (const virtual_mouse::Report& request : virtual_mouse::sent())
        if (request[ZEP_OFFSET_CODE] == code) matching.push_back(request);
    return matching;
}

void drag_slider(TrackBar* slider, const QList<int>& values) {
    // The button stays held through every move, as a user's drag does.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, slider->thumb_centre_at(slider->value()));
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
