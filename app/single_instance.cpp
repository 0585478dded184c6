#include "single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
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

}  // namespace

// One later start being served: what it sent so far, for a few seconds at most.
class SingleInstance::Caller : public QObject {
public:
    Caller(LocalSocket connected, SingleInstance& instance)
        : QObject(&instance),
          socket(std::move(connected)),
          readable(socket.native(), QSocketNotifier::Read) {}

    LocalSocket socket;
    QSocketNotifier readable;
    QTimer deadline;
    QByteArray received;
};

SingleInstance::SingleInstance(QString socket_name, QObject* parent)
    : QObject(parent), name(std::move(socket_name)) {
    server_notifier.setEnabled(false);
    connect(&server_notifier, &QSocketNotifier::activated, this, &SingleInstance::take_callers);
}

void SingleInstance::take_callers() {
    for (LocalSocket caller = server.accept(); caller.is_open(); caller = server.accept())
        serve(std::move(caller));
}

void SingleInstance::serve(LocalSocket socket) {
    // Past the limit: closed as it goes out of scope.
    if (callers >= CALLERS_AT_ONCE) return;
    ++callers;
    auto* caller = new Caller(std::move(socket), *this);
    // What a caller may hold of this program: a request's worth of memory,
    // for a few seconds.
    caller->deadline.setSingleShot(true);
    connect(&caller->deadline, &QTimer::timeout, this, [this, caller] { hang_up(*caller); });
    caller->deadline.start(caller_time);
    connect(&caller->readable, &QSocketNotifier::activated, this, [this, caller] { read_request(*caller); });
}

// Closed at once, its place free for the next; the object goes from the event loop.
void SingleInstance::hang_up(Caller& caller) {
    if (!caller.socket.is_open()) return;
    caller.readable.setEnabled(false);
    caller.deadline.stop();
    caller.socket.close();
    --callers;
    caller.deleteLater();
}

void SingleInstance::read_request(Caller& caller) {
    const std::optional<QByteArray> more = caller.socket.receive(REQUEST_LIMIT - caller.received.size());
    // Gone, or gone quiet before the line was whole.
    if (!more) {
        hang_up(caller);
        return;
    }
    caller.received += *more;
    const qsizetype line_end = caller.received.indexOf('\n');
    if (line_end < 0) {
        if (caller.received.size() >= REQUEST_LIMIT) hang_up(caller);
        return;
    }
    const std::optional<Request> request = parse_request(caller.received.left(line_end + 1));
    if (!request) {
        hang_up(caller);
        return;
    }
    // Answered from the event loop: a later start that hears nothing knows
    // this program is stuck. The answer is a few bytes on a fresh socket:
    // the system takes them whole.
    caller.socket.send(taken_answer);
    hang_up(caller);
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
    // The user's own temporary folder.
    return QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/torvale.instance"));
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
    auto [socket, reached] = LocalSocket::connect_to(name, deadline);
    if (reached == LocalSocket::Reached::nobody) return HandOver::nobody_running;
    // A program listens, but takes no calls.
    if (reached == LocalSocket::Reached::no_answer) return HandOver::unanswered;
    const QByteArray request = request_line(profile, activation_token);
    for (qsizetype sent = 0; sent < request.size();) {
        if (!socket.wait_writable(deadline)) return HandOver::unanswered;
        const std::optional<qsizetype> more = socket.send(QByteArrayView(request).sliced(sent));
        if (!more) return HandOver::unanswered;
        sent += *more;
    }
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < taken_answer.size()) {
        if (!socket.wait_readable(deadline)) return HandOver::unanswered;
        const std::optional<QByteArray> more = socket.receive(taken_answer.size() - answer.size());
        if (!more) return HandOver::unanswered;
        answer += *more;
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
    // Taken by a program that listens: that one is the instance.
    const QDeadlineTimer probe_time(ANSWER_WAIT);
    if (LocalSocket::connect_to(name, probe_time).second != LocalSocket::Reached::nobody) {
        listen_problem = QStringLiteral("%1 is another program's").arg(name);
        return false;
    }
    LocalSocket::Listening listening = LocalSocket::listen_at(name);
    if (listening.address_in_use) {
        // What is left is a dead program's.
        QFile::remove(name);
        listening = LocalSocket::listen_at(name);
    }
    if (!listening.socket.is_open()) {
        listen_problem = QStringLiteral("%1: %2").arg(name, listening.problem);
        return false;
    }
    server = std::move(listening.socket);
    server_notifier.setSocket(server.native());
    server_notifier.setEnabled(true);
    return true;
}
