// Reading JSON a person wrote. The parser takes the last of two equal keys;
// a person who wrote a key twice made a mistake, so the parse is told each
// key and refuses the second: json::parse(text, duplicate_key_check(...)).
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

// One step from a document to a value in it: an object's key, or a list's
// entry by its index from 0.
struct json_step {
    bool is_key;
    std::string key;
    std::size_t index;
};

class duplicate_key_check {
public:
    // Raises the refusal of the key given twice, reached by these steps.
    using refusal = std::function<void(const std::vector<json_step>& steps)>;
    explicit duplicate_key_check(refusal refuse) : refuse(std::move(refuse)) {}

    bool operator()(int depth, nlohmann::json::parse_event_t event, const nlohmann::json& parsed);

private:
    // An object or a list being read. The steps are put together only for a
    // refusal: kept for every level, a deeply nested list would cost the
    // square of its depth.
    struct level {
        bool object;
        std::set<std::string> keys{};
        std::string key{};        // an object's: its last key
        std::size_t entries = 0;  // a list's: its entries so far
    };

    void count_list_entry();

    refusal refuse;
    std::vector<level> open;
};
