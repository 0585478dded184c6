// The focus on KDE Plasma: KWin tells the active window only to its own
// scripts, so the watcher loads a small one over D-Bus that calls the
// program back with each activated window's class and name, and unloads it
// when the watcher goes.
#pragma once

#include <QString>
#include <QTemporaryFile>
#include <memory>

#include "focus_watcher.h"

class QDBusConnection;
class QDBusMessage;
class QDBusServiceWatcher;

// KWin's scripting renamed the activation signal, the active window and the
// running script's object between Plasma 5 and Plasma 6.
enum class KWinScripting { plasma5, plasma6 };

class KWinFocusWatcher final : public FocusWatcher {
    Q_OBJECT

public:
    KWinFocusWatcher();
    ~KWinFocusWatcher() override;

    QString backend_name() const override { return QStringLiteral("KWin"); }
    // Loads and runs the script over the session bus: the first use of the
    // bus for the focus.
    bool start() override;

    // Where the script calls the program back: the connection's own unique
    // name, so the program needs no well-known name.
    static constexpr auto callback_path = "/org/torvale/Torvale1/focus";
    static constexpr auto callback_interface = "org.torvale.Torvale1.Focus";
    static constexpr auto callback_method = "Activated";
    // The script's name inside KWin.
    static constexpr auto plugin_name = "torvale-focus";

    // The script KWin runs for the watcher, calling `service` back.
    static QString script_text(KWinScripting scripting, const QString& service);
    // `text` as a JavaScript string literal, quotes included.
    static QString js_string(const QString& text);
    // Whether org.kde.KWin is on the session bus: a Plasma session that
    // does not say so in $XDG_CURRENT_DESKTOP.
    static bool on_session_bus();

private:
    class Callback;

    bool run_script(QDBusConnection& bus, KWinScripting scripting, QString& error);
    bool call_scripting(QDBusConnection& bus, const QDBusMessage& call, QDBusMessage& reply, QString& error);
    void unload();
    // A call of the callback method; false when it is not KWin's.
    bool activated(const QDBusMessage& message);

    std::unique_ptr<Callback> callback;
    std::unique_ptr<QDBusServiceWatcher> owner_watch;
    QTemporaryFile script;
    QString kwin_owner;  // the unique name that owns org.kde.KWin
    bool connected = false;
    bool loaded = false;
};
