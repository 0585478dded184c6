// The companion in the desktop's tray: the mouse's battery at a glance in
// its icon and tooltip (with the time left when the history tells it),
// warnings before the battery runs out, the DPI level, the window and the
// Battery window from its menu. While it lives, closing the window hides it.
#pragma once

#include <QList>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

#include "battery_warnings.h"
#include "desktop_notifications.h"
#include "live_mouse.h"
#include "tray_icon_image.h"

class AutomaticProfiles;
class Preferences;
class QWidget;
class QAction;
class QActionGroup;
class QMenu;

class TrayCompanion : public QObject {
    Q_OBJECT

public:
    // When the icon is made: at once, or once the desktop has a tray host
    // (show_icon()). Until then the companion still follows the mouse and
    // warns of its battery.
    enum class Icon { now, later };

    // Follows the mouse from now on; shows the window from its menu, and
    // hides it when it is closed.
    TrayCompanion(LiveMouse& mouse, QWidget& window, Preferences& preferences, Icon when = Icon::now,
                  QObject* parent = nullptr);
    ~TrayCompanion() override;

    // Whether the desktop has a tray to live in.
    static bool available();

    // Automatic profiles from the menu: the tick that turns them on and off,
    // the active profile, and what they have to say.
    void show_automatic_profiles(AutomaticProfiles& automatic);

    void show_window();
    // The Battery window on the mouse's history, from its module.
    void show_battery_window();
    // Makes the icon, when the desktop's tray host has come.
    void show_icon();
    bool icon_shown() const { return icon != nullptr; }

    // What the icon and the tooltip show now, and how often the icon was drawn.
    TrayLook look() const { return shown_look; }
    QString tooltip() const { return icon ? icon->toolTip() : QString(); }
    int icon_drawings() const { return drawings; }
    QMenu& context_menu() { return *menu; }

protected:
    // The window's close: hidden to the tray instead.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_menu();
    void follow_mouse();
    void present_levels();
    void warn(BatteryNotice notice, int level);
    QString state_text() const;
    void choose_level(int index);
    void present_profiles();
    void load_profile(const QString& path);
    void present_autostart();
    void present_automatic();
    void set_following(bool on);
    QString tooltip_text() const;
    void set_start_with_desktop(bool on);
    void tell_unsaved_preferences(const std::optional<QString>& failure);
    void quit();

    LiveMouse& mouse;
    QWidget& window;
    Preferences& preferences;
    BatteryWarnings warnings;
    // Declared before the icon, which shows it and goes first.
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<QSystemTrayIcon> icon;
    Notify notify;

    QAction* levels_end = nullptr;  // the separator after the DPI levels
    QActionGroup* level_group = nullptr;
    QList<QAction*> level_actions;
    QMenu* profiles_menu = nullptr;  // the saved profiles
    QAction* autostart_action = nullptr;
    AutomaticProfiles* automatic = nullptr;
    QAction* follow_action = nullptr;
    QAction* active_profile_action = nullptr;  // shown, never chosen

    TrayLook shown_look;
    bool level_unknown = false;  // the battery read a level above full charge
    int drawings = 0;
    bool quitting = false;
};
