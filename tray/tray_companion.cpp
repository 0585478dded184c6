#include "tray_companion.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPixmapCache>
#include <QPushButton>
#include <algorithm>

#include "automatic_profiles.h"
#include "autostart.h"
#include "battery_window_module.h"
#include "bring_forward.h"
#include "core_texts_translated.h"
#include "mouse_records.h"
#include "preferences.h"
#include "profile_apply.h"
#include "saved_profile_entries.h"
#include "zep_models.h"
#include "zep_terms.h"

namespace {

// A model that only ever comes on its cable has no battery to show.
bool has_battery(int model) {
    return std::any_of(ZEP_PROBE_LIST.begin(), ZEP_PROBE_LIST.end(),
                       [model](const zep_probe_row& row) { return row.model == model && row.wireless; });
}

QString model_name(std::optional<std::int32_t> model) {
    const std::string_view name = zep_model(model.value_or(0)).name;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

TrayCompanion::TrayCompanion(LiveMouse& live_mouse, QWidget& form, Preferences& user_preferences, Icon when,
                             QObject* parent)
    : QObject(parent),
      mouse(live_mouse),
      window(form),
      preferences(user_preferences),
      warnings(user_preferences.battery_thresholds()),
      menu(std::make_unique<QMenu>()),
      notify(desktop_notifications(nullptr)) {
    // Quitting is done from the menu; a hidden window keeps the program.
    QApplication::setQuitOnLastWindowClosed(false);
    build_menu();
    connect(&mouse, &LiveMouse::state_changed, this, &TrayCompanion::follow_mouse);
    connect(&mouse, &LiveMouse::settings_read, this, &TrayCompanion::follow_mouse);
    connect(&mouse, &LiveMouse::settings_written, this, &TrayCompanion::follow_mouse);
    connect(&mouse, &LiveMouse::battery_read, this, &TrayCompanion::follow_mouse);
    window.installEventFilter(this);
    mouse.follow_while_hidden(true);
    follow_mouse();
    if (when == Icon::now) show_icon();
}

TrayCompanion::~TrayCompanion() {
    window.removeEventFilter(this);
    disconnect(&mouse, nullptr, this, nullptr);
}

// Made no sooner than the host is there: the toolkit looks for a D-Bus tray
// once, as its first icon is made.
void TrayCompanion::show_icon() {
    if (icon) return;
    icon = std::make_unique<QSystemTrayIcon>();
    notify = desktop_notifications(icon.get());
    icon->setContextMenu(menu.get());
    connect(icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) show_window();
    });
    icon->setIcon(tray_icon(shown_look));
    ++drawings;
    icon->setToolTip(tooltip_text());
    icon->show();
}

bool TrayCompanion::available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Everything the menu holds, in its order; the DPI levels go between their
// separators as the mouse reports them.
void TrayCompanion::build_menu() {
    menu->addAction(tr("&Show Torvale"), this, &TrayCompanion::show_window);
    menu->addAction(tr("&Battery…"), this, &TrayCompanion::show_battery_window);
    menu->addSeparator();
    level_group = new QActionGroup(menu.get());
    level_group->setExclusive(true);
    levels_end = menu->addSeparator();
    profiles_menu = menu->addMenu(tr("&Profiles"));
    connect(profiles_menu, &QMenu::aboutToShow, this, &TrayCompanion::present_profiles);
    connect(menu.get(), &QMenu::aboutToShow, this, &TrayCompanion::present_profiles);
    present_profiles();
    autostart_action = menu->addAction(tr("Start with the &desktop"));
    autostart_action->setCheckable(true);
    // The entry may come and go behind the program's back (the desktop's own settings).
    present_autostart();
    connect(menu.get(), &QMenu::aboutToShow, this, &TrayCompanion::present_autostart);
    connect(autostart_action, &QAction::toggled, this, &TrayCompanion::set_start_with_desktop);
    menu->addSeparator();
    menu->addAction(tr("&Quit"), this, &TrayCompanion::quit);
}

void TrayCompanion::follow_mouse() {
    const bool present = mouse.state() == LiveMouse::State::present && mouse.model();
    const bool battery = present && has_battery(*mouse.model());
    const BatteryReading reading{mouse.battery().level, mouse.battery().charging != 0};
    if (battery) {
        // The same reading shown twice says nothing new the second time; one
        // out of range says nothing at all.
        if (const auto notice = warnings.reading(reading)) warn(*notice, reading.level);
    }
    level_unknown = battery && !zep_battery_level_known(reading.level);

    TrayLook next;
    next.awake = present;
    next.gauge = battery && !level_unknown;
    if (next.gauge) {
        next.level = std::clamp(reading.level, 0, 100);
        next.charging = reading.charging;
        const int low = warnings.thresholds().low;
        next.low = low > 0 && reading.level <= low;
    }
    const bool changed = next != shown_look;
    shown_look = next;
    if (icon) {
        if (changed) {
            icon->setIcon(tray_icon(next));
            ++drawings;
        }
        const QString text = tooltip_text();
        if (icon->toolTip() != text) icon->setToolTip(text);
    }
    present_levels();
}

QString TrayCompanion::state_text() const {
    if (!mouse.model()) return tr("No mouse");
    switch (mouse.state()) {
        case LiveMouse::State::disconnected:
            return tr("No mouse");
        case LiveMouse::State::asleep:
            return tr("%1 asleep or off").arg(model_name(mouse.model()));
        case LiveMouse::State::not_answering:
            return tr("%1 does not answer properly").arg(model_name(mouse.model()));
        case LiveMouse::State::resetting:
            return tr("%1: resetting").arg(model_name(mouse.model()));
        case LiveMouse::State::busy:
            return translated(mouse_busy_text);
        case LiveMouse::State::present:
            break;
    }
    if (level_unknown) {
        const bool charging = mouse.battery().charging != 0;
        return charging ? tr("%1: battery level unknown, charging").arg(model_name(mouse.model()))
                        : tr("%1: battery level unknown").arg(model_name(mouse.model()));
    }
    if (!shown_look.gauge) return model_name(mouse.model());
    const QString level = shown_look.charging
                              ? tr("%1: %2 %, charging").arg(model_name(mouse.model())).arg(shown_look.level)
                              : tr("%1: %2 %").arg(model_name(mouse.model())).arg(shown_look.level);
    // The time left, or to full, only where the history tells it.
    const std::optional<BatteryEstimate>& left = mouse.time_left();
    if (!left || left->charging != shown_look.charging) return level;
    return tr("%1, %2", "the battery's level, then the time left")
        .arg(level, translated(battery_estimate_text(*left)));
}

void TrayCompanion::warn(BatteryNotice notice, int level) {
    switch (notice) {
        case BatteryNotice::low:
            notify(tr("%1 battery low: %2 %").arg(model_name(mouse.model())).arg(level),
                   NoticeUrgency::normal, {});
            break;
        case BatteryNotice::critical:
            notify(tr("%1 battery critically low: %2 %").arg(model_name(mouse.model())).arg(level),
                   NoticeUrgency::critical, {});
            break;
        case BatteryNotice::fully_charged:
            notify(tr("%1 fully charged").arg(model_name(mouse.model())), NoticeUrgency::normal, {});
            break;
    }
}

// One choice per level the mouse counts, the current one checked; only a
// mouse that is there can be switched.
void TrayCompanion::present_levels() {
    const bool present = mouse.state() == LiveMouse::State::present;
    const int count = present ? mouse.level_count() : 0;
    while (level_actions.size() > count) {
        QAction* action = level_actions.takeLast();
        menu->removeAction(action);
        level_group->removeAction(action);
        delete action;
    }
    while (level_actions.size() < count) {
        const int index = static_cast<int>(level_actions.size());
        auto* action = new QAction(menu.get());
        action->setCheckable(true);
        level_group->addAction(action);
        menu->insertAction(levels_end, action);
        connect(action, &QAction::triggered, this, [this, index] { choose_level(index); });
        level_actions.append(action);
    }
    for (int index = 0; index < count; ++index) {
        QAction* action = level_actions[index];
        const QString text = tr("Level &%1: %2 DPI").arg(index + 1).arg(mouse.level_dpi(index));
        if (action->text() != text) action->setText(text);
        const bool current = index + 1 == mouse.current_level();
        if (action->isChecked() != current) action->setChecked(current);
    }
}

void TrayCompanion::choose_level(int index) {
    // Told as the window tells it; a mouse that went is told by the state.
    if (mouse.choose_level(index + 1).outcome == LiveMouse::Outcome::failed)
        mouse.seams().show_message(&window, tr("DPI btn Error"));
    // A write the mouse refused leaves the choice where the mouse is.
    present_levels();
}

// The profile folder's profiles, newest first, read again as the menu opens.
void TrayCompanion::present_profiles() {
    profiles_menu->clear();
    const QList<SavedProfileEntry> profiles = saved_profile_entries();
    if (profiles.isEmpty()) profiles_menu->addAction(tr("No saved profiles"))->setEnabled(false);
    for (const SavedProfileEntry& profile : profiles) {
        connect(add_saved_profile_action(*profiles_menu, profile), &QAction::triggered, this,
                [this, path = profile.path] { load_profile(path); });
    }
}

// As the window's Load, told by a notification: the window may be hidden.
// A notification shows a few lines only, so the settings the mouse held
// already are counted in one line after what was written or failed.
void TrayCompanion::load_profile(const QString& path) {
    const std::optional<LiveMouse::ProfileLoad> loaded =
        mouse.load_profile(path, [this](const QString& question) {
            return mouse.seams().ask_ok_cancel(&window, question, QStringLiteral("Torvale"));
        });
    if (!loaded) return;
    QStringList body = loaded->changes;
    if (loaded->already_held > 0) body << translated(already_held_line(loaded->already_held));
    notify(loaded->headline, NoticeUrgency::normal, body.join(QLatin1Char('\n')));
}

void TrayCompanion::show_automatic_profiles(AutomaticProfiles& profiles) {
    automatic = &profiles;
    follow_action = new QAction(tr("Follow the active &application"), menu.get());
    follow_action->setCheckable(true);
    active_profile_action = new QAction(menu.get());
    active_profile_action->setEnabled(false);
    menu->insertAction(autostart_action, follow_action);
    menu->insertAction(autostart_action, active_profile_action);
    connect(follow_action, &QAction::toggled, this, &TrayCompanion::set_following);
    connect(automatic, &AutomaticProfiles::rules_changed, this, &TrayCompanion::present_automatic);
    connect(automatic, &AutomaticProfiles::active_profile_changed, this, &TrayCompanion::present_automatic);
    connect(automatic, &AutomaticProfiles::notice, this,
            [this](const QString& text, const QString& body) { notify(text, NoticeUrgency::normal, body); });
    present_automatic();
}

// The tick follows the rules file, which torvalectl and the window write too.
void TrayCompanion::present_automatic() {
    if (!automatic) return;
    {
        const QSignalBlocker quiet(follow_action);
        follow_action->setChecked(automatic->following());
    }
    follow_action->setEnabled(automatic->switchable());
    const QString active = automatic->active_profile();
    active_profile_action->setText(active.isEmpty() ? tr("No automatic profile active")
                                                    : tr("Automatic profile: %1").arg(active));
    active_profile_action->setVisible(automatic->following());
    if (icon) {
        const QString text = tooltip_text();
        if (icon->toolTip() != text) icon->setToolTip(text);
    }
}

void TrayCompanion::set_following(bool on) {
    if (const std::optional<QString> failure = automatic->set_following(on))
        notify(tr("The rules file could not be written: %1").arg(*failure), NoticeUrgency::normal, {});
    present_automatic();
}

// The mouse's state; under it, while automatic profiles are on, the active
// profile and the desktop followed.
QString TrayCompanion::tooltip_text() const {
    QString text = state_text();
    if (!automatic || !automatic->following()) return text;
    const QString active = automatic->active_profile();
    if (!active.isEmpty()) text += QLatin1Char('\n') + tr("Automatic profile: %1").arg(active);
    const QString backend = automatic->backend_name();
    if (!backend.isEmpty())
        text += QLatin1Char('\n') + tr("Following the active application on %1").arg(backend);
    return text;
}

// The tick is whether the entry is there, not what was last chosen.
void TrayCompanion::present_autostart() {
    const QSignalBlocker quiet(autostart_action);
    autostart_action->setChecked(autostart_enabled());
}

void TrayCompanion::set_start_with_desktop(bool on) {
    const std::optional<QString> failure = set_autostart(on);
    present_autostart();
    if (failure) {
        const QString what = on ? tr("The autostart entry could not be written: %1")
                                : tr("The autostart entry could not be removed: %1");
        notify(what.arg(*failure), NoticeUrgency::normal, autostart_location());
        return;
    }
    tell_unsaved_preferences(preferences.set_start_with_desktop(on));
}

void TrayCompanion::tell_unsaved_preferences(const std::optional<QString>& failure) {
    if (failure)
        notify(tr("The preferences could not be saved: %1").arg(*failure), NoticeUrgency::normal,
               preferences.file_name());
}

void TrayCompanion::show_window() {
    bring_forward(window);
}

void TrayCompanion::show_battery_window() {
    open_battery_window(&window, mouse.battery_history_file(), mouse.seams());
}

void TrayCompanion::quit() {
    quitting = true;
    QCoreApplication::quit();
}

bool TrayCompanion::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window || event->type() != QEvent::Close || quitting)
        return QObject::eventFilter(watched, event);
    if (!icon) {
        // No tray to hide into yet: closing ends the program, as without a tray.
        quit();
        return QObject::eventFilter(watched, event);
    }
    event->ignore();
    window.hide();
    // What the window's style drew is not needed while hidden; kept, the
    // cache's upkeep would wake the program every half minute until empty.
    QPixmapCache::clear();
    if (!preferences.tray_hint_given()) {
        notify(tr("Torvale is still running in the tray; quit it from the tray icon's menu."),
               NoticeUrgency::normal, {});
        tell_unsaved_preferences(preferences.set_tray_hint_given());
    }
    return true;
}
