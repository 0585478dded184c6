/*
 * Builds and parses sway's IPC framing and reads the focus out of its JSON: encode() and
 * take_message() handle the bytes on the socket, while focused_in_tree(), applications_in_tree()
 * and focus_after_event() turn a decoded payload into application names, each through
 * application_names(). The tree walks are depth first, "nodes" before "floating_nodes".
 */
#include "sway_ipc.h"

#include <QJsonArray>
#include <cstring>

namespace sway_ipc {

QByteArray encode(quint32 type, QByteArrayView payload) {
    // Example: an empty GET_TREE request is 14 bytes: the magic, a length of 0 and a type of 4.
    const auto length = static_cast<quint32>(payload.size());
    QByteArray bytes(MAGIC.data(), MAGIC.size());
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
    bytes.append(payload.data(), payload.size());
    return bytes;
}

std::optional<message> take_message(QByteArray& buffer, bool& broken) {
    // Only as much of the magic as has arrived is compared, so a wrong first byte is caught at
    // once while "i3-" alone just waits for more; an empty buffer matches and waits.
    const qsizetype magic_seen = std::min(buffer.size(), MAGIC.size());
    if (QByteArrayView(buffer).first(magic_seen) != MAGIC.first(magic_seen)) {
        broken = true;
        return std::nullopt;
    }
    if (buffer.size() < HEADER_SIZE) return std::nullopt;
    quint32 length = 0;
    quint32 type = 0;
    std::memcpy(&length, buffer.constData() + MAGIC.size(), sizeof length);
    std::memcpy(&type, buffer.constData() + MAGIC.size() + sizeof length, sizeof type);
    // Example: a 100-byte payload is taken only once 114 bytes are in the buffer; anything after
    // it stays for the next call.
    if (buffer.size() - HEADER_SIZE < static_cast<qsizetype>(length)) return std::nullopt;
    message taken{type, buffer.mid(HEADER_SIZE, length)};
    buffer.remove(0, HEADER_SIZE + length);
    return taken;
}

QStringList application_names(const QJsonObject& container) {
    const QString app_id = container.value(QLatin1String("app_id")).toString();
    // A Wayland window is named by app_id alone; the X11 properties count only when it is empty.
    if (!app_id.isEmpty()) return {app_id};
    const QJsonObject x11 = container.value(QLatin1String("window_properties")).toObject();
    QStringList names;
    for (const char* key : {"class", "instance"}) {
        const QString name = x11.value(QLatin1String(key)).toString();
        // Class before instance; an instance equal to the class is kept once.
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    return names;
}

namespace {

// The first node marked focused wins, whatever its type.
std::optional<QJsonObject> focused_node(const QJsonObject& node) {
    if (node.value(QLatin1String("focused")).toBool()) return node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            if (auto found = focused_node(child.toObject())) return found;
        }
    }
    return std::nullopt;
}

bool is_window(const QJsonObject& node) {
    const QString type = node.value(QLatin1String("type")).toString();
    return type == QLatin1String("con") || type == QLatin1String("floating_con");
}

}  // namespace

QStringList focused_in_tree(const QJsonObject& tree) {
    const std::optional<QJsonObject> focused = focused_node(tree);
    // The focus can be on a workspace itself, which is no window and names nothing.
    if (!focused || !is_window(*focused)) return {};
    return application_names(*focused);
}

namespace {

void collect_applications(const QJsonObject& node, QStringList& names) {
    if (is_window(node)) {
        for (const QString& name : application_names(node)) {
            // A name seen in an earlier window is not added again, so the list keeps first-seen
            // order.
            if (!names.contains(name)) names << name;
        }
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
            collect_applications(child.toObject(), names);
    }
}

}  // namespace

QStringList applications_in_tree(const QJsonObject& tree) {
    QStringList names;
    collect_applications(tree, names);
    return names;
}

std::optional<QStringList> focus_after_event(quint32 type, const QJsonObject& event) {
    const QString change = event.value(QLatin1String("change")).toString();
    if (type == WINDOW_EVENT) {
        const QJsonObject container = event.value(QLatin1String("container")).toObject();
        // The container's names, which may be empty.
        if (change == QLatin1String("focus")) return application_names(container);
        // The focused window closed; the next one's focus event follows if
        // there is one.
        if (change == QLatin1String("close") && container.value(QLatin1String("focused")).toBool()) {
            return QStringList{};
        }
    } else if (type == WORKSPACE_EVENT && change == QLatin1String("focus")) {
        // A workspace with windows gives one of them the focus, which its
        // window event says; an empty one leaves no window focused.
        const QJsonObject current = event.value(QLatin1String("current")).toObject();
        // Tiled and floating windows both count: a workspace with only floating windows is not
        // empty.
        if (current.value(QLatin1String("nodes")).toArray().isEmpty() &&
            current.value(QLatin1String("floating_nodes")).toArray().isEmpty()) {
            return QStringList{};
        }
    }
    return std::nullopt;
}

}  // namespace sway_ipc
