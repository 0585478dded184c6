// Where the device lock keeps its files and how it refuses unsafe places.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "zep_device_lock.h"

namespace {

namespace fs = std::filesystem;

class DeviceLockFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zep-lock-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        runtime = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old != nullptr) saved = old;
        had_runtime = old != nullptr;
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override {
        if (had_runtime)
            ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(runtime);
    }

    static fs::perms permissions(const fs::path& path) { return fs::symlink_status(path).permissions(); }

    fs::path runtime;
    std::string saved;
    bool had_runtime = false;
};

TEST_F(DeviceLockFiles, LockFileIsPrivateAndNamedByThePath) {
    const zep_device_lock lock("/dev/hidraw2");
    ASSERT_TRUE(lock.usable());
    const fs::path dir = runtime / "torvale";
    const fs::path file = dir / "torvale-device-%2Fdev%2Fhidraw2.lock";
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(permissions(dir) & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(permissions(file) & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(DeviceLockFiles, ASymlinkedLockDirectoryIsNotFollowed) {
    const fs::path elsewhere = runtime / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all);
    fs::create_directory_symlink(elsewhere, runtime / "torvale");
    const zep_device_lock lock("/dev/hidraw2");
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(DeviceLockFiles, ASymlinkedLockFileIsNotFollowed) {
    const fs::path dir = runtime / "torvale";
    fs::create_directory(dir);
    fs::permissions(dir, fs::perms::owner_all);
    const fs::path target = runtime / "target";
    fs::create_symlink(target, dir / zep_lock_file_name("/dev/hidraw2"));
    const zep_device_lock lock("/dev/hidraw2");
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(DeviceLockFiles, ADirectoryOthersCanWriteIsNotUsed) {
    const fs::path dir = runtime / "torvale";
    fs::create_directory(dir);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_write | fs::perms::others_write);
    const zep_device_lock lock("/dev/hidraw2");
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(DeviceLockFiles, HoldAndLetGoOnAnInertLockDoNothing) {
    zep_device_lock inert;
    EXPECT_FALSE(inert.usable());
    const zep_device_lock_scope held(inert);
}

TEST(DeviceLockNames, DifferentPathsNeverShareAFile) {
    EXPECT_EQ(zep_lock_file_name("/dev/hidraw2"), "torvale-device-%2Fdev%2Fhidraw2.lock");
    EXPECT_EQ(zep_lock_file_name("a.b-c_D9"), "torvale-device-a.b-c_D9.lock");
    EXPECT_NE(zep_lock_file_name("a/b"), zep_lock_file_name("a_b"));
    EXPECT_NE(zep_lock_file_name("a/b"), zep_lock_file_name("a%2Fb"));
    EXPECT_EQ(zep_lock_file_name("\xff "), "torvale-device-%FF%20.lock");
}

}  // namespace
