// Root reads every file whatever its permissions, so a check of what an
// unreadable file gives runs, under root, in a child process that has given
// root up for the unprivileged "nobody".
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace test_support {

// What the check returned, run as a user without privileges; nothing when the
// child could not give root up.
template <typename Check>
std::optional<std::string> without_root(const Check& check) {
    if (::geteuid() != 0) return check();
    constexpr ::uid_t nobody = 65534;
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return std::nullopt;
    const ::pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
        const std::string result = check();
        const char* rest = result.data();
        for (std::size_t left = result.size(); left > 0;) {
            const ::ssize_t written = ::write(pipe_ends[1], rest, left);
            if (written <= 0) ::_exit(3);
            rest += written;
            left -= static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string result;
    char block[256];
    for (::ssize_t got; (got = ::read(pipe_ends[0], block, sizeof block)) > 0;)
        result.append(block, static_cast<std::size_t>(got));
    ::close(pipe_ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

}  // namespace test_support
