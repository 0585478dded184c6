// The focus on sway (and the compositors that speak its IPC): window and
// workspace events on the socket $SWAYSOCK names, after one look at the
// tree for the window focused when the watcher starts.
#pragma once

#include <QByteArray>
#include <QSocketNotifier>
#include <memory>

#include "focus_watcher.h"

class SwayFocusWatcher final : public FocusWatcher {
    Q_OBJECT

public:
    explicit SwayFocusWatcher(QString socket_path);
    ~SwayFocusWatcher() override;

    QString backend_name() const override { return QStringLiteral("sway"); }
    bool start() override;

    // The applications of every window in sway's tree, asked for on a
    // connection of its own; empty when sway cannot be reached or does not
    // answer within a moment.
    static QStringList open_applications(const QString& socket_path);

private:
    bool send(quint32 type, QByteArrayView payload);
    void read_messages();
    void lost();

    QString path;
    int socket = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray received;
};
