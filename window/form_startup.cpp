// Building the window, finding the mouse, Refresh and the teardown.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <array>
#include <cstdio>
#include <string>

#include "core_texts_translated.h"
#include "form_zep.h"
#include "snapshot.h"
#include "zep_terms.h"

namespace {

// English on standard error, where a script may read it; translated in the box.
const char* const no_device_text = QT_TRANSLATE_NOOP("FormZEP", "No Device Found!");

// The menu's leaves, depth first; an item that opens a sub-menu is not a leaf.
void collect_leaves(const QMenu& menu, QList<QAction*>& leaves) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        if (const QMenu* sub_menu = action->menu()) {
            collect_leaves(*sub_menu, leaves);
        } else {
            leaves.append(action);
        }
    }
}

// Standard error, for whoever started the program from a terminal: when a
// mouse was seen but could not be opened, it is named with the reason and
// the remedy. Whether there was one to name.
bool explain_no_device(struct_zep_discovery_failure& failure) {
    if (!zep_get_discovery_failure(&failure)) return false;
    const std::string why = zep_describe_discovery_failure(failure);
    std::fprintf(stderr, "%s %s\n", no_device_text, why.c_str());
    return true;
}

// The window's box, with the explanation on standard error. A mouse that was
// found but cannot be opened is a box of its own: what happened and what to
// do in the session's language, the system's reason under Details as it gave it.
void say_no_device(QWidget* window, const WindowSeams& seams) {
    struct_zep_discovery_failure failure;
    if (!explain_no_device(failure)) {
        seams.show_message(window, FormZEP::tr(no_device_text));
        return;
    }
    const QByteArray reason = QByteArray::fromStdString(failure.reason);
    seams.show_box(window, {BoxIcon::warning, translated(zep_discovery_failure_headline(failure)),
                            translated(zep_discovery_failure_remedy(failure)),
                            // Our own reasons are in the catalogue; the system's are not.
                            QCoreApplication::translate("MouseNotOpened", reason.constData())});
}

}  // namespace

FormZEP::FormZEP(WindowSeams window_seams, QWidget* parent)
    : FormZEP(std::move(window_seams), start_finding_mouse(), WithoutMouse::say_so, parent) {}

// The lists start empty and the slider flags false (their initialisers).
FormZEP::FormZEP(WindowSeams window_seams, std::future<MouseLoad> started_load, WithoutMouse without_mouse,
                 QWidget* parent)
    : QWidget(parent), seams(std::move(window_seams)), mouse(std::make_unique<LiveMouse>(seams)) {
    // Nothing here touches the device link until the load is taken.
    // From here on, program changes to sliders and boxes run their handlers.
    build_controls();
    name_for_assistive_technology();
    order_tab_stops();
    explain_controls();
    attach_handlers();

    // One button per level of the DPI record, so that a level's index is a button's.
    const auto level_buttons = std::to_array({zep_dpi_btn_1, zep_dpi_btn_2, zep_dpi_btn_3, zep_dpi_btn_4,
                                              zep_dpi_btn_5, zep_dpi_btn_6, zep_dpi_btn_7});
    static_assert(std::tuple_size_v<decltype(level_buttons)> == ZEP_DPI_LEVELS);
    zep_dpi_btns = QList<QPushButton*>(level_buttons.begin(), level_buttons.end());
    // Index i of zep_key_btns is slot i of the button map.
    const std::array<QPushButton*, ZEP_KEY_SLOTS> in_rows{zep_key_btn_1, zep_key_btn_2, zep_key_btn_3,
                                                          zep_key_btn_4, zep_key_btn_5, zep_key_btn_6};
    zep_key_btns = QList<QPushButton*>(ZEP_KEY_SLOTS, nullptr);
    for (std::size_t button = 0; button < ZEP_KEY_SLOTS; ++button)
        zep_key_btns[static_cast<qsizetype>(ZEP_SLOT_OF_KEY_BUTTON[button])] = in_rows[button];
    collect_leaves(*zep_key_menu, zep_key_ToolStripMenuItems);
    for (QAction* leaf : zep_key_ToolStripMenuItems) {
        connect(leaf, &QAction::triggered, this, [this, leaf] { zep_key_submenu_btn_Click(leaf); });
    }

    follow_mouse();
    const bool wait = without_mouse == WithoutMouse::wait;
    if (!mouse->start(std::move(started_load), wait)) {
        if (wait) {
            struct_zep_discovery_failure failure;
            explain_no_device(failure);
            present_no_mouse();
            return;
        }
        // The caller destroys the window unshown; the teardown still runs.
        say_no_device(this, seams);
        return;
    }
    found_at_start = true;
    // Asleep behind its receiver, or gone during the load: the model is
    // known, its settings are not.
    if (mouse->state() != MouseState::present && !settings_shown)
        present_model_only(*mouse->model_found_at_start());
}

// What the mouse says, the window shows.
void FormZEP::follow_mouse() {
    connect(mouse.get(), &LiveMouse::state_changed, this, &FormZEP::show_state);
    connect(mouse.get(), &LiveMouse::settings_read, this, &FormZEP::update_ui);
    connect(mouse.get(), &LiveMouse::battery_read, this, &FormZEP::present_battery);
    connect(mouse.get(), &LiveMouse::reset_step, this, &FormZEP::present_reset_step);
    connect(mouse.get(), &LiveMouse::reset_over, this, &FormZEP::tell_reset_over);
}

// The name only, not the display name: a display name would be appended to
// the main window's title on some desktops. Qt then shows this name wherever
// it needs the display name, in boxes without a title of their own too.
void FormZEP::name_application() {
    QCoreApplication::setApplicationName(QStringLiteral("Torvale"));
}

FormZEP::~FormZEP() {
    // The toolkit's teardown hides the window, and a control that loses focus
    // may still signal; no handler may run on a half-destroyed window or after
    // the device link is closed.
    for (QObject* control : findChildren<QObject*>()) QObject::disconnect(control, nullptr, this, nullptr);
    QObject::disconnect(mouse.get(), nullptr, this, nullptr);
    // The menu and the colour chooser go before the device link closes.
    components.reset();
    mouse.reset();
}

// A mouse that is not there is waited for; the status strip says so. One
// that is there but cannot be opened gets its explanation too.
void FormZEP::refresh_btn_Click() {
    if (mouse->state() == MouseState::resetting || mouse->refresh()) return;
    if (!mouse->model() && LiveMouse::discovery_failure()) say_no_device(this, seams);
}
