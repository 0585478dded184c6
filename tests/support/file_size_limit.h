// A disk that fills up, for this process only: while the limit lives, a write
// that would take a file past it stops there and fails ("File too large"), as
// writes fail on a full disk. Any user may set it, on any file system; the
// signal the system sends with the failure is ignored meanwhile.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace test_support {

class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes) {
        previous_handler = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &previous) != 0) return;
        ::rlimit limited = previous;
        limited.rlim_cur = bytes;
        set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~file_size_limit() {
        if (set) ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previous_handler);
    }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

    // Whether writes are limited now.
    bool active() const { return set; }

private:
    ::rlimit previous{};
    void (*previous_handler)(int) = SIG_DFL;
    bool set = false;
};

}  // namespace test_support
