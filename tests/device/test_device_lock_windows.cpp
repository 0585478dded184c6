// The device lock on Windows: its file lies in the user's local application
// data, and while one holder has it, nobody else can lock that file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "environment_variables.h"
#include "zep_device_lock.h"

namespace {

namespace fs = std::filesystem;

// Two device paths that differ in a few characters; the tests expect each to get its own lock
// file.
constexpr const char* MARKED_PATH =
    "\\\\?\\hid#vid_7f3a&pid_6107&mi_02#8&2a7c1e0&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr const char* OTHER_PATH =
    "\\\\?\\hid#vid_7f3a&pid_6108&mi_02#8&2a7c1e1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Each test runs with LOCALAPPDATA pointed at a fresh folder under the temporary directory, so
// lock files land only there; TearDown restores the variable.
class DeviceLockWindows : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes that run at the same time from
        // sharing lock files.
        local = fs::temp_directory_path() / ("zep-lock-test-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(local);
        // If the variable was unset, saved stays empty and TearDown removes the variable instead
        // of restoring it.
        if (const char* old = std::getenv("LOCALAPPDATA")) saved = old;
        test_support::set_environment_variable("LOCALAPPDATA", local.string());
    }
    void TearDown() override {
        if (saved.empty())
            test_support::remove_environment_variable("LOCALAPPDATA");
        else
            test_support::set_environment_variable("LOCALAPPDATA", saved);
        std::error_code ignored;
        // The error_code overload keeps a folder that cannot be removed from throwing out of
        // TearDown.
        fs::remove_all(local, ignored);
    }

    // Another holder of the same file, trying without waiting.
    static bool others_can_lock(const fs::path& file) {
        // All three share flags keep the open itself from clashing with the holder's handle; only
        // the byte-range lock below decides.
        const HANDLE other = CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(other, INVALID_HANDLE_VALUE) << "the lock file cannot be opened";
        // A file that cannot be opened counts as not lockable, after the EXPECT above has already
        // failed the test.
        if (other == INVALID_HANDLE_VALUE) return false;
        // A zeroed OVERLAPPED puts the lock at offset 0, and the call asks for one byte;
        // FAIL_IMMEDIATELY makes it return at once when that byte is held elsewhere rather than
        // wait.
        OVERLAPPED from_start{};
        const bool locked =
            LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &from_start) != 0;
        // Releasing its own lock first leaves the file as the holder left it for the next check.
        if (locked) UnlockFileEx(other, 0, 1, 0, &from_start);
        CloseHandle(other);
        return locked;
    }

    fs::path file_of(const std::string& device_path) const {
        return local / "torvale" / zep_lock_file_name(device_path);
    }

    fs::path local;
    std::string saved;
};

TEST_F(DeviceLockWindows, LockFileLiesInLocalAppDataNamedByThePath) {
    const zep_device_lock lock(MARKED_PATH);
    ASSERT_TRUE(lock.usable());
    EXPECT_TRUE(fs::is_regular_file(file_of(MARKED_PATH)));
}

TEST_F(DeviceLockWindows, NobodyElseLocksWhileItIsHeld) {
    zep_device_lock lock(MARKED_PATH);
    ASSERT_TRUE(lock.usable());
    const fs::path file = file_of(MARKED_PATH);
    // Constructing the lock only prepares the file; nothing is locked until try_hold.
    EXPECT_TRUE(others_can_lock(file)) << "held before try_hold()";
    ASSERT_EQ(lock.try_hold(), zep_lock_try::taken);
    EXPECT_FALSE(others_can_lock(file));
    lock.let_go();
    EXPECT_TRUE(others_can_lock(file)) << "still held after let_go()";
}

TEST_F(DeviceLockWindows, ClosingTheLockLetsGo) {
    const fs::path file = file_of(MARKED_PATH);
    {
        zep_device_lock lock(MARKED_PATH);
        ASSERT_EQ(lock.try_hold(), zep_lock_try::taken);
        EXPECT_FALSE(others_can_lock(file));
    }
    EXPECT_TRUE(others_can_lock(file));
}

TEST_F(DeviceLockWindows, OtherDevicesHaveLocksOfTheirOwn) {
    zep_device_lock first(MARKED_PATH);
    const zep_device_lock second(OTHER_PATH);
    ASSERT_TRUE(second.usable());
    ASSERT_EQ(first.try_hold(), zep_lock_try::taken);
    EXPECT_TRUE(others_can_lock(file_of(OTHER_PATH)));
    first.let_go();
}

// A second open of the same lock, as another program has it: busy while the
// first holds it, and free again once it lets go.
TEST_F(DeviceLockWindows, ASecondOpenFindsItBusy) {
    zep_device_lock first(MARKED_PATH);
    zep_device_lock second(MARKED_PATH);
    ASSERT_EQ(first.try_hold(), zep_lock_try::taken);
    // A lock held elsewhere is reported as busy, not as a problem, so problem() stays empty.
    EXPECT_EQ(second.try_hold(), zep_lock_try::busy);
    EXPECT_TRUE(second.problem().empty());
    first.let_go();
    EXPECT_EQ(second.try_hold(), zep_lock_try::taken);
    second.let_go();
}

TEST_F(DeviceLockWindows, WithoutLocalAppDataTheTemporaryFolderServes) {
    test_support::remove_environment_variable("LOCALAPPDATA");
    const zep_device_lock lock(MARKED_PATH);
    EXPECT_TRUE(lock.usable());
}

}  // namespace
