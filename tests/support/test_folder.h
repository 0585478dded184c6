// A folder of the running test's own under the test framework's temporary
// folder, emptied first: named by its suite and case, so that cases run side
// by side never share one, and a case run again starts clean.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "removable_folder.h"

namespace test_support {

inline std::filesystem::path fresh_test_folder(std::string_view prefix) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(prefix) + "-" + test->test_suite_name() + "-" + test->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / name;
    remove_folder(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace test_support
