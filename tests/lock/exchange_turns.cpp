// One of two processes that talk to the same virtual mouse at once (the
// virtual mouse's answer slot shared through VIRTUAL_MOUSE_SHARED_ANSWER).
// It sends read requests of two kinds in turn and checks that every answer
// arrives and belongs to its own request; prints what went wrong and exits 1
// when any answer was lost or was another process's.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "zep.h"

namespace {

// Much shorter than the mouse's pause, but long enough that two processes
// without the lock would overlap.
void short_pause(int /*milliseconds*/) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

int main(int argc, char** argv) {
    const int exchanges = argc > 1 ? std::atoi(argv[1]) : 200;
    zep_set_pause(short_pause);
    const auto found = zep_init();
    if (found->status != 0) {
        std::fprintf(stderr, "exchange_turns: no mouse\n");
        return 2;
    }
    int failed = 0;
    int foreign = 0;
    for (int i = 0; i < exchanges; ++i) {
        zep_report request = i % 2 == 0 ? ZEP_POLLING_CMD : ZEP_LED_CMD;
        request[ZEP_OFFSET_CODE] = static_cast<std::uint8_t>(request[ZEP_OFFSET_CODE] | ZEP_READ_FLAG);
        if (is_wireless) request[ZEP_OFFSET_TARGET] = ZEP_TARGET_RECEIVER;
        zep_report answer{};
        if (!zep_send_cmd(request.data(), answer.data()))
            ++failed;
        else if (answer[ZEP_OFFSET_CODE] != request[ZEP_OFFSET_CODE])
            ++foreign;
    }
    zep_exit();
    std::printf("exchange_turns: %d exchanges, %d failed, %d answers to another request\n", exchanges, failed,
                foreign);
    return failed == 0 && foreign == 0 ? 0 : 1;
}
