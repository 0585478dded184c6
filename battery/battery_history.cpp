// The history file: its lines, its name, and appending and trimming it.
#include "battery_history.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "battery_warnings.h"
#include "file_names.h"

namespace fs = std::filesystem;
using std::chrono::sys_seconds;

namespace {

void append_number(std::string& out, int value, int digits) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < digits)
        out.append(static_cast<std::size_t>(digits) - text.size(), '0');
    out += text;
}

// The number of exactly `digits` decimal digits at `at`, moving past them.
std::optional<int> take_number(std::string_view line, std::size_t& at, std::size_t digits) {
    if (line.size() - at < digits) return std::nullopt;
    int value = 0;
    for (std::size_t end = at + digits; at < end; ++at) {
        if (line[at] < '0' || line[at] > '9') return std::nullopt;
        value = value * 10 + (line[at] - '0');
    }
    return value;
}

bool take_char(std::string_view line, std::size_t& at, char expected) {
    if (at >= line.size() || line[at] != expected) return false;
    ++at;
    return true;
}

std::error_code last_error() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// Plain C files rather than streams: a stream brings the C++ locales into
// the program's memory, for lines of digits that need none.
struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using open_file = std::unique_ptr<std::FILE, file_closer>;

// The next line of the file, without its newline; false at the end of the
// file, a read error, or a last line without its newline, which the end of
// the file cut short.
bool next_line(std::FILE* in, std::string& line) {
    line.clear();
    for (int c = std::getc(in); c != EOF; c = std::getc(in)) {
        if (c == '\n') return true;
        line += static_cast<char>(c);
    }
    return false;
}

// Written whole and closed, each step checked.
bool write_and_close(open_file out, std::string_view bytes) {
    errno = 0;
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size() && std::fflush(out.get()) == 0;
    return std::fclose(out.release()) == 0 && written;
}

// Why the path is no file to read or append to; an empty code when nothing
// is there yet, nothing when it is a regular file. A FIFO put there would
// keep the reader waiting.
std::optional<std::error_code> not_a_file(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return std::error_code{};
    if (error) return error;
    if (fs::is_directory(status)) return std::make_error_code(std::errc::is_a_directory);
    if (!fs::is_regular_file(status)) return std::make_error_code(std::errc::invalid_argument);
    return std::nullopt;
}

struct file_readings {
    std::vector<BatterySample> samples;
    std::optional<sys_seconds> oldest;
};

// The first reading of a whole line, which is the oldest as the file is
// written in time order; nothing when there is none or the file cannot be read.
std::optional<sys_seconds> first_reading(const fs::path& file) {
    const open_file in(open_to_read(file));
    if (!in) return std::nullopt;
    for (std::string line; next_line(in.get(), line);)
        if (const std::optional<BatterySample> sample = battery_history_sample(line)) return sample->time;
    return std::nullopt;
}

// The readings of every whole line; nothing in `failure` when the file is
// missing.
file_readings read_readings(const fs::path& file, std::optional<BatteryHistoryFailure>& failure) {
    file_readings read;
    if (const std::optional<std::error_code> error = not_a_file(file)) {
        if (*error) failure = BatteryHistoryFailure{file, *error};
        return read;
    }
    errno = 0;
    const open_file in(open_to_read(file));
    if (!in) {
        failure = BatteryHistoryFailure{file, last_error()};
        return read;
    }
    // A line the end of the file cut short was being written when the
    // program stopped.
    for (std::string line; next_line(in.get(), line);) {
        const std::optional<BatterySample> sample = battery_history_sample(line);
        if (!sample) continue;
        read.samples.push_back(*sample);
        if (!read.oldest || sample->time < *read.oldest) read.oldest = sample->time;
    }
    if (std::ferror(in.get()) != 0)
        failure = BatteryHistoryFailure{file, std::make_error_code(std::errc::io_error)};
    return read;
}

}  // namespace

std::string battery_history_line(const BatterySample& sample) {
    const auto day = std::chrono::floor<std::chrono::days>(sample.time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{sample.time - day};
    std::string line;
    append_number(line, static_cast<int>(date.year()), 4);
    line += '-';
    append_number(line, static_cast<int>(static_cast<unsigned>(date.month())), 2);
    line += '-';
    append_number(line, static_cast<int>(static_cast<unsigned>(date.day())), 2);
    line += 'T';
    append_number(line, static_cast<int>(clock.hours().count()), 2);
    line += ':';
    append_number(line, static_cast<int>(clock.minutes().count()), 2);
    line += ':';
    append_number(line, static_cast<int>(clock.seconds().count()), 2);
    line += "Z ";
    line += std::to_string(sample.level);
    line += sample.charging ? " 1" : " 0";
    return line;
}

std::optional<BatterySample> battery_history_sample(std::string_view line) {
    std::size_t at = 0;
    const auto year = take_number(line, at, 4);
    if (!year || !take_char(line, at, '-')) return std::nullopt;
    const auto month = take_number(line, at, 2);
    if (!month || !take_char(line, at, '-')) return std::nullopt;
    const auto day = take_number(line, at, 2);
    if (!day || !take_char(line, at, 'T')) return std::nullopt;
    const auto hour = take_number(line, at, 2);
    if (!hour || !take_char(line, at, ':')) return std::nullopt;
    const auto minute = take_number(line, at, 2);
    if (!minute || !take_char(line, at, ':')) return std::nullopt;
    const auto second = take_number(line, at, 2);
    if (!second || !take_char(line, at, 'Z') || !take_char(line, at, ' ')) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{*year},
                                           std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

    // One to three digits of per cent, with no leading zero but for 0 itself.
    const std::size_t level_start = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    const std::string_view digits = line.substr(level_start, at - level_start);
    if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    int level = 0;
    for (const char digit : digits) level = level * 10 + (digit - '0');
    if (!BatteryWarnings::in_range(level) || !take_char(line, at, ' ')) return std::nullopt;
    if (line.size() - at != 1 || (line[at] != '0' && line[at] != '1')) return std::nullopt;

    const sys_seconds time = std::chrono::sys_days{date} + std::chrono::hours{*hour} +
                             std::chrono::minutes{*minute} + std::chrono::seconds{*second};
    return BatterySample{time, level, line[at] == '1'};
}

std::string battery_history_file_name(std::string_view model, std::string_view connection) {
    std::string name;
    bool separate = false;
    for (const std::string_view part : {model, connection}) {
        separate = !name.empty();
        for (const char c : part) {
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
                if (separate && !name.empty()) name += '-';
                separate = false;
                name += lower;
            } else {
                separate = true;
            }
        }
    }
    if (name.empty()) name = "mouse";
    return name + ".log";
}

std::string BatteryHistoryFailure::describe() const {
    std::string reason = error.message();
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z')
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end()) + ": " + reason;
}

std::optional<BatteryHistoryFailure> BatteryHistory::load(sys_seconds now) {
    std::optional<BatteryHistoryFailure> failure;
    file_readings read = read_readings(file_, failure);
    if (failure) return failure;
    samples_ = std::move(read.samples);
    oldest_on_file_ = read.oldest;
    oldest_known_ = true;
    forget_before(now - kept);
    return drop_old_when_due(now);
}

std::optional<BatteryHistoryFailure> BatteryHistory::append(const BatterySample& sample) {
    if (!BatteryWarnings::in_range(sample.level)) return std::nullopt;
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    if (error) return BatteryHistoryFailure{file_.parent_path(), error};

    if (const std::optional<std::error_code> not_file = not_a_file(file_); not_file && *not_file)
        return BatteryHistoryFailure{file_, *not_file};
    // Appended to without a load, the file's old readings are still dropped
    // when due: its first line tells how old they are.
    if (!oldest_known_) {
        oldest_on_file_ = first_reading(file_);
        oldest_known_ = true;
    }
    errno = 0;
    open_file out(open_to_append(file_));
    if (!out) return BatteryHistoryFailure{file_, last_error()};
    std::string line = battery_history_line(sample) + '\n';
    // A line cut short by a crash is left to itself: the new one starts
    // below it. Every write goes to the end, wherever the last read was.
    if (std::fseek(out.get(), -1, SEEK_END) == 0) {
        const int last = std::getc(out.get());
        if (last == EOF) return BatteryHistoryFailure{file_, std::make_error_code(std::errc::io_error)};
        if (last != '\n') line.insert(line.begin(), '\n');
        // Reading and then writing needs a positioning in between.
        std::fseek(out.get(), 0, SEEK_END);
    }
    if (!write_and_close(std::move(out), line)) return BatteryHistoryFailure{file_, last_error()};

    samples_.push_back(sample);
    if (!oldest_on_file_ || sample.time < *oldest_on_file_) oldest_on_file_ = sample.time;
    forget_before(sample.time - kept);
    return drop_old_when_due(sample.time);
}

void BatteryHistory::forget_before(sys_seconds cutoff) {
    std::erase_if(samples_, [cutoff](const BatterySample& sample) { return sample.time < cutoff; });
}

std::optional<BatteryHistoryFailure> BatteryHistory::drop_old_when_due(sys_seconds now) {
    if (!oldest_on_file_ || *oldest_on_file_ >= now - kept - rewrite_after) return std::nullopt;
    return rewrite(now - kept);
}

std::optional<BatteryHistoryFailure> BatteryHistory::rewrite(sys_seconds cutoff) {
    std::optional<BatteryHistoryFailure> failure;
    file_readings read = read_readings(file_, failure);
    if (failure) return failure;
    std::erase_if(read.samples, [cutoff](const BatterySample& sample) { return sample.time < cutoff; });
    std::string text;
    for (const BatterySample& sample : read.samples) text += battery_history_line(sample) + '\n';

    // The whole file or none: a temporary file beside it, every write and
    // the flush checked, then renamed over it.
    fs::path temporary = file_;
    temporary += ".new";
    errno = 0;
    open_file out(open_to_write(temporary));
    if (!out) return BatteryHistoryFailure{temporary, last_error()};
    if (!write_and_close(std::move(out), text)) {
        const std::error_code written = last_error();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return BatteryHistoryFailure{temporary, written};
    }
    std::error_code error;
    fs::rename(temporary, file_, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return BatteryHistoryFailure{file_, error};
    }
    samples_ = std::move(read.samples);
    oldest_on_file_.reset();
    for (const BatterySample& sample : samples_)
        if (!oldest_on_file_ || sample.time < *oldest_on_file_) oldest_on_file_ = sample.time;
    return std::nullopt;
}
