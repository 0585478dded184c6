/*
 * Follows sway's focus on one long-lived socket: start() connects, subscribes to window and
 * workspace events and asks for the tree, and from then on read_messages() runs whenever the
 * socket is readable, cutting whole messages off `received` and reporting the focus each gives.
 * lost() ends the watch on a closed or garbled socket and reports no focus. open_applications()
 * opens a short connection of its own, asks for the tree once and waits for that one answer.
 */
#include "sway_focus_watcher.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>

#include "sway_ipc.h"

namespace {

// A socket connected to sway, blocking: sway answers at once on its own
// socket. -1, with errno saying why, when it cannot be.
int connected_socket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path stays zeroed and the name is copied without its terminating zero, so the name must
    // leave at least one byte free; an empty name cannot be connected to either.
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close() may overwrite errno, so the connect error is kept for the caller's message.
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return -1;
    }
    return fd;
}

// Keeps sending after partial sends and interrupted calls; MSG_NOSIGNAL turns a socket sway has
// closed into an error instead of SIGPIPE.
bool send_whole(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

// How long a look at the open applications waits for sway: a person waits
// for the list.
constexpr int answer_wait_ms = 2000;

}  // namespace

SwayFocusWatcher::SwayFocusWatcher(QString socket_path) : path(std::move(socket_path)) {}

SwayFocusWatcher::~SwayFocusWatcher() {
    notifier.reset();
    if (socket >= 0) ::close(socket);
}

bool SwayFocusWatcher::start() {
    const qsizetype name_length = QFile::encodeName(path).size();
    if (name_length == 0 || name_length >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path))) {
        set_problem(tr("cannot reach sway at %1: the path is too long").arg(path));
        return false;
    }
    socket = connected_socket(path);
    // Subscribed before the look at the tree, so that no change falls between.
    if (socket < 0 || !send(sway_ipc::SUBSCRIBE, R"(["window","workspace"])") ||
        !send(sway_ipc::GET_TREE, {})) {
        // errno comes from whichever step failed: socket, connect or send.
        set_problem(
            tr("cannot reach sway at %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    notifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &SwayFocusWatcher::read_messages);
    return true;
}

bool SwayFocusWatcher::send(quint32 type, QByteArrayView payload) {
    return send_whole(socket, sway_ipc::encode(type, payload));
}

void SwayFocusWatcher::read_messages() {
    char chunk[16384];
    // The socket is blocking, so MSG_DONTWAIT keeps a wakeup with nothing to read from stalling
    // the event loop; one chunk is read per wakeup, and the notifier fires again while more waits.
    const ssize_t n = ::recv(socket, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    // 0 bytes means sway closed the connection.
    if (n <= 0) {
        lost();
        return;
    }
    received.append(chunk, n);
    bool broken = false;
    // Several messages may have come at once, or part of one: every whole one is handled and a
    // partial one waits in `received`. The answer to SUBSCRIBE reaches focus_after_event, which
    // ignores it as it is no event.
    while (std::optional<sway_ipc::message> message = sway_ipc::take_message(received, broken)) {
        const QJsonObject json = QJsonDocument::fromJson(message->payload).object();
        if (message->type == sway_ipc::GET_TREE) {
            report(sway_ipc::focused_in_tree(json));
        } else if (const std::optional<QStringList> names =
                       sway_ipc::focus_after_event(message->type, json)) {
            report(*names);
        }
    }
    // Messages before the garbled bytes have still been reported.
    if (broken) lost();
}

void SwayFocusWatcher::lost() {
    // sway went away (or spoke something else): nothing more will come.
    notifier->setEnabled(false);
    ::close(socket);
    socket = -1;
    report({});
}

QStringList SwayFocusWatcher::open_applications(const QString& socket_path) {
    const int fd = connected_socket(socket_path);
    if (fd < 0) return {};
    // Closes the descriptor on every return below.
    struct closed_at_end {
        int fd;
        ~closed_at_end() { ::close(fd); }
    } const closing{fd};
    if (!send_whole(fd, sway_ipc::encode(sway_ipc::GET_TREE, {}))) return {};
    QByteArray received;
    // Each pass first tries the bytes already held, so an answer that came whole is taken without
    // another wait.
    for (;;) {
        bool broken = false;
        if (const std::optional<sway_ipc::message> answer = sway_ipc::take_message(received, broken)) {
            if (answer->type != sway_ipc::GET_TREE) return {};
            return application_list(
                sway_ipc::applications_in_tree(QJsonDocument::fromJson(answer->payload).object()));
        }
        pollfd waiting{fd, POLLIN, 0};
        // A timeout or poll error gives nothing; each wait is up to answer_wait_ms, counted afresh
        // after every chunk.
        if (broken || ::poll(&waiting, 1, answer_wait_ms) != 1) return {};
        char chunk[16384];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        received.append(chunk, n);
    }
}
