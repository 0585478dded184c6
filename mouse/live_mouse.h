// The mouse as the program keeps up with it, apart from any window: the open
// mouse and what is known of it (there, asleep, busy, gone), the device
// watcher, a timer for each thing it waits for, the reset's wait, every read
// and write of a setting and the profile load. Whoever shows the mouse (the
// window, the tray) asks it for a change and shows what it then says.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "battery_estimate.h"
#include "mouse_load.h"
#include "snapshot.h"
#include "window_seams.h"
#include "zep_reset.h"

class DeviceWatcher;
class profile_error;

class LiveMouse : public QObject {
    Q_OBJECT

public:
    // What is known of the mouse.
    enum class State {
        present,        // loaded; its settings can be changed
        resetting,      // waiting for the mouse to come back from a reset
        disconnected,   // gone; waiting for a mouse to appear
        not_answering,  // there, but its answers fail (short, refused, lost); waiting as when gone
        asleep,         // the receiver is there but its mouse is asleep or off
        busy,           // another program holds the mouse's lock; tried again shortly
    };

    // The reset's wait: so many steps of so long.
    static constexpr int reset_step_ms = 1000;
    static constexpr int reset_wait_steps = ZEP_RESET_RECOVERY_MS / reset_step_ms;
    // How often the battery is read again, and an asleep mouse asked whether it woke.
    static constexpr int battery_interval_ms = 60 * 1000;
    // The event loop's thread waits for the mouse's lock no longer than one
    // exchange takes; a mouse busy with another program is loaded again after
    // this long.
    static constexpr int lock_wait_ms = ZEP_EXCHANGE_PAUSE_MS;
    static constexpr int busy_retry_ms = 1000;

    // The clock and the timers come from the seams; the boxes are the callers'.
    explicit LiveMouse(WindowSeams seams, QObject* parent = nullptr);
    // Closes the device link.
    ~LiveMouse() override;
    LiveMouse(const LiveMouse&) = delete;
    LiveMouse& operator=(const LiveMouse&) = delete;

    // Takes the finding and reading started earlier; nothing else may use the
    // device link before. With a mouse found, or with `wait_without_mouse`,
    // it follows devices coming and going from here on. Whether a mouse was found.
    bool start(std::future<MouseLoad> started_load, bool wait_without_mouse);

    State state() const { return current; }
    // The model start() found, whatever became of the mouse during its load.
    std::optional<std::int32_t> model_found_at_start() const { return started_model; }
    const WindowSeams& seams() const { return seams_; }

    // The model of the mouse found, even while it sleeps; none without one.
    std::optional<std::int32_t> model() const;
    // Whether that mouse is reached through its receiver rather than its cable.
    bool through_receiver() const;
    const struct_zep_battery& battery() const { return g_zep_battery; }
    // The file of the mouse's battery history, one per model and connection;
    // none without a mouse found or a home to keep it in.
    std::optional<std::filesystem::path> battery_history_file() const;
    // How long the charge will last, or until it is full, from the history as
    // of the last reading (worked out anew with each one, before
    // battery_read); none when the history is too thin to tell.
    const std::optional<BatteryEstimate>& time_left() const { return estimate; }
    // The DPI levels as last read or written.
    int level_count() const;
    std::int32_t level_dpi(int index) const;
    std::int32_t current_level() const { return g_zep_dpi_color.cur_level; }
    // What kept the last discovery from opening a mouse it saw.
    static std::optional<struct_zep_discovery_failure> discovery_failure();

    // Whether the timers run: while the window is shown, and while someone
    // follows the mouse with the window hidden (a companion in the tray).
    void set_shown(bool shown);
    void follow_while_hidden(bool on);

    // While the user is in the middle of a change in the window (a slider
    // held, the colour chooser or a key menu open), changes nobody asked for
    // there, such as an automatic profile, wait for the end.
    void set_user_editing(bool editing);
    bool user_editing() const { return editing; }

    // Discovery, load and the new state, as at start-up; a load that could
    // not read everything loads nothing. Nothing during a reset. Whether a
    // mouse is loaded.
    bool refresh();
    // Why the last exchange may have failed: the mouse gone, asleep or busy
    // (the state then says so), or still there (false).
    bool mouse_lost();

    // What became of a change or a read.
    enum class Outcome {
        done,     // the mouse took it, or answered
        no_room,  // the record has no room for it (a level no longer in use); nothing was written
        refused,  // the mouse would keep no left button; nothing was written
        failed,   // the mouse is there but did not take it: the caller tells
        lost,     // the mouse went (gone, asleep, busy): the state tells
    };
    struct Change {
        Outcome outcome = Outcome::failed;
        // The mouse held other values in the record than were shown.
        bool changed_behind = false;
    };

    // The DPI levels and the LED are read before they are written (see
    // change_record); the other settings are whole in one value. Writes that
    // the shown settings follow whole emit settings_read; the others
    // settings_written, and whoever showed the change shows the rest.
    Change choose_level(std::int32_t level);  // counted from 1; settings_read either way
    Change set_level_dpi(std::size_t index, std::int32_t dpi);
    Change set_level_count(std::int32_t count);
    Change set_level_colour(std::size_t index, std::int32_t colour);
    // Without `read_first` the record as last read is changed (read a moment ago).
    Change set_led_state(bool on, bool read_first);
    Change set_led_effect(std::int32_t effect, bool read_first);
    Outcome set_polling(std::int32_t value);
    Outcome set_debounce(std::int32_t row);
    Outcome set_lift_off(std::int32_t value);
    Outcome set_angle(bool on);
    Outcome set_motion(bool on);
    // A function in one slot of the button map; when the mouse did not take
    // it, what it holds is read back.
    Outcome assign_key(std::size_t slot, std::int32_t function);
    // Every setting read afresh, as the mouse holds it now, into `held` and the snapshot.
    Outcome read_settings(mouse_settings& held);

    // The factory reset: false when the mouse refused it or did not answer
    // (the state tells if it went). Otherwise the wait runs on the event loop
    // with reset_step, and reset_over tells how it ended.
    bool reset();

    // What loading a profile came to, in words: a headline naming the
    // profile, one line per setting (or why nothing was written), and the
    // JSON reader's own words, in English, for the box's details.
    struct ProfileLoad {
        QString headline;
        QStringList lines;
        // Each line's outcome in one English word for other programs (see
        // outcome_word), beside the lines.
        QStringList outcomes;
        QStringList changes;  // the lines but those of settings the mouse held already
        int already_held = 0;
        QString reader_words;
        // Information when the mouse holds the whole profile; a warning otherwise.
        BoxIcon icon = BoxIcon::warning;
        // The mouse holds every setting of the profile now.
        bool whole = false;

        void add(const QString& line, bool held = false, const QString& outcome = QStringLiteral("note"));
    };
    // Answers a question: true to go on.
    using Question = std::function<bool(const QString& question)>;
    // Checks the whole file, asks before another model's profile, writes only
    // what differs and reads back what the mouse then holds. Only a regular
    // file is read: a FIFO would keep the program waiting. Nothing when the
    // question was declined.
    std::optional<ProfileLoad> load_profile(const QString& path, const Question& other_model);
    // The same for a profile's text kept in memory, shown under `name`.
    std::optional<ProfileLoad> load_profile_text(const QString& name, const std::string& text,
                                                 const Question& other_model);
    // A file refused whole, before the mouse is touched.
    static ProfileLoad refused_whole(const QString& path, const profile_error& error);
    // The profile's name as a person reads it: its file's, without ".json".
    static QString profile_name(const QString& path);

    // The profile the mouse holds as last loaded whole (by hand or by a
    // rule), "" when none was.
    const QString& active_profile() const { return active; }
    void set_active_profile(const QString& name);

signals:
    void state_changed(LiveMouse::State state);
    // The snapshot holds what the mouse holds now (loaded, or a change
    // written that is shown whole).
    void settings_read();
    // A change went out, or failed; the snapshot holds it.
    void settings_written();
    void battery_read();
    void active_profile_changed(const QString& name);
    // The reset's wait: so many steps passed; then whether the mouse came back.
    void reset_step(int steps);
    void reset_over(bool back);
    void user_editing_changed(bool editing);

private:
    void set_state(State next);
    void watch_devices();
    bool connect_found(std::unique_ptr<struct_zep_init> discovery);
    // With the result of a load already made, that load is the first attempt.
    bool load(std::optional<bool> loaded_already = std::nullopt);
    // A profile's text read whole; `path` names it in what is told.
    std::optional<ProfileLoad> load_text(const QString& path, const std::string& text,
                                         const Question& other_model);
    Outcome after_write(bool written);
    Change dpi_change(const std::function<bool(mouse_settings&)>& change);
    Change led_change(const std::function<void(struct_zep_led&)>& change, bool read_first);
    Change outcome_of(const record_change& written);

    void device_changed(bool added, const QString& node);
    bool open_node_removed(const QString& node) const;

    // One timer for each thing waited for; only the one the state needs runs.
    void schedule();
    bool timers_run() const;
    bool any_timer() const;
    void read_battery();
    // The reading just made, into the mouse's battery history.
    void record_battery();
    void check_asleep();

    void continue_reset_wait();
    void look_for_reset_mouse();
    void finish_reset(std::unique_ptr<struct_zep_init> discovery);

    WindowSeams seams_;
    State current = State::present;
    std::unique_ptr<DeviceWatcher> watcher;
    std::unique_ptr<PendingTimeout> battery_minute;
    std::unique_ptr<PendingTimeout> asleep_check;
    std::unique_ptr<PendingTimeout> busy_retry;
    std::unique_ptr<PendingTimeout> reset_timeout;
    struct_zep_reset_wait reset_wait{};
    std::optional<std::int32_t> started_model;
    bool shown = false;
    bool followed_while_hidden = false;
    bool history_failure_said = false;
    std::optional<BatteryEstimate> estimate;
    bool editing = false;
    QString active;
};
