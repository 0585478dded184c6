/*
 * Writes a profile's records onto the mouse one exchange at a time and accounts for each.
 * write_profile picks the records the request names that differ from what the mouse holds (or
 * every named one, with force) and walks them in MOUSE_RECORDS order through write_checked. The
 * mouse's answers are carried forward in the report's held settings. A mouse that stops answering
 * or stays held by another program marks the later writes not reached, while a refusal marks only
 * its own record. The reports then become English text for torvalectl or translatable lines for
 * the window.
 */
#include "profile_apply.h"

#include <algorithm>

namespace {

// What became of a setting; the setting's name fills %1.
constexpr zep_text ALREADY_HELD = zep_translatable("Profile", "%1: already held");
constexpr zep_text WRITTEN = zep_translatable("Profile", "%1: written");
constexpr zep_text REFUSED = zep_translatable("Profile", "%1: refused by the mouse");
constexpr zep_text REFUSED_HOLDING = zep_translatable("Profile", "%1: refused by the mouse, which holds");
constexpr zep_text NOT_VERIFIED =
    zep_translatable("Profile", "%1: not verified, the mouse stopped answering");
constexpr zep_text NOT_REACHED = zep_translatable("Profile", "%1: not reached");
constexpr zep_text LEFT_OUT = zep_translatable("Profile", "%1: not written:");
constexpr zep_text ONE_HELD = zep_translatable("Profile", "1 setting already held");
constexpr zep_text MANY_HELD = zep_translatable("Profile", "%1 settings already held");
// A value the mouse holds and the one that was wanted, as the profile writes
// them; all but the last of a list end in a semicolon.
constexpr zep_text HOLDS = zep_translatable("ProfileQuoted", "%1, not %2");
constexpr zep_text HOLDS_THEN = zep_translatable("ProfileQuoted", "%1, not %2;");

// Each value of this record the mouse holds differently from what was wanted.
std::vector<profile_difference> record_differences(mouse_record record, const mouse_settings& wanted,
                                                   const mouse_settings& answered, int model) {
    // Starting from wanted and taking only this record from the answer means every difference
    // found lies in this record: an answered 500 Hz against a wanted 1000 Hz yields that one
    // difference alone.
    mouse_settings held = wanted;
    copy_record(record, answered, held);
    return profile_differences(wanted, held, model);
}

// One record written and checked. `held` is what the mouse holds, and takes
// what the mouse says it holds now.
setting_outcome write_checked(mouse_record record, const mouse_settings& wanted, mouse_settings& held,
                              int model, std::vector<profile_difference>& differences) {
    // The write goes out from a copy of held with only this record taken from wanted, so held
    // itself changes only once the mouse has answered.
    mouse_settings answered = held;
    copy_record(record, wanted, answered);
    if (write_record(record, answered)) {
        // The DPI record's answer does not carry the record; a read does.
        if (record == mouse_record::dpi && !read_record(record, answered))
            return setting_outcome::not_verified;
    } else if (zep_mouse_busy()) {
        // The lock stayed with another program: the write was never sent.
        return setting_outcome::not_reached;
    } else if (zep_last_exchange_refused()) {
        // Refused outright: held and the differences stay untouched, so the line reads a plain
        // refusal.
        return setting_outcome::refused;
    } else {
        // No answer: whether the mouse took the record, a read of it tells.
        answered = held;
        if (!read_record(record, answered)) return setting_outcome::not_verified;
    }
    // Every path reaching here leaves answered holding what the mouse reports for this record; a
    // record whose answer differs from what was wanted counts as refused even though the write
    // succeeded.
    copy_record(record, answered, held);
    differences = record_differences(record, wanted, answered, model);
    return differences.empty() ? setting_outcome::written : setting_outcome::refused;
}

bool outcome_is(const setting_report& setting, std::initializer_list<setting_outcome> outcomes) {
    return std::ranges::find(outcomes, setting.outcome) != outcomes.end();
}

// Puts the separator only between parts: {"a", "b"} with ", " gives "a, b", and no parts give an
// empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view between) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : std::string(between)) + part;
    return text;
}

}  // namespace

bool apply_report::nothing_to_change() const {
    return std::ranges::all_of(
        settings, [](const setting_report& s) { return s.outcome == setting_outcome::unchanged; });
}

// A record that was tried and then refused or not verified counts as sent.
bool apply_report::nothing_sent() const {
    return std::ranges::all_of(settings, [](const setting_report& s) {
        return outcome_is(s, {setting_outcome::unchanged, setting_outcome::not_reached});
    });
}

bool apply_report::complete() const {
    return std::ranges::all_of(settings, [](const setting_report& s) {
        return outcome_is(s, {setting_outcome::unchanged, setting_outcome::written});
    });
}

bool apply_report::mouse_stopped() const {
    return std::ranges::any_of(settings, [](const setting_report& s) {
        return outcome_is(s, {setting_outcome::not_verified, setting_outcome::not_reached});
    });
}

std::vector<mouse_record> records_to_write(const profile_request& request, const mouse_settings& wanted,
                                           const mouse_settings& held, bool force) {
    std::vector<mouse_record> records;
    // Walks MOUSE_RECORDS, so the list comes back in write order whatever order the request was
    // built in.
    for (const mouse_record record : MOUSE_RECORDS)
        if (request.names(record) && (force || !same_record(record, wanted, held))) records.push_back(record);
    return records;
}

apply_report write_profile(const profile_request& request, const mouse_settings& wanted,
                           const mouse_settings& held, int model, bool force,
                           const std::function<void(const setting_report&)>& each) {
    apply_report report{{}, held};
    const std::vector<mouse_record> to_write = records_to_write(request, wanted, held, force);
    // Once a record ends not verified or not reached, each later record that needs a write is
    // marked not reached with no exchange; records already held still report unchanged.
    bool stopped = false;
    for (const mouse_record record : MOUSE_RECORDS) {
        if (!request.names(record)) continue;
        setting_report setting{record, setting_outcome::unchanged, {}};
        if (std::ranges::find(to_write, record) == to_write.end()) {
            // Already held: nothing to write.
        } else if (stopped) {
            setting.outcome = setting_outcome::not_reached;
        } else {
            setting.outcome = write_checked(record, wanted, report.held, model, setting.differences);
            stopped = outcome_is(setting, {setting_outcome::not_verified, setting_outcome::not_reached});
            // Set after each write; since no write follows a stop, its last value tells whether
            // that stop came from another program holding the mouse.
            report.busy = stopped && zep_mouse_busy();
        }
        report.settings.push_back(setting);
        // Called in order for every named record, held ones included, before the next exchange
        // starts.
        if (each) each(setting);
    }
    return report;
}

std::string describe_setting(const setting_report& report) {
    // Only a refusal with differences gets its own wording, listing each difference's English text
    // joined by semicolons; every other case is the English of setting_line.
    if (report.outcome != setting_outcome::refused || report.differences.empty())
        return zep_english(setting_line(report));
    std::vector<std::string> differences;
    for (const profile_difference& difference : report.differences) differences.push_back(difference.english);
    return std::string(mouse_record_name(report.record)) +
           ": refused by the mouse, which holds other values: " + joined(differences, "; ");
}

std::vector<zep_message> setting_line(const setting_report& report) {
    const std::vector<std::string> name{std::string(mouse_record_name(report.record))};
    switch (report.outcome) {
        case setting_outcome::unchanged:
            return {{ALREADY_HELD, name}};
        case setting_outcome::written:
            return {{WRITTEN, name}};
        case setting_outcome::refused: {
            if (report.differences.empty()) return {{REFUSED, name}};
            std::vector<zep_message> line{{REFUSED_HOLDING, name}};
            for (const profile_difference& difference : report.differences) {
                // Each difference's place messages come first, so the line names the place and
                // then what the mouse holds there.
                line.insert(line.end(), difference.place.begin(), difference.place.end());
                // Compares addresses, so only the final difference uses HOLDS without the trailing
                // semicolon: two differences read "a, not b;" and then "c, not d".
                const bool last = &difference == &report.differences.back();
                line.push_back({last ? HOLDS : HOLDS_THEN, {difference.held, difference.wanted}});
            }
            return line;
        }
        case setting_outcome::not_verified:
            return {{NOT_VERIFIED, name}};
        case setting_outcome::not_reached:
            break;
    }
    return {{NOT_REACHED, name}};
}

std::vector<zep_message> left_out_line(const profile_error& reason) {
    // Every setting of a profile is one record's; a reason of no setting is said as it is.
    if (!reason.record()) return reason.message();
    std::vector<zep_message> line{{LEFT_OUT, {std::string(mouse_record_name(*reason.record()))}}};
    // The record's name leads, followed by the reason as said within that record.
    line.insert(line.end(), reason.within_record().begin(), reason.within_record().end());
    return line;
}

zep_message already_held_line(int count) {
    // Exactly one takes the singular text; any other count, zero included, uses the plural with
    // the number.
    if (count == 1) return {ONE_HELD, {}};
    return {MANY_HELD, {std::to_string(count)}};
}

std::string describe_shortfall(const apply_report& report) {
    std::vector<std::string> not_written;
    for (const setting_report& setting : report.settings)
        if (!outcome_is(setting, {setting_outcome::unchanged, setting_outcome::written}))
            not_written.emplace_back(mouse_record_name(setting.record));
    // A busy stop leads with the busy text and adds "not verified" only when some record was not
    // verified.
    if (report.busy) {
        const bool unknown = std::ranges::any_of(report.settings, [](const setting_report& s) {
            return s.outcome == setting_outcome::not_verified;
        });
        return std::string(mouse_busy_text.english) + "; not written: " + joined(not_written, ", ") +
               (unknown ? "; not verified" : "");
    }
    if (report.mouse_stopped())
        return "the mouse stopped answering; not written: " + joined(not_written, ", ") + "; not verified";
    // With no stop, the shortfall comes only from refusals, whose held values the mouse did
    // report.
    return "the mouse does not hold the whole profile; not written: " + joined(not_written, ", ");
}
