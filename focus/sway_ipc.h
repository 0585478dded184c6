// sway's IPC, as far as following the focus needs it: each message is the
// magic "i3-ipc", the payload's length and the message's type (32 bits each,
// in the machine's byte order), then the payload, JSON. Events are messages
// whose type has the high bit set.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QStringList>
#include <optional>

namespace sway_ipc {

inline constexpr quint32 SUBSCRIBE = 2;
inline constexpr quint32 GET_TREE = 4;
inline constexpr quint32 EVENT = 0x80000000u;
inline constexpr quint32 WORKSPACE_EVENT = EVENT | 0;
inline constexpr quint32 WINDOW_EVENT = EVENT | 3;
inline constexpr QByteArrayView MAGIC = "i3-ipc";
inline constexpr qsizetype HEADER_SIZE = 14;

struct message {
    quint32 type = 0;
    QByteArray payload;
};

QByteArray encode(quint32 type, QByteArrayView payload);

// The first whole message, taken off the front of the buffer; nothing while
// it has not all come. A buffer that does not start with the magic is not
// sway speaking: broken is set.
std::optional<message> take_message(QByteArray& buffer, bool& broken);

// The names of a window's application: its Wayland app_id, or for an
// XWayland window its WM_CLASS class and instance. Empty for a container
// that is not a window.
QStringList application_names(const QJsonObject& container);

// The focused window's names in a GET_TREE answer; empty when the focus is
// on no window (an empty workspace).
QStringList focused_in_tree(const QJsonObject& tree);

// The names of every window in a GET_TREE answer, in the tree's order, each
// window's once; floating and scratchpad windows too.
QStringList applications_in_tree(const QJsonObject& tree);

// What an event changes of the focus: the newly focused application's names,
// empty for none, or nothing for an event that leaves the focus where it is.
std::optional<QStringList> focus_after_event(quint32 type, const QJsonObject& event);

}  // namespace sway_ipc
