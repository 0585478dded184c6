// Removing a test's folder even when a test took the permissions away from a
// file in it: Windows will not remove a read-only file, so a second run would
// fail before it starts.
#pragma once

#include <filesystem>
#include <system_error>

namespace test_support {

inline void remove_folder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (!fs::exists(folder, ignored)) return;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code walking;
    for (fs::recursive_directory_iterator entry(folder, walking), end; !walking && entry != end;
         entry.increment(walking))
        fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
}

}  // namespace test_support
