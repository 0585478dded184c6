// One of two processes that talk to the same virtual mouse at once (the
// virtual mouse's answer slot shared through VIRTUAL_MOUSE_SHARED_ANSWER).
// It sends read requests of two kinds in turn and checks that every answer
// arrives and belongs to its own request; prints what went wrong and exits 1
// when any answer was lost or was another process's.
//
//   exchange_turns EXCHANGES TIMES_FILE [--without-lock]
//
// Both processes start their exchanges together: each writes TIMES_FILE.ready
// and waits for TIMES_FILE's folder to hold a file named "go". The start of
// every exchange goes to TIMES_FILE, in microseconds of the system's
// monotonic clock, so that the script can show that the two interleaved.
// --without-lock takes the device lock away: the control run, which must fail.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "zep.h"
#include "zep_device_lock.h"

namespace {

// Much shorter than the mouse's pause, but long enough that two processes
// without the lock would overlap.
void short_pause(int /*milliseconds*/) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

long long now_us() {
    using std::chrono::duration_cast, std::chrono::microseconds, std::chrono::steady_clock;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void wait_for_the_start(const std::filesystem::path& times) {
    std::ofstream(times.string() + ".ready") << "ready\n";
    const std::filesystem::path go = times.parent_path() / "go";
    while (!std::filesystem::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: exchange_turns EXCHANGES TIMES_FILE [--without-lock]\n");
        return 2;
    }
    const int exchanges = std::atoi(argv[1]);
    const std::filesystem::path times_file = argv[2];
    const bool without_lock = argc > 3 && std::string(argv[3]) == "--without-lock";
    zep_set_pause(short_pause);
    const auto found = zep_init();
    if (found->status != 0) {
        std::fprintf(stderr, "exchange_turns: no mouse\n");
        return 2;
    }
    if (without_lock) zep_exchange_lock() = zep_device_lock();
    wait_for_the_start(times_file);

    std::vector<long long> starts;
    starts.reserve(static_cast<std::size_t>(exchanges));
    int failed = 0;
    int foreign = 0;
    for (int i = 0; i < exchanges; ++i) {
        zep_report request = i % 2 == 0 ? ZEP_POLLING_CMD : ZEP_LED_CMD;
        request[ZEP_OFFSET_CODE] = static_cast<std::uint8_t>(request[ZEP_OFFSET_CODE] | ZEP_READ_FLAG);
        if (is_wireless) request[ZEP_OFFSET_TARGET] = ZEP_TARGET_RECEIVER;
        zep_report answer{};
        starts.push_back(now_us());
        if (!zep_send_cmd(request.data(), answer.data()))
            ++failed;
        else if (answer[ZEP_OFFSET_CODE] != request[ZEP_OFFSET_CODE])
            ++foreign;
        // A program does some work between its exchanges; the other gets its turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    zep_exit();
    std::ofstream times(times_file);
    for (const long long start : starts) times << start << '\n';
    std::printf("exchange_turns: %d exchanges, %d failed, %d answers to another request\n", exchanges, failed,
                foreign);
    return failed == 0 && foreign == 0 ? 0 : 1;
}
