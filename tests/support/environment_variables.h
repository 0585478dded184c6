// Setting and removing environment variables in a test: POSIX has setenv and
// unsetenv, Windows _putenv_s, where an empty value removes the variable.
#pragma once

#include <cstdlib>
#include <string>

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

}  // namespace test_support
