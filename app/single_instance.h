// One program per user: a later start hands its request to the running one
// (show the window, offer a profile file) and leaves once the running one
// answers that it took it. They meet on a local socket only the user can
// reach, and the running one keeps its callers short: a request is one line
// of a few KiB at most, sent within a few seconds, else the call is dropped.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <chrono>

#include "local_socket.h"

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The longest request taken: a path as long as the system allows,
    // percent-encoded, and an activation token.
    static constexpr qsizetype REQUEST_LIMIT = 16 * 1024;
    // How long a caller has to send its whole request.
    static constexpr std::chrono::milliseconds CALLER_TIME{5000};
    // How long a later start waits for the running one to connect and answer.
    static constexpr std::chrono::milliseconds ANSWER_WAIT{5000};
    // Callers served at once; more are turned away at once.
    static constexpr int CALLERS_AT_ONCE = 16;

    explicit SingleInstance(QString name = default_name(), QObject* parent = nullptr);

    // The user's socket: in the user's private folder on Linux
    // (zep_private_folder.h), in the user's temporary folder on Windows.
    // Empty when there is no private folder to put it in.
    static QString default_name();

    enum class HandOver {
        nobody_running,  // nobody listens: this start is the program
        taken,           // the running one answered that it took the request
        unanswered,      // something listens but did not answer in time
    };
    // Asks a running instance to show its window, and to offer this profile
    // file when one is given. The activation token (the start's
    // XDG_ACTIVATION_TOKEN) lets the running one take the focus on Wayland.
    HandOver hand_over(const QString& profile = {}, const QString& activation_token = {},
                       std::chrono::milliseconds wait = ANSWER_WAIT) const;
    // Becomes the instance that later starts ask; false when it cannot, and
    // problem() says why. A socket left by a program that ended without
    // closing it is taken over.
    bool listen();
    const QString& problem() const { return listen_problem; }

    // Shorter in tests.
    void set_caller_time(std::chrono::milliseconds time) { caller_time = time; }

signals:
    // A later start asked for the window, with its activation token (may be empty).
    void raise_requested(const QString& activation_token);
    // A later start was handed this profile file (an absolute path).
    void open_requested(const QString& profile, const QString& activation_token);

private:
    class Caller;
    void take_callers();
    void serve(LocalSocket socket);
    void read_request(Caller& caller);
    void hang_up(Caller& caller);

    QString name;
    QString listen_problem;
    std::chrono::milliseconds caller_time = CALLER_TIME;
    int callers = 0;
    LocalSocket server;
    // After the socket it watches, so it goes first.
    QSocketNotifier server_notifier{QSocketNotifier::Read};
};
