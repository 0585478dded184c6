// Automatic profiles as the program runs them: the rules file read and
// followed on disk, the desktop's focus followed while the rules are on, and
// each profile that falls due written through the live mouse once the
// application has held the focus long enough and nothing stands in the way.
// With the rules off nothing but the rules file's folder is watched.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "focus_watcher.h"
#include "profile_follower.h"
#include "rules_file.h"

class LiveMouse;
class PendingTimeout;
class QFileSystemWatcher;

class AutomaticProfiles : public QObject {
    Q_OBJECT

public:
    // Makes the desktop's focus watcher, when the rules are on; nullptr
    // where no backend follows this desktop.
    using WatcherMaker = std::function<std::unique_ptr<FocusWatcher>()>;

    // The rules in `rules_file` (none: there is no profile folder, and the
    // feature stays off); profiles are looked for in `profile_folder`.
    AutomaticProfiles(LiveMouse& mouse, std::optional<std::filesystem::path> rules_file,
                      std::optional<std::filesystem::path> profile_folder, WatcherMaker make_watcher,
                      QObject* parent = nullptr);
    ~AutomaticProfiles() override;
    AutomaticProfiles(const AutomaticProfiles&) = delete;
    AutomaticProfiles& operator=(const AutomaticProfiles&) = delete;

    // Reads the rules and follows them from now on; what it has to say goes
    // to whoever is connected by then.
    void start();

    // The rules as last read; off while the file is refused.
    const profile_rules& rules() const { return current; }
    // Whether the focus is followed: the rules are on and were read.
    bool following() const { return current.enabled; }
    // The rules file is broken: the feature is off until it is fixed.
    bool refused() const { return refusal.has_value(); }
    // Whether the feature can be turned on or off here: there is a rules
    // file to write and it is not broken.
    bool switchable() const { return path.has_value() && !refusal; }
    // Turns the rules on or off and writes the file; the reason, in English,
    // when it could not be written (nothing changes then).
    std::optional<QString> set_following(bool on);

    // The profile the switches left on the mouse; empty before the first
    // and after a switch back to the settings from before.
    QString active_profile() const;
    // The desktop's backend while the focus is followed; empty otherwise.
    QString backend_name() const;

signals:
    void active_profile_changed(const QString& name);
    // The feature turned on or off, or the rules file was refused or fixed.
    void rules_changed();
    // Something to tell by notification: a headline and lines under it.
    void notice(const QString& text, const QString& body);

private:
    void read_rules_file();
    void watch_folder();
    void apply(profile_rules rules);
    void start_following();
    void stop_following();
    void focus_changed();
    void blocking_changed();
    void schedule();
    void tick();
    bool perform(const profile_switch& due);
    // Says a failure, unless it is the one said last with nothing done since.
    void fail(const QString& text, const QStringList& lines = {});
    void say_once(const QString& text);
    std::int64_t now_ms() const;
    bool blocked() const;

    LiveMouse& mouse;
    std::optional<std::filesystem::path> path;
    std::optional<std::filesystem::path> folder;
    WatcherMaker make_watcher;
    profile_rules current;
    profile_follower follower;
    std::optional<std::string> refusal;
    std::unique_ptr<QFileSystemWatcher> disk;
    std::unique_ptr<FocusWatcher> watcher;
    std::unique_ptr<PendingTimeout> timer;
    // The mouse's own settings before the first switch, as a profile's text.
    std::optional<std::string> settings_before;
    std::optional<QString> last_failure;
    QStringList said;
};
