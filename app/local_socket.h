// A local stream socket (AF_UNIX) with the few calls the single instance
// makes: the platform's own sockets (POSIX; Winsock with afunix.h on
// Windows 10 and later), so the program needs no network library for them.
// Every socket is non-blocking; a wait is bounded by its caller.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

class LocalSocket {
public:
    // The platform's handle, as QSocketNotifier takes it.
    using Handle = qintptr;
    static constexpr Handle none = -1;

    LocalSocket() = default;
    ~LocalSocket() { close(); }
    LocalSocket(LocalSocket&& other) noexcept : handle(std::exchange(other.handle, none)) {}
    LocalSocket& operator=(LocalSocket&& other) noexcept {
        if (this != &other) {
            close();
            handle = std::exchange(other.handle, none);
        }
        return *this;
    }
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    bool is_open() const { return handle != none; }
    Handle native() const { return handle; }
    void close();

    enum class Reached {
        connected,
        nobody,    // no socket there, or nobody listens on it
        no_answer  // a program listens, but its queue stayed full until the deadline
    };
    // Connects to the socket at this path before the deadline.
    static std::pair<LocalSocket, Reached> connect_to(const QString& path, QDeadlineTimer deadline);

    struct Listening;
    // Listens at this path; the socket is this user's alone. Fails on a
    // path already taken, even by a dead program's socket: the caller
    // decides whether to take that over.
    static Listening listen_at(const QString& path);

    // A caller waiting to be served, or a closed socket when none waits.
    LocalSocket accept() const;

    // What could be sent now of these bytes: how many, or nothing on an error.
    std::optional<qsizetype> send(QByteArrayView bytes) const;
    // At most this many bytes that have come: empty when none have yet,
    // nothing once the other end has gone (or on an error).
    std::optional<QByteArray> receive(qsizetype most) const;

    // Whether the socket became readable (or writable) before the deadline.
    bool wait_readable(QDeadlineTimer deadline) const;
    bool wait_writable(QDeadlineTimer deadline) const;

private:
    explicit LocalSocket(Handle opened) : handle(opened) {}
    Handle handle = none;
};

struct LocalSocket::Listening {
    LocalSocket socket;  // closed when listening failed
    bool address_in_use = false;
    QString problem;  // the system's reason, when listening failed
};
