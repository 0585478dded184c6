#include "single_instance.h"

#include <QLocalSocket>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

#include "file_name_text.h"

namespace {

constexpr int answer_wait_ms = 2000;
const QByteArray raise_request = QByteArrayLiteral("raise\n");
// "open " and the file's absolute path, its bytes percent-encoded to keep it
// on one line and whole whatever its name.
const QByteArray open_request = QByteArrayLiteral("open ");

}  // namespace

SingleInstance::SingleInstance(QString socket_name, QObject* parent)
    : QObject(parent), name(std::move(socket_name)) {
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = server.nextPendingConnection()) {
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
                if (!caller->canReadLine()) return;
                const QByteArray request = caller->readLine();
                caller->disconnectFromServer();
                // Told from the event loop: what it sets off may wait for a
                // person, and the caller is gone meanwhile.
                QMetaObject::invokeMethod(this, [this, request] { take(request); }, Qt::QueuedConnection);
            });
        }
    });
}

void SingleInstance::take(const QByteArray& request) {
    if (request == raise_request) {
        emit raise_requested();
    } else if (request.startsWith(open_request) && request.endsWith('\n')) {
        const QByteArray path = QByteArray::fromPercentEncoding(request.mid(open_request.size()).chopped(1));
        emit open_requested(file_name_text(path_of_message(path)));
    }
}

QString SingleInstance::default_name() {
#ifdef Q_OS_WIN
    return QStringLiteral("torvale-") + qEnvironmentVariable("USERNAME");
#else
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/torvale.instance");
#endif
}

bool SingleInstance::raise_running(const QString& profile) const {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(answer_wait_ms)) return false;
    // The running one has a folder of its own: the path goes whole.
    std::error_code ignored;
    socket.write(
        profile.isEmpty()
            ? raise_request
            : open_request +
                  path_message(std::filesystem::absolute(path_of(profile), ignored)).toPercentEncoding() +
                  '\n');
    return socket.waitForBytesWritten(answer_wait_ms);
}

bool SingleInstance::listen() {
    // Taken by a program that answers: that one is the instance. (Listening
    // would not fail: the socket is made aside and moved into place.)
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(answer_wait_ms)) return false;
    if (server.listen(name)) return true;
    if (server.serverError() != QAbstractSocket::AddressInUseError) return false;
    // What is left is a dead program's.
    QLocalServer::removeServer(name);
    return server.listen(name);
}
