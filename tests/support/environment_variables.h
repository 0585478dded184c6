// Setting and removing environment variables in a test: POSIX has setenv and
// unsetenv, Windows _putenv_s, where an empty value removes the variable.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

#ifdef _WIN32
inline void set_environment_variable(const char* name, const std::string& value) {
    _putenv_s(name, value.c_str());
}
inline void remove_environment_variable(const char* name) {
    _putenv_s(name, "");
}
#else
inline void set_environment_variable(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
}
inline void remove_environment_variable(const char* name) {
    unsetenv(name);
}
#endif

// Removes the variables for as long as it lives, and gives each back its old
// value (or its absence) at the end: a case sets only what it is about.
class ClearedEnvironment {
public:
    explicit ClearedEnvironment(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            remove_environment_variable(name);
        }
    }
    ~ClearedEnvironment() {
        for (const auto& [name, value] : saved) {
            if (value)
                set_environment_variable(name, *value);
            else
                remove_environment_variable(name);
        }
    }
    ClearedEnvironment(const ClearedEnvironment&) = delete;
    ClearedEnvironment& operator=(const ClearedEnvironment&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

}  // namespace test_support
