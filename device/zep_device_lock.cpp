// What every platform's lock shares: the bounded wait on the platform's
// clock, and the lock file's name.
#include "zep_device_lock.h"

#include "zep_platform.h"

zep_lock_try zep_device_lock::hold(int milliseconds) {
    return hold(milliseconds, zep_platform::monotonic_microseconds, zep_platform::sleep_milliseconds);
}

std::string zep_lock_file_name(std::string_view device_path) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string name = "torvale-device-";
    for (const char c : device_path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        if (plain) {
            name += c;
        } else {
            name += '%';
            name += hex[byte >> 4];
            name += hex[byte & 0x0F];
        }
    }
    return name + ".lock";
}
