// The battery's history: a file per mouse with a line per reading, kept for
// 30 days. A line is the reading's time in UTC, its per cent and whether the
// mouse was charging, "2026-12-14T21:05:00Z 62 0". Each line goes out in one
// write and is flushed, so a crash loses at most the line being written; a
// last line without its newline is skipped, and the next one starts on a
// line of its own. Any line that is not a reading is skipped too.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

struct BatterySample {
    std::chrono::sys_seconds time;
    int level = 0;  // per cent
    bool charging = false;

    bool operator==(const BatterySample&) const = default;
};

// The sample as its line, without the newline.
std::string battery_history_line(const BatterySample& sample);
// The sample a line holds (without its newline), if it holds one.
std::optional<BatterySample> battery_history_sample(std::string_view line);

// The file's name for a model on a connection ("cable" or "receiver"):
// lower-case letters and digits, anything else one '-',
// "zep-vanta-4k-wireless-receiver.log".
std::string battery_history_file_name(std::string_view model, std::string_view connection);

// The folder of the history files: $XDG_STATE_HOME/torvale/battery, else
// ~/.local/state/torvale/battery; on Windows under the local application
// data. Nothing when the environment names no home.
std::optional<std::filesystem::path> battery_history_folder();

// A file or folder that could not be read or written, and why.
struct BatteryHistoryFailure {
    std::filesystem::path path;
    std::error_code error;

    // "PATH: permission denied"
    std::string describe() const;
};

class BatteryHistory {
public:
    // Readings older than this are dropped from the file.
    static constexpr std::chrono::days kept{30};
    // The file is rewritten without its old readings once its oldest is this
    // much older than kept, so at most once in this time.
    static constexpr std::chrono::days rewrite_after{1};

    explicit BatteryHistory(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }

    // Reads the file (none yet is an empty history) and drops its old
    // readings when due.
    std::optional<BatteryHistoryFailure> load(std::chrono::sys_seconds now);

    // Appends the reading, making the folder when missing; the reading's time
    // counts as now. Without a load first, the old readings are dropped from
    // the file all the same when due. A level outside 0 to 100 % tells nothing of the charge
    // and is not recorded.
    std::optional<BatteryHistoryFailure> append(const BatterySample& sample);

    // The readings of the last 30 days, as the file holds them.
    const std::vector<BatterySample>& samples() const { return samples_; }

private:
    std::optional<BatteryHistoryFailure> drop_old_when_due(std::chrono::sys_seconds now);
    std::optional<BatteryHistoryFailure> rewrite(std::chrono::sys_seconds cutoff);
    void forget_before(std::chrono::sys_seconds cutoff);

    std::filesystem::path file_;
    std::vector<BatterySample> samples_;
    // The oldest reading the file holds, which may be older than kept; known
    // once the file was loaded or, for an append, its first line read.
    std::optional<std::chrono::sys_seconds> oldest_on_file_;
    bool oldest_known_ = false;
};
