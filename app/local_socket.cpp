/*
 * Puts the platform's AF_UNIX calls behind one set of small helpers, defined once for Winsock and
 * once for POSIX, so the LocalSocket members below are written once for both. Sockets made here or
 * accepted are put in non-blocking mode: each call returns at once, and any waiting goes through
 * poll, bounded by the caller's deadline. A call interrupted by a signal is tried again; other
 * errors end it.
 */
#include "local_socket.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#ifdef Q_OS_WIN
#include <winsock2.h>
// winsock2.h first: afunix.h uses its types.
#include <afunix.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

#ifdef Q_OS_WIN
using Native = SOCKET;
using Length = int;
constexpr int flag_no_signal = 0;

int last_error() {
    return WSAGetLastError();
}
bool would_block(int error) {
    return error == WSAEWOULDBLOCK;
}
bool interrupted(int error) {
    return error == WSAEINTR;
}
bool address_in_use(int error) {
    return error == WSAEADDRINUSE;
}
// Never true on Windows, so connect_to stops at the first refusal instead of retrying until the
// deadline.
bool queue_full(int) {
    return false;
}  // a full queue refuses
bool connecting(int error) {
    return error == WSAEWOULDBLOCK;
}
QByteArray native_path(const QString& path) {
    return path.toUtf8();
}
int poll_socket(pollfd* entry, int milliseconds) {
    return WSAPoll(entry, 1, milliseconds);
}
void close_native(Native socket) {
    closesocket(socket);
}
// The socket's file is in the user's own folder, whose rights it takes.
void restrict_to_owner(const QString&) {}

Native new_socket() {
    // Winsock is started once, by the first socket made; if that fails, every later call returns
    // INVALID_SOCKET without trying again.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) return INVALID_SOCKET;
    const Native made = ::socket(AF_UNIX, SOCK_STREAM, 0);
    u_long non_blocking = 1;
    // A socket that stays blocking is closed and reported as none, since the waits here are
    // bounded only by poll's timeout.
    if (made != INVALID_SOCKET && ioctlsocket(made, FIONBIO, &non_blocking) != 0) {
        closesocket(made);
        return INVALID_SOCKET;
    }
    return made;
}
#else
using Native = int;
using Length = socklen_t;
#ifdef MSG_NOSIGNAL
// A caller that went away is an error to handle, not a signal that ends the program.
constexpr int flag_no_signal = MSG_NOSIGNAL;
#else
constexpr int flag_no_signal = 0;
#endif

int last_error() {
    return errno;
}
bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}
bool interrupted(int error) {
    return error == EINTR;
}
bool address_in_use(int error) {
    return error == EADDRINUSE;
}
// Linux refuses at once when the listener's queue is full, rather than wait.
bool queue_full(int error) {
    return would_block(error);
}
bool connecting(int error) {
    return error == EINPROGRESS;
}
QByteArray native_path(const QString& path) {
    return QFile::encodeName(path);
}
int poll_socket(pollfd* entry, int milliseconds) {
    return ::poll(entry, 1, milliseconds);
}
void close_native(Native socket) {
    ::close(socket);
}
// The folder is the user's own already; the socket is as well.
void restrict_to_owner(const QString& path) {
    ::chmod(native_path(path).constData(), 0600);
}

Native new_socket() {
    const Native made = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Close-on-exec keeps the socket out of programs this one starts, and O_NONBLOCK is added to
    // the flags already set. If either step fails, the socket is closed and -1 is returned.
    if (made >= 0 && (::fcntl(made, F_SETFD, FD_CLOEXEC) != 0 ||
                      ::fcntl(made, F_SETFL, ::fcntl(made, F_GETFL) | O_NONBLOCK) != 0)) {
        ::close(made);
        return -1;
    }
    return made;
}
#endif

Native native_of(LocalSocket::Handle handle) {
    return static_cast<Native>(handle);
}

QString reason(int error) {
    return QString::fromStdString(std::system_category().message(error));
}

// The address of the socket at this path; false when the path is too long for one.
bool address_of(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = native_path(path);
    address = {};
    address.sun_family = AF_UNIX;
    // The path's bytes must leave a terminating zero in sun_path, which the zeroing above
    // supplies. With a 108-byte sun_path, a 107-byte path fits and a 108-byte one is refused. An
    // empty path is refused too.
    if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

const sockaddr* generic(const sockaddr_un& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

// Gives poll only the deadline's remaining time (0 once it has passed), and polls again with what
// is left after a signal.
bool wait_for(LocalSocket::Handle handle, short events, QDeadlineTimer deadline) {
    pollfd entry{};
    entry.fd = native_of(handle);
    entry.events = events;
    for (;;) {
        const int ready =
            poll_socket(&entry, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
        // A hang-up or an error on the socket also makes poll return it, so the next send or
        // receive is what reports that.
        if (ready > 0) return true;
        if (ready == 0 || !interrupted(last_error())) return false;
    }
}

}  // namespace

void LocalSocket::close() {
    // The handle becomes none before it is closed, so closing again, or the destructor after
    // close, does nothing.
    if (handle != none) close_native(native_of(std::exchange(handle, none)));
}

std::pair<LocalSocket, LocalSocket::Reached> LocalSocket::connect_to(const QString& path,
                                                                     QDeadlineTimer deadline) {
    sockaddr_un address{};
    if (!address_of(path, address)) return {LocalSocket(), Reached::nobody};
    // A listener whose queue is full is tried again until the deadline.
    constexpr int retry_ms = 10;
    for (;;) {
        LocalSocket socket(static_cast<Handle>(new_socket()));
        if (!socket.is_open()) return {LocalSocket(), Reached::nobody};
        if (::connect(native_of(socket.handle), generic(address), static_cast<Length>(sizeof address)) == 0)
            return {std::move(socket), Reached::connected};
        const int error = last_error();
        // The connect goes on in the background. Once the socket turns writable, SO_ERROR holds
        // its outcome: 0 when it succeeded, and the error otherwise.
        if (connecting(error)) {
            if (!socket.wait_writable(deadline)) return {LocalSocket(), Reached::no_answer};
            int result = 0;
            Length length = sizeof result;
            ::getsockopt(native_of(socket.handle), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&result),
                         &length);
            if (result == 0) return {std::move(socket), Reached::connected};
            return {LocalSocket(), Reached::nobody};
        }
        // Only a full queue or an interrupted call is retried. Any other error, such as no file or
        // a refusal, means nobody.
        if (!queue_full(error) && !interrupted(error)) return {LocalSocket(), Reached::nobody};
        if (deadline.hasExpired()) return {LocalSocket(), Reached::no_answer};
        // Sleeps 10 ms, or what is left when that is less. With 4 ms left it sleeps 4 ms, tries
        // once more and, failing again, reports no_answer.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::min<qint64>(retry_ms, deadline.remainingTime())));
    }
}

LocalSocket::Listening LocalSocket::listen_at(const QString& path) {
    Listening listening;
    sockaddr_un address{};
    if (!address_of(path, address)) {
        listening.problem = reason(static_cast<int>(std::errc::filename_too_long));
        return listening;
    }
    LocalSocket socket(static_cast<Handle>(new_socket()));
    if (!socket.is_open() ||
        ::bind(native_of(socket.handle), generic(address), static_cast<Length>(sizeof address)) != 0) {
        const int error = last_error();
        // Kept apart from the text, so the caller can remove a leftover socket file and listen
        // again.
        listening.address_in_use = address_in_use(error);
        listening.problem = reason(error);
        return listening;
    }
    // The rights are set before listen, so no call is taken while the socket still has the default
    // ones.
    restrict_to_owner(path);
    if (::listen(native_of(socket.handle), SOMAXCONN) != 0) {
        listening.problem = reason(last_error());
        return listening;
    }
    listening.socket = std::move(socket);
    return listening;
}

// With nobody waiting, accept fails with would-block and a closed socket is returned, which ends
// take_callers' loop. Only an interrupted call is tried again.
LocalSocket LocalSocket::accept() const {
    for (;;) {
        const Native accepted = ::accept(native_of(handle), nullptr, nullptr);
        if (static_cast<Handle>(accepted) != none) {
            // Made like the sockets this program opens itself.
#ifdef Q_OS_WIN
            u_long non_blocking = 1;
            ioctlsocket(accepted, FIONBIO, &non_blocking);
#else
            ::fcntl(accepted, F_SETFD, FD_CLOEXEC);
            ::fcntl(accepted, F_SETFL, ::fcntl(accepted, F_GETFL) | O_NONBLOCK);
#endif
            return LocalSocket(static_cast<Handle>(accepted));
        }
        if (!interrupted(last_error())) return {};
    }
}

// Sends what the system takes now, which can be fewer bytes than given; the caller sends the rest
// after wait_writable.
std::optional<qsizetype> LocalSocket::send(QByteArrayView bytes) const {
    for (;;) {
        const auto sent =
            ::send(native_of(handle), bytes.data(), static_cast<Length>(bytes.size()), flag_no_signal);
        if (sent >= 0) return static_cast<qsizetype>(sent);
        const int error = last_error();
        if (would_block(error)) return 0;
        if (!interrupted(error)) return std::nullopt;
    }
}

// most must be above zero: recv with no room returns 0, which reads as the other end gone.
std::optional<QByteArray> LocalSocket::receive(qsizetype most) const {
    QByteArray bytes(most, Qt::Uninitialized);
    for (;;) {
        const auto received = ::recv(native_of(handle), bytes.data(), static_cast<Length>(most), 0);
        if (received > 0) {
            bytes.truncate(static_cast<qsizetype>(received));
            return bytes;
        }
        if (received == 0) return std::nullopt;
        const int error = last_error();
        // Nothing has come yet, so an empty array is returned; an empty optional instead means
        // closed or failed.
        if (would_block(error)) return QByteArray();
        if (!interrupted(error)) return std::nullopt;
    }
}

bool LocalSocket::wait_readable(QDeadlineTimer deadline) const {
    return wait_for(handle, POLLIN, deadline);
}

bool LocalSocket::wait_writable(QDeadlineTimer deadline) const {
    return wait_for(handle, POLLOUT, deadline);
}
