// One program per user: a second start asks the running one to show its
// window and leaves. The running one listens on a local socket only its
// user can reach.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QString name = default_name(), QObject* parent = nullptr);

    // The user's socket: in the runtime folder on Linux, a pipe named after
    // the user on Windows.
    static QString default_name();

    // Asks a running instance to show its window, and to offer this profile
    // file when one is given; true when one took the request.
    bool raise_running(const QString& profile = {}) const;
    // Becomes the instance that later starts ask; false when another one
    // already is. A socket left by a program that ended without closing it
    // is taken over.
    bool listen();

signals:
    void raise_requested();
    // A later start was handed this profile file (an absolute path).
    void open_requested(const QString& profile);

private:
    void take(const QByteArray& request);

    QString name;
    QLocalServer server;
};
