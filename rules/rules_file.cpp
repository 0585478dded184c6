/*
 * Reads, checks and writes the rules of automatic profiles. parse_rules runs the JSON parser with
 * duplicate_key_check, then walks the document key by key and stops at the first problem through
 * refuse, which raises a rules_error of the form "place: problem"; read_rules puts the file's
 * readable name in front of that. Profile names are raw file bytes, so rules_text writes them
 * through name_in_json and parse_rules decodes them with name_of_json. write_rules writes into a
 * ".new" file beside the target and renames it over the target only after every byte is written,
 * flushed and closed.
 */
#include "rules_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "file_names.h"
#include "json_keys.h"
#include "profile_file.h"

namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// Every refusal goes through here, so every message reads "place: problem", for example
// "rules[2].profile: empty".
[[noreturn]] void refuse(const std::string& place, const std::string& problem) {
    throw rules_error(place + ": " + problem);
}

// Names a value's kind in the words of the refusals. Signed and unsigned integers are both "a
// number", and any other kind falls back on the library's own type name.
std::string kind_of(const json& value) {
    switch (value.type()) {
        case json::value_t::number_float:
            return "a fraction";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "a list";
        case json::value_t::null:
            return "a null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "a number";
        case json::value_t::binary:
        case json::value_t::discarded:
            break;
    }
    return std::string("a ") + value.type_name();
}

// An empty parent gives the key alone, so a top-level key reads "version", not ".version".
std::string place_of(const std::string& parent, std::string_view key) {
    return parent.empty() ? std::string(key) : parent + "." + std::string(key);
}

// A key given twice, refused at its place.
[[noreturn]] void refuse_twice(const std::vector<json_step>& steps) {
    // Keys are joined with dots and list entries appended as [index]: the steps rules, 1,
    // application give "rules[1].application".
    std::string place;
    for (const json_step& step : steps)
        place = step.is_key ? place_of(place, step.key) : place + "[" + std::to_string(step.index) + "]";
    refuse(place, "given twice");
}

// Refuses a value that is not an object, and any key that is not in `keys`. An empty place stands
// for the whole document. Allowed keys that are missing are not checked here.
void only_keys(const json& object, const std::string& place, std::initializer_list<std::string_view> keys) {
    if (!object.is_object())
        refuse(place.empty() ? "the document" : place, "must be an object, not " + kind_of(object));
    for (const auto& [key, value] : object.items())
        if (std::ranges::find(keys, key) == keys.end()) refuse(place_of(place, key), "unknown key");
}

// A profile's name is its file's bytes, which need not be UTF-8; JSON holds
// only UTF-8. So each byte that is no part of UTF-8 is written \xHH, and a
// backslash is doubled to keep the two apart.
std::string name_in_json(std::string_view bytes) {
    std::string text;
    while (!bytes.empty()) {
        const std::size_t length = utf8_sequence_length(bytes);
        // A byte that begins no valid sequence is escaped on its own, for example byte 0xE9 as the
        // four characters \xe9, and the scan goes on at the next byte.
        if (length == 0) {
            constexpr std::string_view digits = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(bytes.front());
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 0xF];
            bytes.remove_prefix(1);
            continue;
        }
        // Only a one-byte backslash is doubled, and longer sequences are copied whole, so the name
        // a\b becomes a\\b before JSON's own escaping.
        text += bytes.front() == '\\' ? std::string("\\\\") : std::string(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return text;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes name_in_json: two backslashes give one, and a backslash, x and two hex digits (either
// case) give one byte, so \x41 gives 4*16+1 = 65. Any other backslash is refused.
std::string name_of_json(const std::string& text, const std::string& place) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            bytes += text[at];
            continue;
        }
        if (at + 1 < text.size() && text[at + 1] == '\\') {
            bytes += '\\';
            ++at;
            continue;
        }
        // Three characters must follow the backslash, hence at + 3 < size. When they are missing
        // or the first is not x, high stays -1, so low is -1 and the refusal follows.
        const int high = at + 3 < text.size() && text[at + 1] == 'x' ? hex_digit(text[at + 2]) : -1;
        const int low = high >= 0 ? hex_digit(text[at + 3]) : -1;
        if (low < 0) refuse(place, "a backslash is doubled, or begins a byte \\xHH");
        bytes += static_cast<char>(high * 16 + low);
        // Skips the x and both digits; the loop's ++at then moves past the last of them.
        at += 3;
    }
    return bytes;
}

// Gives a string that is present and non-empty, or a refusal that names what the value is instead.
std::string text_at(const json& value, const std::string& place) {
    if (!value.is_string()) refuse(place, "must be a string, not " + kind_of(value));
    std::string text = value.get<std::string>();
    if (text.empty()) refuse(place, "empty");
    return text;
}

// A saved profile's name: its file in the profile folder, never a path
// that leaves it.
std::string profile_name_at(const json& value, const std::string& place) {
    // The check runs on the decoded bytes, not on the written text, so an escaped slash \x2f is
    // refused too. The message quotes the text as it was written.
    const std::string written = text_at(value, place);
    const std::string name = name_of_json(written, place);
    if (name == "." || name == ".." || name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
        refuse(place, "\"" + written + "\" cannot be the name of a profile");
    return name;
}

// Lowercases only ASCII A to Z. Every other byte, including the bytes of UTF-8 sequences, passes
// unchanged whatever the locale.
char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Drops the library's leading bracketed tag by erasing up to the ']' and the space after it,
// leaving the reader's own sentence.
std::string plain_message(const std::exception& error) {
    std::string message = error.what();
    if (message.starts_with("[json.exception")) message.erase(0, message.find(']') + 2);
    return message;
}

// Lowercases the first letter of the system's message so that it reads on after the colon of a
// refusal.
std::string system_reason(int error) {
    std::string reason = std::generic_category().message(error);
    if (!reason.empty() && reason.front() >= 'A' && reason.front() <= 'Z')
        reason.front() = folded(reason.front());
    return reason;
}

// The deleter for unique_ptr, so the file is closed on every way out of read_rules, refusals
// included.
struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// Names match only at equal length and byte for byte after folding: "Game.EXE" matches "game.exe",
// but letters outside A to Z must match exactly.
bool same_application(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return folded(x) == folded(y); });
}

// Gives the first matching rule. parse_rules refuses a second rule for the same application, so
// parsed rules have at most one match.
const profile_rule* profile_rules::rule_for(std::string_view application) const {
    const auto found = std::ranges::find_if(rules, [application](const profile_rule& rule) {
        return same_application(rule.application, application);
    });
    return found == rules.end() ? nullptr : &*found;
}

// A matching rule wins over the fallback. With no rule the fallback is returned, which may be
// none.
std::optional<std::string> profile_rules::profile_for(std::string_view application) const {
    if (const profile_rule* rule = rule_for(application)) return rule->profile;
    return fallback;
}

profile_rules parse_rules(std::string_view text) {
    json document;
    try {
        // The check sees each key while the parse runs, before the parser would keep only the last
        // of two equal keys.
        document = json::parse(text, duplicate_key_check(refuse_twice));
    } catch (const json::exception& error) {
        // The reader's words name the line and column, and quote what it
        // read, which need not be UTF-8.
        throw rules_error("not valid JSON: " + readable_name(plain_message(error)));
    }
    // Unknown top-level keys are refused before any value is checked, so an unknown key is
    // reported even when the version is also wrong.
    only_keys(document, "", {"version", "enabled", "default", "rules"});
    const auto version = document.find("version");
    if (version == document.end()) refuse("version", "missing");
    // is_number_integer refuses 1.0, which would otherwise compare equal to 1.
    if (!version->is_number_integer() || *version != RULES_VERSION)
        refuse("version", "must be " + std::to_string(RULES_VERSION));

    profile_rules rules;
    // A file without "enabled" is on. Only the struct's default, which read_rules returns for a
    // missing file, is off.
    rules.enabled = true;
    if (const auto enabled = document.find("enabled"); enabled != document.end()) {
        if (!enabled->is_boolean()) refuse("enabled", "must be true or false, not " + kind_of(*enabled));
        rules.enabled = enabled->get<bool>();
    }
    // An explicit null is the same as a missing "default": no fallback profile.
    if (const auto fallback = document.find("default"); fallback != document.end() && !fallback->is_null())
        rules.fallback = profile_name_at(*fallback, "default");
    const auto list = document.find("rules");
    // A missing list means no rules, so every application gets the default.
    if (list == document.end()) return rules;
    if (!list->is_array()) refuse("rules", "must be a list, not " + kind_of(*list));
    for (std::size_t index = 0; index < list->size(); ++index) {
        const std::string place = "rules[" + std::to_string(index) + "]";
        const json& entry = (*list)[index];
        only_keys(entry, place, {"application", "profile"});
        // Both keys are required; only_keys has already refused any other key.
        for (const char* key : {"application", "profile"})
            if (!entry.contains(key)) refuse(place_of(place, key), "missing");
        const std::string application = text_at(entry["application"], place + ".application");
        // Duplicates are found with the same case-folded match that profile_for uses, so
        // "Game.exe" after "game.exe" is refused. The earlier index comes from the pointer's
        // distance into the vector.
        if (const profile_rule* earlier = rules.rule_for(application)) {
            const auto first = static_cast<std::size_t>(earlier - rules.rules.data());
            refuse(place + ".application",
                   "\"" + application + "\" has a rule already, rules[" + std::to_string(first) + "]");
        }
        // The application is checked before the profile, so an entry with both wrong reports its
        // application.
        rules.rules.push_back({application, profile_name_at(entry["profile"], place + ".profile")});
    }
    return rules;
}

std::string rules_text(const profile_rules& rules) {
    // ordered_json keeps keys in insertion order, so the output reads version, enabled, default,
    // rules. Application names are written as they are; profile names go through name_in_json so
    // that bytes outside UTF-8 come back unchanged. No fallback is written as null, which
    // parse_rules reads back as none.
    ordered_json list = ordered_json::array();
    for (const profile_rule& rule : rules.rules)
        list.push_back({{"application", rule.application}, {"profile", name_in_json(rule.profile)}});
    const ordered_json document{
        {"version", RULES_VERSION},
        {"enabled", rules.enabled},
        {"default", rules.fallback ? ordered_json(name_in_json(*rules.fallback)) : ordered_json()},
        {"rules", list},
    };
    // Indented by two spaces per level.
    return document.dump(2) + "\n";
}

std::optional<std::filesystem::path> rules_path() {
    const auto folder = profile_folder();
    if (!folder) return std::nullopt;
    return *folder / RULES_FILE_NAME;
}

profile_rules read_rules(const std::filesystem::path& path) {
    const std::string name = readable_path(path);
    std::error_code error;
    // A path that does not exist, with no error from the check, means no rules and the feature
    // off. A failed check goes on to the open, which reports the reason.
    if (!std::filesystem::exists(path, error) && !error) return {};
    // A folder is refused with the system's own words for EISDIR rather than with the message for
    // files that are not regular.
    if (std::filesystem::is_directory(path, error)) refuse(name, system_reason(EISDIR));
    bool not_regular = false;
    // errno is cleared so that an old value is not reported. When it is still 0 after a failure,
    // the refusal names EIO.
    errno = 0;
    const std::unique_ptr<std::FILE, file_closer> file(open_regular_file_to_read(path, not_regular));
    if (not_regular) refuse(name, "not a regular file (a pipe, a device or a socket)");
    if (!file) {
        // A file that vanished between the check and the open still counts as no file.
        if (errno == ENOENT) return {};
        refuse(name, system_reason(errno != 0 ? errno : EIO));
    }
    std::string text;
    std::array<char, 64 * 1024> chunk{};
    // Reads in 64 KiB chunks and refuses as soon as the text passes PROFILE_SIZE_LIMIT, so an
    // oversized file is never read whole. A short read ends the loop, at end of file or on an
    // error; ferror below tells the two apart.
    while (true) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
        text.append(chunk.data(), got);
        if (text.size() > PROFILE_SIZE_LIMIT)
            refuse(name, "larger than " + std::to_string(PROFILE_SIZE_LIMIT / 1024 / 1024) +
                             " MiB, not a rules file");
        if (got < chunk.size()) break;
    }
    if (std::ferror(file.get())) refuse(name, system_reason(errno != 0 ? errno : EIO));
    try {
        return parse_rules(text);
    } catch (const rules_error& broken) {
        // Puts the file's readable name in front of parse_rules' message, for example "rules.json:
        // version: missing".
        refuse(name, broken.what());
    }
}

void write_rules(const std::filesystem::path& path, const profile_rules& rules) {
    const std::string text = rules_text(rules);
    const std::string name = readable_path(path);
    std::error_code error;
    // create_directories sets no error for a folder that already exists.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    if (error) refuse(name, system_reason(error.value()));
    // The file beside is the path plus ".new", for example rules.json.new, in the same folder as
    // the target.
    std::filesystem::path beside = path;
    beside += ".new";
    errno = 0;
    std::FILE* file = std::fopen(beside.string().c_str(), "wb");
    if (file == nullptr) refuse(name, system_reason(errno != 0 ? errno : EIO));
    // The last bytes reach the disk only at the flush and the close: a full
    // disk shows there, and the file beside is then removed, never renamed.
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    // fclose runs even after a failed write, so the file is never left open; for that reason
    // fclose comes first in the &&.
    written = std::fclose(file) == 0 && written;
    // errno is saved before rename and remove can change it.
    const int reason = errno != 0 ? errno : EIO;
    if (written) std::filesystem::rename(beside, path, error);
    if (!written || error) {
        std::error_code ignored;
        // A failed removal is ignored, so the refusal reports the failure to write or rename.
        std::filesystem::remove(beside, ignored);
        refuse(name, system_reason(written ? error.value() : reason));
    }
}
