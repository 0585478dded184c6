// The device lock's files of a test process in a folder of its own. Every
// virtual mouse has the same paths in every process, so tests running at the
// same time (and other checkouts' tests on the same machine) would otherwise
// meet at one lock file and find the mouse busy now and then.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "environment_variables.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace test_support {

class private_lock_folder {
public:
    private_lock_folder() {
#ifdef _WIN32
        const int id = _getpid();
        const char* variable = "LOCALAPPDATA";
#else
        const int id = static_cast<int>(::getpid());
        const char* variable = "XDG_RUNTIME_DIR";
#endif
        folder_ = std::filesystem::temp_directory_path() / ("torvale-test-locks-" + std::to_string(id));
        std::filesystem::create_directories(folder_);
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        set_environment_variable(variable, folder_.string());
    }
    ~private_lock_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    private_lock_folder(const private_lock_folder&) = delete;
    private_lock_folder& operator=(const private_lock_folder&) = delete;

private:
    std::filesystem::path folder_;
};

// Once per process, before the first device is opened.
inline void use_private_lock_folder() {
    static const private_lock_folder folder;
}

}  // namespace test_support
