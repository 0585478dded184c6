#include "sway_focus_watcher.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>

#include "sway_ipc.h"

SwayFocusWatcher::SwayFocusWatcher(QString socket_path) : path(std::move(socket_path)) {}

SwayFocusWatcher::~SwayFocusWatcher() {
    notifier.reset();
    if (socket >= 0) ::close(socket);
}

bool SwayFocusWatcher::start() {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) {
        set_problem(tr("cannot reach sway at %1: the path is too long").arg(path));
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // sway answers at once on its own socket: the requests go out blocking.
    if (socket < 0 || ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        set_problem(
            tr("cannot reach sway at %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // Subscribed before the look at the tree, so that no change falls between.
    if (!send(sway_ipc::SUBSCRIBE, R"(["window","workspace"])") || !send(sway_ipc::GET_TREE, {})) {
        set_problem(
            tr("cannot reach sway at %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    notifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &SwayFocusWatcher::read_messages);
    return true;
}

bool SwayFocusWatcher::send(quint32 type, QByteArrayView payload) {
    const QByteArray bytes = sway_ipc::encode(type, payload);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.constData() + sent,
                                 static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

void SwayFocusWatcher::read_messages() {
    char chunk[16384];
    const ssize_t n = ::recv(socket, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
        lost();
        return;
    }
    received.append(chunk, n);
    bool broken = false;
    while (std::optional<sway_ipc::message> message = sway_ipc::take_message(received, broken)) {
        const QJsonObject json = QJsonDocument::fromJson(message->payload).object();
        if (message->type == sway_ipc::GET_TREE) {
            report(sway_ipc::focused_in_tree(json));
        } else if (const std::optional<QStringList> names =
                       sway_ipc::focus_after_event(message->type, json)) {
            report(*names);
        }
    }
    if (broken) lost();
}

void SwayFocusWatcher::lost() {
    // sway went away (or spoke something else): nothing more will come.
    notifier->setEnabled(false);
    ::close(socket);
    socket = -1;
    report({});
}
