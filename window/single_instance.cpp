#include "single_instance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <system_error>

#include "file_name_text.h"

#ifndef Q_OS_WIN
#include <unistd.h>

#include "zep_private_folder.h"
#endif

namespace {

// One line each way. The request: "raise" or "open PATH", then
// "token=TOKEN" when the start has one; each value percent-encoded, which
// keeps spaces and line breaks out of it. The answer: "taken".
const QByteArray taken_answer = QByteArrayLiteral("taken\n");
const QByteArray raise_verb = QByteArrayLiteral("raise");
const QByteArray open_verb = QByteArrayLiteral("open");
const QByteArray token_key = QByteArrayLiteral("token=");

struct Request {
    QString profile;  // empty: only the window is asked for
    QString activation_token;
};

QByteArray request_line(const QString& profile, const QString& activation_token) {
    // The running one has a working folder of its own: the path goes whole,
    // its bytes as they are, whatever its name.
    std::error_code ignored;
    QByteArray line =
        profile.isEmpty()
            ? raise_verb
            : open_verb + ' ' +
                  path_message(std::filesystem::absolute(path_of(profile), ignored)).toPercentEncoding();
    if (!activation_token.isEmpty()) line += ' ' + token_key + QUrl::toPercentEncoding(activation_token);
    return line + '\n';
}

std::optional<Request> parse_request(QByteArray line) {
    if (!line.endsWith('\n')) return std::nullopt;
    line.chop(1);
    const QList<QByteArray> fields = line.split(' ');
    Request request;
    qsizetype next = 1;
    if (fields.first() == open_verb) {
        if (fields.size() < 2 || fields[1].isEmpty()) return std::nullopt;
        request.profile = file_name_text(path_of_message(QByteArray::fromPercentEncoding(fields[1])));
        next = 2;
    } else if (fields.first() != raise_verb) {
        return std::nullopt;
    }
    for (; next < fields.size(); ++next) {
        if (!fields[next].startsWith(token_key) || !request.activation_token.isEmpty()) return std::nullopt;
        request.activation_token = QUrl::fromPercentEncoding(fields[next].mid(token_key.size()));
    }
    return request;
}

void drop(QLocalSocket* caller) {
    caller->abort();
    caller->deleteLater();
}

}  // namespace

SingleInstance::SingleInstance(QString socket_name, QObject* parent)
    : QObject(parent), name(std::move(socket_name)) {
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = server.nextPendingConnection()) serve(caller);
    });
}

void SingleInstance::serve(QLocalSocket* caller) {
    if (callers >= CALLERS_AT_ONCE) {
        drop(caller);
        return;
    }
    ++callers;
    connect(caller, &QObject::destroyed, this, [this] { --callers; });
    connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
    // What a caller may hold of this program: a request's worth of memory,
    // for a few seconds.
    caller->setReadBufferSize(REQUEST_LIMIT);
    auto* deadline = new QTimer(caller);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, caller, [caller] { drop(caller); });
    deadline->start(caller_time);
    connect(caller, &QLocalSocket::readyRead, this, [this, caller] { read_request(caller); });
}

void SingleInstance::read_request(QLocalSocket* caller) {
    if (!caller->canReadLine()) {
        if (caller->bytesAvailable() >= REQUEST_LIMIT) drop(caller);
        return;
    }
    const std::optional<Request> request = parse_request(caller->readLine(REQUEST_LIMIT + 1));
    if (!request) {
        drop(caller);
        return;
    }
    // Answered from the event loop: a later start that hears nothing knows
    // this program is stuck.
    caller->write(taken_answer);
    caller->disconnectFromServer();
    // Told from the event loop: what it sets off may wait for a person.
    QMetaObject::invokeMethod(
        this,
        [this, request = *request] {
            if (request.profile.isEmpty())
                emit raise_requested(request.activation_token);
            else
                emit open_requested(request.profile, request.activation_token);
        },
        Qt::QueuedConnection);
}

QString SingleInstance::default_name() {
#ifdef Q_OS_WIN
    return QStringLiteral("torvale-") + qEnvironmentVariable("USERNAME");
#else
    const zep_private_folder folder = zep_open_private_folder();
    if (folder.descriptor < 0) return {};
    ::close(folder.descriptor);
    return QFile::decodeName(QByteArray::fromStdString(folder.path)) + QStringLiteral("/instance");
#endif
}

SingleInstance::HandOver SingleInstance::hand_over(const QString& profile, const QString& activation_token,
                                                   std::chrono::milliseconds wait) const {
    if (name.isEmpty()) return HandOver::nobody_running;
    const QDeadlineTimer deadline(wait);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        // Still connecting: a program listens, but takes no calls.
        return socket.state() == QLocalSocket::ConnectingState ? HandOver::unanswered
                                                               : HandOver::nobody_running;
    }
    socket.write(request_line(profile, activation_token));
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < taken_answer.size()) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return HandOver::unanswered;
        answer += socket.readAll();
    }
    return answer == taken_answer ? HandOver::taken : HandOver::unanswered;
}

bool SingleInstance::listen() {
    if (name.isEmpty()) {
#ifndef Q_OS_WIN
        listen_problem = QStringLiteral("no private folder for its socket (%1)")
                             .arg(QString::fromStdString(zep_private_folder_places()));
#endif
        return false;
    }
    // Taken by a program that answers: that one is the instance. (Listening
    // would not fail: the socket is made aside and moved into place.)
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(static_cast<int>(ANSWER_WAIT.count()))) {
        listen_problem = QStringLiteral("%1 is another program's").arg(name);
        return false;
    }
    if (server.listen(name)) return true;
    if (server.serverError() == QAbstractSocket::AddressInUseError) {
        // What is left is a dead program's.
        QLocalServer::removeServer(name);
        if (server.listen(name)) return true;
    }
    listen_problem = QStringLiteral("%1: %2").arg(name, server.errorString());
    return false;
}
