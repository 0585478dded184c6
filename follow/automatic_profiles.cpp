/*
 * Switches the mouse's profile by the focused application, as a rules file says: read_rules_file()
 * loads the rules and apply() hands them to `follower`, starting or stopping the focus watcher
 * with the rules' `enabled`. Focus changes and the mouse's state feed `follower`, and schedule()
 * keeps one timeout set for when it next wants to act; tick() takes a due switch and perform()
 * loads the profile, or the settings kept from before, onto the live mouse. start() reads the
 * rules and begins watching them on disk.
 */
#include "automatic_profiles.h"

#include <QFileSystemWatcher>
#include <system_error>
#include <utility>

#include "file_name_text.h"
#include "file_names.h"
#include "live_mouse.h"
#include "profile_file.h"
#include "profile_format.h"
#include "window_seams.h"

namespace {

QString shown_name(const std::string& profile) {
    return QString::fromStdString(readable_name(profile));
}

// The folder itself, or the nearest one above it that exists: a folder made
// later is seen from there.
std::filesystem::path nearest_existing(std::filesystem::path folder) {
    std::error_code error;
    // Stops at the root, whose parent is itself, and at an empty path. Example: with /a/b/c and
    // /a/b missing and /a present, /a/b/c gives /a.
    while (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        if (folder == folder.parent_path()) break;
        folder = folder.parent_path();
    }
    return folder;
}

}  // namespace

AutomaticProfiles::AutomaticProfiles(LiveMouse& live_mouse, std::optional<std::filesystem::path> rules_file,
                                     std::optional<std::filesystem::path> profile_folder,
                                     WatcherMaker watcher_maker, QObject* parent)
    : QObject(parent),
      mouse(live_mouse),
      path(std::move(rules_file)),
      folder(std::move(profile_folder)),
      make_watcher(std::move(watcher_maker)) {
    connect(&mouse, &LiveMouse::state_changed, this, &AutomaticProfiles::blocking_changed);
    connect(&mouse, &LiveMouse::user_editing_changed, this, &AutomaticProfiles::blocking_changed);
}

void AutomaticProfiles::start() {
    read_rules_file();
    watch_folder();
}

AutomaticProfiles::~AutomaticProfiles() = default;

// The rules are written whole by renaming a new file over the old one, which
// the folder sees; an editor writing in place is seen on the file.
void AutomaticProfiles::watch_folder() {
    if (!path) return;
    // The watcher and its connections are made once; later calls only change what it watches.
    if (!disk) {
        disk = std::make_unique<QFileSystemWatcher>();
        // After any change the places are worked out again: the folder may now exist lower down,
        // and the file may have appeared or gone.
        const auto changed = [this] {
            read_rules_file();
            watch_folder();
        };
        connect(disk.get(), &QFileSystemWatcher::directoryChanged, this, changed);
        connect(disk.get(), &QFileSystemWatcher::fileChanged, this, changed);
    }
    QStringList wanted{file_name_text(nearest_existing(path->parent_path()))};
    std::error_code error;
    if (std::filesystem::is_regular_file(*path, error)) wanted << file_name_text(*path);
    const QStringList watched = disk->files() + disk->directories();
    // Paths no longer wanted are dropped and only new ones added, so none is added twice.
    for (const QString& old : watched)
        if (!wanted.contains(old)) disk->removePath(old);
    for (const QString& place : wanted)
        if (!watched.contains(place)) disk->addPath(place);
}

void AutomaticProfiles::read_rules_file() {
    if (!path) return;
    try {
        profile_rules read = read_rules(*path);
        // A good read after a refusal emits rules_changed even when apply() finds the rules
        // unchanged, so the refusal's end is shown.
        const bool was_refused = refusal.has_value();
        refusal.reset();
        apply(std::move(read));
        if (was_refused) emit rules_changed();
    } catch (const rules_error& error) {
        const std::string reason = error.what();
        // The same error again, as on each save of a still-broken file, gives no second notice.
        if (refusal == reason) return;
        refusal = reason;
        emit notice(tr("Automatic profiles are off until the rules file is fixed."),
                    QString::fromStdString(reason));
        // Default-constructed rules are in force until a read succeeds.
        apply(profile_rules{});
        emit rules_changed();
    }
}

std::optional<QString> AutomaticProfiles::set_following(bool on) {
    // Refused without a rules file or while it cannot be read; the returned text says why.
    if (!path) return QStringLiteral("there is no profile folder");
    if (refusal) return QString::fromStdString(*refusal);
    // As the file holds them now: a change on disk not yet seen is kept.
    profile_rules next;
    try {
        next = read_rules(*path);
        next.enabled = on;
        write_rules(*path, next);
    } catch (const rules_error& error) {
        return QString::fromStdString(error.what());
    }
    apply(std::move(next));
    // The file may only now exist, so the watch is brought up to date.
    watch_folder();
    return std::nullopt;
}

void AutomaticProfiles::apply(profile_rules rules) {
    // Equal rules change nothing and emit nothing, so rereading an unchanged file is quiet.
    if (rules == current) return;
    current = std::move(rules);
    follower.set_rules(current, now_ms());
    // A watcher is made only when none runs, so rules that stay enabled keep the same one.
    if (current.enabled && !watcher)
        start_following();
    else if (!current.enabled)
        stop_following();
    // The new rules may name another of the focused application's names.
    if (watcher) focus_changed();
    schedule();
    emit rules_changed();
}

void AutomaticProfiles::start_following() {
    watcher = make_watcher ? make_watcher() : nullptr;
    if (!watcher) {
        say_once(FocusWatcher::not_available_text());
        return;
    }
    // Connected before start(), which for the X11 watcher already reports the current focus.
    connect(watcher.get(), &FocusWatcher::focused, this, &AutomaticProfiles::focus_changed);
    if (!watcher->start()) {
        say_once(watcher->problem());
        watcher.reset();
    }
}

void AutomaticProfiles::stop_following() {
    watcher.reset();
    timer.reset();
}

// A rule may name any of the names the desktop gives the application.
void AutomaticProfiles::focus_changed() {
    if (!watcher) return;
    const QStringList names = watcher->names();
    // Example: names XTerm and xterm with a rule only for xterm give xterm; with no rule for
    // either, XTerm. No names give an empty application.
    QString application = names.isEmpty() ? QString() : names.first();
    for (const QString& name : names) {
        if (current.rule_for(name.toStdString())) {
            application = name;
            break;
        }
    }
    follower.focus(application.toStdString(), now_ms());
    schedule();
}

void AutomaticProfiles::blocking_changed() {
    follower.set_blocked(blocked());
    schedule();
}

bool AutomaticProfiles::blocked() const {
    return mouse.state() != LiveMouse::State::present || mouse.user_editing();
}

void AutomaticProfiles::schedule() {
    // The old timeout is let go first, so at most one is kept.
    timer.reset();
    follower.set_blocked(blocked());
    const std::optional<std::int64_t> due = follower.due_in(now_ms());
    // Nothing due leaves no timeout; the next focus, rules or mouse change schedules again.
    if (!due) return;
    timer = mouse.seams().start_timeout(static_cast<int>(*due), [this] { tick(); });
}

// A timeout may fire early: the follower asks the clock whether it is due.
void AutomaticProfiles::tick() {
    follower.set_blocked(blocked());
    // Taken before follower.tick(), which may change the active profile whether or not the switch
    // then succeeds.
    const QString before = active_profile();
    if (const std::optional<profile_switch> due = follower.tick(now_ms())) {
        // A success clears the last failure, so the same failure can be told again later.
        if (perform(*due))
            last_failure.reset();
        else
            follower.switch_failed();
    }
    if (active_profile() != before) {
        // The live mouse tells it to others too: none after a switch back.
        mouse.set_active_profile(active_profile());
        emit active_profile_changed(active_profile());
    }
    schedule();
}

bool AutomaticProfiles::perform(const profile_switch& due) {
    // Never asked: a switch nobody is watching writes only a profile made
    // for this mouse.
    QString other_model;
    // Any question the load asks is answered no, and its text is kept to explain the refusal.
    const LiveMouse::Question decline = [&other_model](const QString& question) {
        other_model = question;
        return false;
    };
    if (due.keep_settings_before) {
        // The mouse's settings before the switch are kept as profile text, to be loaded on the
        // switch back.
        mouse_settings held;
        const std::optional<std::int32_t> model = mouse.model();
        if (!model || mouse.read_settings(held) != LiveMouse::Outcome::done) {
            fail(tr("The mouse's settings could not be read; no profile was switched to."));
            return false;
        }
        settings_before = profile_of(held, *model).dump();
    }
    std::optional<LiveMouse::ProfileLoad> loaded;
    QString name = tr("the settings from before");
    if (due.profile) {
        name = shown_name(*due.profile);
        std::error_code error;
        const std::optional<std::filesystem::path> file =
            folder ? std::optional(*folder / (*due.profile + std::string(PROFILE_EXTENSION))) : std::nullopt;
        if (!file || !std::filesystem::is_regular_file(*file, error)) {
            fail(tr("The profile \"%1\" does not exist; it was not switched to.").arg(name));
            return false;
        }
        loaded = mouse.load_profile(file_name_text(*file), decline);
    } else {
        // The first switch kept them; without one there is nothing to go back to.
        if (!settings_before) return true;
        loaded = mouse.load_profile_text(name, *settings_before, decline);
    }
    // An empty result is reported as a profile of another model, with the declined question as its
    // detail.
    if (!loaded) {
        fail(tr("The profile \"%1\" was not switched to: it was saved from another model.").arg(name),
             {other_model});
        return false;
    }
    // A load that set only part of the settings counts as failed, told with the mouse's headline
    // and changes.
    if (!loaded->whole) {
        fail(loaded->headline, loaded->changes);
        return false;
    }
    return true;
}

void AutomaticProfiles::fail(const QString& text, const QStringList& lines) {
    // The same failure text twice in a row is told once.
    if (last_failure == text) return;
    last_failure = text;
    emit notice(text, lines.join(QLatin1Char('\n')));
}

void AutomaticProfiles::say_once(const QString& text) {
    // Each text is told at most once for the object's life.
    if (said.contains(text)) return;
    said << text;
    emit notice(text, {});
}

std::int64_t AutomaticProfiles::now_ms() const {
    return mouse.seams().clock() / 1000;
}

QString AutomaticProfiles::active_profile() const {
    const std::optional<std::string>& active = follower.active_profile();
    return active ? shown_name(*active) : QString();
}

QString AutomaticProfiles::backend_name() const {
    return watcher ? watcher->backend_name() : QString();
}
