// Where the device lock is taken: on the device node itself when the path
// names one, else in a lock file of this user's, refusing unsafe places; and
// how long a try waits for it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "zep_device_lock.h"

namespace {

namespace fs = std::filesystem;

// Points XDG_RUNTIME_DIR at a fresh temporary directory for each test, so lock files land where
// the test can inspect them, and puts the variable back afterwards.
class DeviceLockFiles : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer; the
        // result is the created directory's name.
        std::string pattern = (fs::temp_directory_path() / "zep-lock-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        runtime = pattern;
        // Whether the variable existed is kept apart from its value, so TearDown can unset it
        // instead of setting it to an empty string.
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

    // symlink_status reports the link itself rather than what it points at, which matters for the
    // symlink tests.
    static fs::perms permissions(const fs::path& path) { return fs::symlink_status(path).permissions(); }

    fs::path runtime;
    std::string saved;
    bool had_runtime = false;
};

// The lock file lives in a torvale folder in the runtime directory, named from the device path
// with '/' written as %2F; the folder is exactly owner-only and the file has no group or other
// bits.
TEST_F(DeviceLockFiles, LockFileIsPrivateAndNamedByThePath) {
    const zep_device_lock lock("/dev/hidraw2");
    ASSERT_TRUE(lock.usable());
    const fs::path dir = runtime / "torvale";
    const fs::path file = dir / "torvale-device-%2Fdev%2Fhidraw2.lock";
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(permissions(dir) & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(permissions(file) & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

// A torvale entry that is a symlink to another directory must not be used, so no file may appear
// in its target.
TEST_F(DeviceLockFiles, ASymlinkedLockDirectoryIsNotFollowed) {
    const fs::path elsewhere = runtime / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all);
    fs::create_directory_symlink(elsewhere, runtime / "torvale");
    const zep_device_lock lock("/dev/hidraw2");
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The lock file's own name is a symlink to a path that does not exist; opening must not create
// that target.
TEST_F(DeviceLockFiles, ASymlinkedLockFileIsNotFollowed) {
    const fs::path dir = runtime / "torvale";
    fs::create_directory(dir);
    fs::permissions(dir, fs::perms::owner_all);
    const fs::path target = runtime / "target";
    fs::create_symlink(target, dir / zep_lock_file_name("/dev/hidraw2"));
    const zep_device_lock lock("/dev/hidraw2");
    EXPECT_FALSE(fs::exists(target));
}

// A lock folder that group or others can write is refused, so nothing is created inside it.
TEST_F(DeviceLockFiles, ADirectoryOthersCanWriteIsNotUsed) {
    const fs::path dir = runtime / "torvale";
    fs::create_directory(dir);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_write | fs::perms::others_write);
    const zep_device_lock lock("/dev/hidraw2");
    EXPECT_TRUE(fs::is_empty(dir));
}

// A lock file that cannot be opened leaves the lock unusable, with the reason.
TEST_F(DeviceLockFiles, ALockFileThatCannotBeOpenedIsAProblemInWords) {
    const fs::path dir = runtime / "torvale";
    fs::create_directory(dir);
    fs::permissions(dir, fs::perms::owner_all);
    fs::create_directory(dir / zep_lock_file_name("/dev/hidraw2"));
    zep_device_lock lock("/dev/hidraw2");
    EXPECT_FALSE(lock.usable());
    EXPECT_EQ(lock.try_hold(), zep_lock_try::failed);
    EXPECT_EQ(
        lock.problem(),
        "cannot open the mouse's lock file torvale-device-%2Fdev%2Fhidraw2.lock (Is a directory); another "
        "program could take this one's answers from the mouse");
}

// A default-made lock has no file: every try fails, yet there is no problem text, and let_go on it
// must be harmless.
TEST_F(DeviceLockFiles, ALockWithoutAFileFailsEveryTryWithNothingToTell) {
    zep_device_lock inert;
    EXPECT_FALSE(inert.usable());
    EXPECT_EQ(inert.try_hold(), zep_lock_try::failed);
    EXPECT_TRUE(inert.problem().empty());
    inert.let_go();
}

// Two opens of one lock are what two programs have: each try of the second
// finds it busy while the first holds it.
TEST_F(DeviceLockFiles, ASecondOpenFindsItBusyUntilTheFirstLetsGo) {
    // Each open is a separate hold on the same file; a different device path gives a different
    // file and so an independent lock.
    zep_device_lock first("/dev/hidraw2");
    zep_device_lock second("/dev/hidraw2");
    zep_device_lock other_device("/dev/hidraw5");
    ASSERT_EQ(first.try_hold(), zep_lock_try::taken);
    EXPECT_EQ(second.try_hold(), zep_lock_try::busy);
    EXPECT_TRUE(second.problem().empty()) << "busy is no problem";
    EXPECT_EQ(other_device.try_hold(), zep_lock_try::taken);
    first.let_go();
    EXPECT_EQ(second.try_hold(), zep_lock_try::taken);
    // Once second holds it, first is the one that finds it busy.
    EXPECT_EQ(first.try_hold(), zep_lock_try::busy);
}

// ---- The device node itself -------------------------------------------------------

// A character device of the test's own (the numbers of /dev/null), so that
// nobody else on the machine shares its lock. Making one needs root.
class DeviceNodeLock : public DeviceLockFiles {
protected:
    void SetUp() override {
        DeviceLockFiles::SetUp();
        node = (runtime / "hidraw9").string();
        // Major 1, minor 3 match /dev/null; without root mknod fails and the test is skipped, not
        // failed.
        if (::mknod(node.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) != 0)
            GTEST_SKIP() << "cannot make a device node here (" << std::strerror(errno) << "): needs root";
    }

    std::string node;
};

TEST_F(DeviceNodeLock, IsTakenOnTheNodeWithNoLockFile) {
    zep_device_lock first(node);
    ASSERT_TRUE(first.usable());
    EXPECT_TRUE(first.problem().empty());
    // A device node is locked directly, so the torvale lock folder must not even be created.
    EXPECT_FALSE(fs::exists(runtime / "torvale")) << "a lock file was made for a device node";
    zep_device_lock second(node);
    ASSERT_EQ(first.try_hold(), zep_lock_try::taken);
    EXPECT_EQ(second.try_hold(), zep_lock_try::busy);
    first.let_go();
    EXPECT_EQ(second.try_hold(), zep_lock_try::taken);
}

// Programs started with other environments (sudo, cron) meet at the node.
TEST_F(DeviceNodeLock, IsSharedWhateverTheRuntimeDirectory) {
    zep_device_lock first(node);
    const fs::path elsewhere = runtime / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", elsewhere.c_str(), 1);
    zep_device_lock second(node);
    ASSERT_EQ(first.try_hold(), zep_lock_try::taken);
    EXPECT_EQ(second.try_hold(), zep_lock_try::busy);
}

// ---- The bounded wait ---------------------------------------------------------------

// A clock that only the sleeps move, and a record of them.
struct FakeTime {
    std::int64_t now_us = 1'000'000;
    std::vector<int> sleeps;
    int let_go_after = -1;  // the other holder lets go after this many sleeps
    zep_device_lock* other = nullptr;

    auto now() {
        // Both callables capture this, so the FakeTime must outlive the hold call and must not be
        // copied away from them.
        return [this] { return now_us; };
    }
    auto sleep() {
        return [this](int milliseconds) {
            sleeps.push_back(milliseconds);
            now_us += std::int64_t{milliseconds} * 1000;
            // After the let_go_after-th sleep the other holder releases the lock; the default of
            // -1 never matches because the count is at least 1 here.
            if (static_cast<int>(sleeps.size()) == let_go_after) other->let_go();
        };
    }
};

int total(const std::vector<int>& sleeps) {
    int sum = 0;
    for (const int milliseconds : sleeps) sum += milliseconds;
    return sum;
}

// The waiter sleeps in steps of at most RETRY_MS, and the steps add up to exactly the 3000 ms
// bound, so the last step is cut short to land on it.
TEST_F(DeviceLockFiles, AWaitForAHeldLockEndsBusyAtItsBound) {
    zep_device_lock holder("/dev/hidraw2");
    zep_device_lock waiter("/dev/hidraw2");
    ASSERT_EQ(holder.try_hold(), zep_lock_try::taken);
    FakeTime time;
    EXPECT_EQ(waiter.hold(3000, time.now(), time.sleep()), zep_lock_try::busy);
    EXPECT_EQ(total(time.sleeps), 3000) << "gave up before the bound, or waited past it";
    for (const int milliseconds : time.sleeps) EXPECT_LE(milliseconds, zep_device_lock::RETRY_MS);
}

TEST_F(DeviceLockFiles, AWaitTakesTheLockOnceTheHolderLetsGo) {
    zep_device_lock holder("/dev/hidraw2");
    zep_device_lock waiter("/dev/hidraw2");
    ASSERT_EQ(holder.try_hold(), zep_lock_try::taken);
    FakeTime time;
    time.let_go_after = 10;
    time.other = &holder;
    EXPECT_EQ(waiter.hold(3000, time.now(), time.sleep()), zep_lock_try::taken);
    // The try after the tenth sleep takes the lock, so no extra sleep follows the release.
    EXPECT_EQ(time.sleeps.size(), 10u);
}

// A free lock is taken on the first try without sleeping. Then the holder, with a zero wait, tries
// exactly once, finds the waiter holding it and returns busy, still without a sleep.
TEST_F(DeviceLockFiles, AFreeLockIsTakenWithoutSleepingAndAZeroWaitTriesOnce) {
    zep_device_lock holder("/dev/hidraw2");
    zep_device_lock waiter("/dev/hidraw2");
    FakeTime time;
    EXPECT_EQ(waiter.hold(3000, time.now(), time.sleep()), zep_lock_try::taken);
    EXPECT_TRUE(time.sleeps.empty());
    EXPECT_EQ(holder.hold(0, time.now(), time.sleep()), zep_lock_try::busy);
    EXPECT_TRUE(time.sleeps.empty());
}

// A lock that cannot be taken is told once, and the exchanges go on without it.
std::vector<std::string>& told() {
    // A function-local static lets the captureless report lambda, which has to convert to a plain
    // function pointer, reach the list.
    static std::vector<std::string> problems;
    return problems;
}

class LockProblem : public device_test::DeviceTest {
protected:
    // DeviceTest::SetUp runs first, and XDG_RUNTIME_DIR is overridden after it, so this test's
    // folder is the one the lock uses.
    void SetUp() override {
        DeviceTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "zep-lock-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        runtime = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        had_runtime = old != nullptr;
        if (had_runtime) saved = old;
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        told().clear();
        previous_report =
            zep_set_lock_problem_report([](const char* problem) { told().emplace_back(problem); });
    }
    // The report hook is restored before DeviceTest::TearDown, and the environment after it,
    // reversing the order of SetUp.
    void TearDown() override {
        zep_set_lock_problem_report(previous_report);
        DeviceTest::TearDown();
        if (had_runtime)
            ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(runtime);
    }

    fs::path runtime;
    std::string saved;
    bool had_runtime = false;
    zep_lock_problem_fn previous_report = nullptr;
};

TEST_F(LockProblem, IsToldOnceAndTheExchangesGoOn) {
    const virtual_mouse::DeviceId device =
        virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, device_test::CABLE_PID);
    // The lock file name is worked out from the same device path the library will open, so the
    // blocking directory below sits exactly where it looks.
    const std::string lock_file = zep_lock_file_name(virtual_mouse::path_of(device, 2));
    const fs::path dir = runtime / "torvale";
    fs::create_directory(dir);
    fs::permissions(dir, fs::perms::owner_all);
    fs::create_directory(dir / lock_file);
    // zep_init is called directly instead of connect, so the lock problem met on opening is not
    // lost with a cleared log.
    ASSERT_EQ(zep_init()->status, 0);

    std::int32_t polling = 0;
    EXPECT_TRUE(zep_set_get_polling(true, &polling));
    EXPECT_TRUE(zep_set_get_polling(true, &polling));
    ASSERT_EQ(told().size(), 1u);
    EXPECT_EQ(told()[0],
              "cannot open the mouse's lock file " + lock_file +
                  " (Is a directory); another program could take this one's answers from the mouse");
    // Two reads, yet one report: the problem is told once and the reads still succeed. A lock that
    // cannot be taken is not reported as the mouse being busy.
    EXPECT_FALSE(zep_mouse_busy());
}

TEST_F(LockProblem, AWholeLockTellsNothing) {
    connect(device_test::CABLE_PID);
    std::int32_t polling = 0;
    EXPECT_TRUE(zep_set_get_polling(true, &polling));
    EXPECT_TRUE(told().empty());
}

TEST(DeviceLockNames, DifferentPathsNeverShareAFile) {
    // Letters, digits, '.', '-' and '_' stay as they are. Every other byte becomes % with two
    // capital hex digits, '%' included, so "a/b", "a_b" and "a%2Fb" all get different names.
    EXPECT_EQ(zep_lock_file_name("/dev/hidraw2"), "torvale-device-%2Fdev%2Fhidraw2.lock");
    EXPECT_EQ(zep_lock_file_name("a.b-c_D9"), "torvale-device-a.b-c_D9.lock");
    EXPECT_NE(zep_lock_file_name("a/b"), zep_lock_file_name("a_b"));
    EXPECT_NE(zep_lock_file_name("a/b"), zep_lock_file_name("a%2Fb"));
    EXPECT_EQ(zep_lock_file_name("\xff "), "torvale-device-%FF%20.lock");
}

}  // namespace
