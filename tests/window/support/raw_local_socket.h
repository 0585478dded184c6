// Any program of the user on the single instance's socket, with the plain
// system calls: a caller that sends what it likes, and a program that
// listens but never takes a call. Both work from the test's own thread,
// whose event loop serves the instance meanwhile: nothing here blocks.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace raw_local_socket {

inline int bound_to(const QString& path, bool listening) {
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    const bool done = listening ? ::bind(socket, generic, sizeof address) == 0 && ::listen(socket, 16) == 0
                                : ::connect(socket, generic, sizeof address) == 0;
    if (socket >= 0 && done && ::fcntl(socket, F_SETFL, O_NONBLOCK) == 0) return socket;
    if (socket >= 0) ::close(socket);
    return -1;
}

// A caller of its own: what it writes goes out as the other end takes it,
// and it knows once the other end has closed the call.
class Caller {
public:
    // Connected to the socket at this path, or nullptr.
    static std::unique_ptr<Caller> of(const QString& path) {
        const int socket = bound_to(path, false);
        if (socket < 0) return nullptr;
        return std::unique_ptr<Caller>(new Caller(socket));
    }
    ~Caller() { close(); }
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;

    void write(const QByteArray& bytes) {
        unsent += bytes;
        flush();
    }
    // Whether the other end still holds the call (what it sent is kept).
    bool connected() {
        flush();
        while (socket >= 0) {
            char chunk[4096];
            const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
            if (got > 0) {
                received.append(chunk, got);
            } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return true;
            } else if (got == 0 || errno != EINTR) {
                close();
            }
        }
        return false;
    }
    QByteArray read_all() {
        connected();
        return std::exchange(received, {});
    }
    void close() {
        if (socket >= 0) ::close(std::exchange(socket, -1));
    }

private:
    explicit Caller(int connected) : socket(connected) {}
    void flush() {
        while (socket >= 0 && !unsent.isEmpty()) {
            const ssize_t sent =
                ::send(socket, unsent.constData(), static_cast<std::size_t>(unsent.size()), MSG_NOSIGNAL);
            if (sent < 0) {
                // Full for now, or closed by the other end: connected() tells.
                if (errno != EINTR) return;
                continue;
            }
            unsent.remove(0, sent);
        }
    }

    int socket;
    QByteArray unsent;
    QByteArray received;
};

// Listens, and never takes a call: the system queues the callers.
class StuckListener {
public:
    explicit StuckListener(const QString& path) : socket(bound_to(path, true)) {}
    ~StuckListener() {
        if (socket >= 0) ::close(socket);
    }
    StuckListener(const StuckListener&) = delete;
    StuckListener& operator=(const StuckListener&) = delete;
    bool listening() const { return socket >= 0; }

private:
    int socket;
};

}  // namespace raw_local_socket
