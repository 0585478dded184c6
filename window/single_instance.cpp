#include "single_instance.h"

#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int answer_wait_ms = 2000;
const QByteArray raise_request = QByteArrayLiteral("raise\n");

}  // namespace

SingleInstance::SingleInstance(QString socket_name, QObject* parent)
    : QObject(parent), name(std::move(socket_name)) {
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = server.nextPendingConnection()) {
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
                if (!caller->canReadLine()) return;
                if (caller->readLine() == raise_request) emit raise_requested();
                caller->disconnectFromServer();
            });
        }
    });
}

QString SingleInstance::default_name() {
#ifdef Q_OS_WIN
    return QStringLiteral("torvale-") + qEnvironmentVariable("USERNAME");
#else
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/torvale.instance");
#endif
}

bool SingleInstance::raise_running() const {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(answer_wait_ms)) return false;
    socket.write(raise_request);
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
