/*
 * A callback for the JSON parser that keeps the open objects and lists as a stack, with each
 * object's keys so far. On the first key seen twice in one object, it calls the refusal with the
 * steps that lead to that key. It returns true for every event, so nothing is dropped from the
 * parsed value.
 */
#include "json_keys.h"

bool duplicate_key_check::operator()(int, nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
    using parse_event = nlohmann::json::parse_event_t;
    switch (event) {
        case parse_event::object_start:
        case parse_event::array_start:
            // A nested object or list is itself an entry of the list that holds it, so it is
            // counted before its own level is pushed.
            count_list_entry();
            open.push_back({event == parse_event::object_start});
            break;
        case parse_event::object_end:
        case parse_event::array_end:
            if (!open.empty()) open.pop_back();
            break;
        case parse_event::key:
            // For a key event, parsed holds the key as a string. Each object has its own set, so
            // equal keys in sibling objects are allowed.
            open.back().key = parsed.get<std::string>();
            if (!open.back().keys.insert(open.back().key).second) {
                std::vector<json_step> steps;
                for (const level& each : open)
                    steps.push_back({each.object, each.key, each.object ? 0 : each.entries - 1});
                refuse(steps);
            }
            break;
        case parse_event::value:
            count_list_entry();
            break;
    }
    return true;
}

void duplicate_key_check::count_list_entry() {
    // Only entries of lists are counted; the values of an object's keys are not.
    if (!open.empty() && !open.back().object) ++open.back().entries;
}
