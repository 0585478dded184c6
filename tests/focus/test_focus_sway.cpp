// The sway watcher: what it reads of sway's answers and events, and the
// watcher against a fake sway on a socket of the test's own.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <future>

#include "sway_focus_watcher.h"
#include "sway_ipc.h"

using OptionalNames = std::optional<QStringList>;
// Registers the optional list for QTest columns. An empty optional means the event changes
// nothing, while an optional holding an empty list means no application has the focus.
Q_DECLARE_METATYPE(OptionalNames)

namespace {

// A tree as GET_TREE answers it, cut down to what the watcher reads: an
// output with a workspace holding a native window, an XWayland window and
// a floating window; FOCUSED marks the focused node.
QByteArray tree(const char* focused) {
    // ROOT, WS, FOOT, GAME and CHAT mark where each node's focused value goes. Node 6 has a null
    // app_id and names itself only through window_properties, as an XWayland window does; node 7
    // sits in the workspace's floating_nodes.
    QByteArray text = R"({"id":1,"type":"root","name":"root","focused":ROOT,"nodes":[
      {"id":3,"type":"output","name":"HEADLESS-1","focused":false,"nodes":[
        {"id":4,"type":"workspace","name":"1","focused":WS,"nodes":[
          {"id":5,"type":"con","name":"Terminal","focused":FOOT,"app_id":"foot","shell":"xdg_shell",
           "nodes":[],"floating_nodes":[]},
          {"id":6,"type":"con","name":"Game","focused":GAME,"app_id":null,"shell":"xwayland",
           "window_properties":{"class":"Game","instance":"game.x86_64","title":"Game"},
           "nodes":[],"floating_nodes":[]}],
         "floating_nodes":[
          {"id":7,"type":"floating_con","name":"Chat","focused":CHAT,"app_id":"org.example.Chat",
           "nodes":[],"floating_nodes":[]}]}],
        "floating_nodes":[]}],"floating_nodes":[]})";
    // Each marker becomes true only if it equals focused, and false otherwise, so tree("NONE")
    // marks no node. The replace is case-sensitive, so root, foot, Game and Chat elsewhere in the
    // text are left alone.
    for (const char* node : {"ROOT", "WS", "FOOT", "GAME", "CHAT"}) {
        text.replace(node, qstrcmp(node, focused) == 0 ? "true" : "false");
    }
    return text;
}

// One end of a unix socket in a temporary folder, speaking as sway does.
class FakeSway {
public:
    // path is computed from folder in the initialiser list, which works because folder is declared
    // before path and so is built first. The socket file lives inside the temporary folder and
    // goes with it.
    FakeSway() : path(folder.filePath(QStringLiteral("sway-ipc.sock"))) {
        // SOCK_CLOEXEC keeps the descriptor out of any child process. A backlog of one is enough,
        // since each test expects a single connection.
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // encodeName gives the path in the file system's encoding, the form the socket address
        // takes.
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
    }
    // client is -1 after hang_up, so only a connection still open is closed here.
    ~FakeSway() {
        if (client >= 0) ::close(client);
        ::close(listener);
    }
    // Copies are refused since two objects would close the same descriptors.
    FakeSway(const FakeSway&) = delete;
    FakeSway& operator=(const FakeSway&) = delete;

    // Waits at most 5000 ms for the watcher to connect, so a watcher that never connects fails the
    // check instead of blocking the test. A poll timeout (0) and a poll error (-1) both give
    // false.
    bool accept() {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) != 1) return false;
        client = ::accept(listener, nullptr, nullptr);
        return client >= 0;
    }
    // The next request, read whole.
    sway_ipc::message request() {
        // take_message sets broken when the buffered bytes cannot be sway's framing; waiting for
        // more would then be pointless.
        bool broken = false;
        for (;;) {
            // Buffered bytes are tried first, since an earlier read may already hold this whole
            // message along with the start of the next.
            if (auto message = sway_ipc::take_message(bytes, broken)) return *message;
            pollfd waiting{client, POLLIN, 0};
            // Gives up with a default message when the bytes are refused or nothing arrives within
            // 5000 ms. Callers then see an unexpected type or payload.
            if (broken || ::poll(&waiting, 1, 5000) != 1) return {};
            char chunk[4096];
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            // Zero means the peer closed and negative means an error; either ends the wait with a
            // default message.
            if (n <= 0) return {};
            bytes.append(chunk, n);
        }
    }
    // Frames the payload with the given message type through sway_ipc::encode, the same framing
    // the watcher reads.
    void send(quint32 type, QByteArrayView payload) { send_bytes(sway_ipc::encode(type, payload)); }
    // Sends raw bytes, so tests can also send unframed text or a message cut into pieces.
    void send_bytes(QByteArrayView bytes) {
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE and ending the test process. A
        // short or failed send fails the check, and QVERIFY then returns only from send_bytes.
        QVERIFY(::send(client, bytes.data(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL) ==
                bytes.size());
    }
    // Closing the connection is what the other end sees as sway going away.
    void hang_up() {
        ::close(client);
        // Marked closed so the destructor does not close it a second time.
        client = -1;
    }

private:
    // Must stay declared before path, which is built from it.
    QTemporaryDir folder;

public:
    const QString path;

private:
    // -1 until the constructor or accept stores a descriptor.
    int listener = -1;
    int client = -1;
    QByteArray bytes;  // read, not yet taken
};

// Splices container in as raw JSON text, inside a window event whose change is focus; the caller
// must pass a complete JSON object.
QByteArray focus_event(const char* container) {
    return QByteArray(R"({"change":"focus","container":)") + container + "}";
}

}  // namespace

class TestFocusSway : public QObject {
    Q_OBJECT

private slots:
    // Expected names: a native window gives its app_id, and an XWayland window gives class then
    // instance. A floating window is found through floating_nodes. A focused workspace, or no
    // focused node, gives none.
    void reads_the_focused_window_in_the_tree_data() {
        QTest::addColumn<QByteArray>("tree");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("a native window") << tree("FOOT") << QStringList{"foot"};
        QTest::newRow("an XWayland window") << tree("GAME") << QStringList{"Game", "game.x86_64"};
        QTest::newRow("a floating window") << tree("CHAT") << QStringList{"org.example.Chat"};
        QTest::newRow("an empty workspace") << tree("WS") << QStringList{};
        QTest::newRow("nothing focused") << tree("NONE") << QStringList{};
        // Invalid JSON gives a null document whose object() is empty, which must give an empty
        // list rather than failing.
        QTest::newRow("not JSON") << QByteArray("{") << QStringList{};
    }
    void reads_the_focused_window_in_the_tree() {
        QFETCH(QByteArray, tree);
        QFETCH(QStringList, names);
        QCOMPARE(sway_ipc::focused_in_tree(QJsonDocument::fromJson(tree).object()), names);
    }

    // Each row: a tree, and the applications offered for a rule.
    void lists_the_applications_in_the_tree_data() {
        // application_list sorts and removes duplicates from what applications_in_tree collects,
        // so these rows check both together.
        QTest::addColumn<QByteArray>("tree");
        QTest::addColumn<QStringList>("applications");
        // Every window in the tree counts, not just the focused one. Sorted without case, Game
        // comes before game.x86_64 because it is that name's prefix.
        QTest::newRow("native, XWayland and floating windows")
            << tree("FOOT") << QStringList{"foot", "Game", "game.x86_64", "org.example.Chat"};
        // Windows are found at any depth: zeta and Alpha sit inside a container that names nothing
        // itself.
        QTest::newRow("windows inside a split container")
            << QByteArray(R"({"type":"root","nodes":[{"type":"workspace","nodes":[
                 {"type":"con","app_id":null,"layout":"splitv","nodes":[
                   {"type":"con","app_id":"zeta","nodes":[]},
                   {"type":"con","app_id":"Alpha","nodes":[]}]}]}]})")
            << QStringList{"Alpha", "zeta"};
        // foot, foot and Foot fold to the first one seen, foot.
        QTest::newRow("two windows of one application, once")
            << QByteArray(R"({"type":"root","nodes":[{"type":"workspace","nodes":[
                 {"type":"con","app_id":"foot"},{"type":"con","app_id":"foot"},
                 {"type":"con","app_id":"Foot"}]}]})")
            << QStringList{"foot"};
        // Equal class and instance give a single entry.
        QTest::newRow("XWayland class and instance alike")
            << QByteArray(R"({"type":"root","nodes":[{"type":"workspace","nodes":[
                 {"type":"con","app_id":null,"window_properties":{"class":"xterm","instance":"xterm"}}]}]})")
            << QStringList{"xterm"};
        // A workspace's own fields are ignored, even when it carries an app_id.
        QTest::newRow("a workspace's name is no application")
            << QByteArray(
                   R"({"type":"root","nodes":[{"type":"workspace","name":"1","app_id":"ws","nodes":[]}]})")
            << QStringList{};
        // An empty app_id adds nothing.
        QTest::newRow("a window that names nothing")
            << QByteArray(R"({"type":"root","nodes":[{"type":"workspace","floating_nodes":[
                 {"type":"floating_con","app_id":""}]}]})")
            << QStringList{};
        QTest::newRow("not JSON") << QByteArray("{") << QStringList{};
    }
    void lists_the_applications_in_the_tree() {
        QFETCH(QByteArray, tree);
        QFETCH(QStringList, applications);
        QCOMPARE(application_list(sway_ipc::applications_in_tree(QJsonDocument::fromJson(tree).object())),
                 applications);
    }

    // Each row: what the fake sway answers the request for the tree with.
    void lists_the_open_applications_on_a_fake_sway_data() {
        // Each row holds the exact bytes the fake sends back; framed rows start with the i3-ipc
        // magic checked below.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("applications");
        QTest::newRow("the tree") << sway_ipc::encode(sway_ipc::GET_TREE, tree("GAME"))
                                  << QStringList{"foot", "Game", "game.x86_64", "org.example.Chat"};
        QTest::newRow("the tree, the focus on no window")
            << sway_ipc::encode(sway_ipc::GET_TREE, tree("WS"))
            << QStringList{"foot", "Game", "game.x86_64", "org.example.Chat"};
        // A well-formed reply of the wrong type is not taken as the tree.
        QTest::newRow("another message type")
            << sway_ipc::encode(sway_ipc::SUBSCRIBE, tree("GAME")) << QStringList{};
        QTest::newRow("not sway") << QByteArray("HTTP/1.1 200 OK\r\n\r\n") << QStringList{};
        // No answer at all: the fake hangs up at once, and the lister must end with an empty list.
        QTest::newRow("hung up unanswered") << QByteArray() << QStringList{};
    }
    void lists_the_open_applications_on_a_fake_sway() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, applications);
        FakeSway sway;
        // open_applications blocks on the socket, so it runs on its own thread while this thread
        // plays sway. The lambda only reads the fake's path, which is set before the thread
        // starts.
        std::future<QStringList> listed = std::async(std::launch::async, [&sway] {
            const FocusSession sway_session{{},
                                            QStringLiteral("wayland-1"),
                                            sway.path,
                                            QStringLiteral("wayland"),
                                            QStringLiteral("sway"),
                                            false};
            return open_applications(sway_session);
        });
        // The connection comes from the other thread; accept gives it up to 5000 ms.
        QVERIFY(sway.accept());
        const sway_ipc::message request = sway.request();
        // The tree must be asked for with an empty payload.
        QCOMPARE(request.type, sway_ipc::GET_TREE);
        QVERIFY(request.payload.isEmpty());
        // An answer from sway comes in two pieces, as a long tree does; one
        // that is not sway's whole, since it is left at its first bytes.
        const bool from_sway = answer.startsWith("i3-ipc");
        // Worked example: a framed answer of 2n bytes goes as n bytes and then n bytes. Text such
        // as the HTTP line goes whole in one send, and the second send is skipped because first
        // equals its size.
        const qsizetype first = from_sway ? answer.size() / 2 : answer.size();
        // An empty answer sends nothing, so the lister sees only the hang-up.
        if (!answer.isEmpty()) sway.send_bytes(answer.first(first));
        if (first < answer.size()) sway.send_bytes(answer.sliced(first));
        // The fake closes the connection after answering, in every row.
        sway.hang_up();
        // get waits for the other thread's result, which must match the row.
        QCOMPARE(listed.get(), applications);
    }

    // No socket file exists in the fresh folder, so connecting fails, and the static lister must
    // return an empty list.
    void a_socket_nobody_listens_on_lists_nothing() {
        QTemporaryDir folder;
        QCOMPARE(SwayFocusWatcher::open_applications(folder.filePath(QStringLiteral("no-sway.sock"))),
                 QStringList{});
    }

    // For window events, only a focus change or the close of the focused window changes the
    // answer. A new window, a title change or another window closing give no change.
    void reads_what_an_event_changes_data() {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<OptionalNames>("names");
        const quint32 window = sway_ipc::WINDOW_EVENT;
        const quint32 workspace = sway_ipc::WORKSPACE_EVENT;
        QTest::newRow("a native window takes the focus")
            << window << focus_event(R"({"type":"con","app_id":"foot","focused":true})")
            << OptionalNames{{"foot"}};
        // This row has no focused field, so the focus change is read from the change value alone.
        QTest::newRow("an XWayland window takes the focus")
            << window
            << focus_event(
                   R"({"type":"con","app_id":null,"window_properties":{"class":"Steam","instance":"steam"}})")
            << OptionalNames{{"Steam", "steam"}};
        QTest::newRow("the same class and instance")
            << window
            << focus_event(
                   R"({"type":"con","app_id":null,"window_properties":{"class":"xterm","instance":"xterm"}})")
            << OptionalNames{{"xterm"}};
        // A window that names nothing still moves the focus, to no application.
        QTest::newRow("a window that names nothing")
            << window << focus_event(R"({"type":"con","app_id":""})") << OptionalNames{QStringList{}};
        QTest::newRow("a new window")
            << window << QByteArray(R"({"change":"new","container":{"app_id":"foot"}})") << OptionalNames{};
        QTest::newRow("a title changes")
            << window << QByteArray(R"({"change":"title","container":{"app_id":"foot","focused":true}})")
            << OptionalNames{};
        QTest::newRow("the focused window closes")
            << window << QByteArray(R"({"change":"close","container":{"app_id":"foot","focused":true}})")
            << OptionalNames{QStringList{}};
        QTest::newRow("another window closes")
            << window << QByteArray(R"({"change":"close","container":{"app_id":"foot","focused":false}})")
            << OptionalNames{};
        // For workspace events, only a focused workspace with neither tiled nor floating windows
        // yields a change, to none. Any window in either list, or a change other than focus, gives
        // no change.
        QTest::newRow("an empty workspace takes the focus")
            << workspace
            << QByteArray(
                   R"({"change":"focus","current":{"type":"workspace","nodes":[],"floating_nodes":[]}})")
            << OptionalNames{QStringList{}};
        QTest::newRow("a workspace with windows takes the focus")
            << workspace
            << QByteArray(
                   R"({"change":"focus","current":{"type":"workspace","nodes":[{"app_id":"foot"}],"floating_nodes":[]}})")
            << OptionalNames{};
        QTest::newRow("a workspace with a floating window")
            << workspace
            << QByteArray(
                   R"({"change":"focus","current":{"type":"workspace","nodes":[],"floating_nodes":[{"app_id":"foot"}]}})")
            << OptionalNames{};
        QTest::newRow("a workspace is made")
            << workspace << QByteArray(R"({"change":"init","current":{}})") << OptionalNames{};
    }
    void reads_what_an_event_changes() {
        QFETCH(quint32, type);
        QFETCH(QByteArray, event);
        QFETCH(OptionalNames, names);
        // The event is parsed here, so focus_after_event receives only the type and an object.
        QCOMPARE(sway_ipc::focus_after_event(type, QJsonDocument::fromJson(event).object()), names);
    }

    void takes_whole_messages_only() {
        // Two framed messages back to back, with payloads of 2 and 3 bytes, hence twice the header
        // size plus 5.
        const QByteArray two =
            sway_ipc::encode(sway_ipc::GET_TREE, "{}") + sway_ipc::encode(sway_ipc::WINDOW_EVENT, "[1]");
        QCOMPARE(two.size(), 2 * sway_ipc::HEADER_SIZE + 5);
        // Each frame starts with the six bytes i3-ipc.
        QCOMPARE(two.first(6), QByteArray("i3-ipc"));
        // Byte by byte, each message comes out once it is whole.
        QByteArray buffer;
        bool broken = false;
        QList<sway_ipc::message> taken;
        // Feeding one byte at a time checks that a partial header or payload is waited for rather
        // than refused. The inner loop drains every message a byte completes.
        for (const char byte : two) {
            buffer.append(byte);
            while (auto message = sway_ipc::take_message(buffer, broken)) taken << *message;
            QVERIFY(!broken);
        }
        QCOMPARE(taken.size(), 2);
        QCOMPARE(taken[0].type, sway_ipc::GET_TREE);
        QCOMPARE(taken[0].payload, QByteArray("{}"));
        QCOMPARE(taken[1].type, sway_ipc::WINDOW_EVENT);
        QCOMPARE(taken[1].payload, QByteArray("[1]"));
        // take_message removes what it returns, so nothing is left once both messages are taken.
        QVERIFY(buffer.isEmpty());
    }

    void refuses_what_is_not_sway_data() {
        QTest::addColumn<QByteArray>("bytes");
        // A wrong magic is refused even with a full header's worth of zero bytes behind it.
        QTest::newRow("another magic") << QByteArray("i3-xyz").append(8, '\0');
        // A single byte that cannot begin the magic is refused at once, without waiting for more.
        QTest::newRow("a wrong first byte") << QByteArray("x");
        QTest::newRow("text") << QByteArray("HTTP/1.1 200 OK\r\n");
    }
    void refuses_what_is_not_sway() {
        QFETCH(QByteArray, bytes);
        bool broken = false;
        // Refusal shows both as no message and as broken set to true.
        QVERIFY(!sway_ipc::take_message(bytes, broken));
        QVERIFY(broken);
    }

    void follows_the_focus_on_a_fake_sway() {
        FakeSway sway;
        // The watcher is given the socket path directly rather than a session.
        SwayFocusWatcher watcher(sway.path);
        QSignalSpy spy(&watcher, &FocusWatcher::focused);
        // problem gives the reason when start fails, and is shown as the failure message.
        QVERIFY2(watcher.start(), qPrintable(watcher.problem()));
        QCOMPARE(watcher.backend_name(), QStringLiteral("sway"));
        // accept waits up to 5000 ms for the watcher's connection.
        QVERIFY(sway.accept());
        // Subscribed first, then the tree asked for.
        const sway_ipc::message subscribe = sway.request();
        // The watcher sends SUBSCRIBE before asking for the tree, and both requests arrive before
        // the fake answers either.
        QCOMPARE(subscribe.type, sway_ipc::SUBSCRIBE);
        // The subscription payload is a JSON array of event names, which must include window and
        // workspace.
        const QJsonArray events = QJsonDocument::fromJson(subscribe.payload).array();
        QVERIFY(events.contains(QStringLiteral("window")));
        QVERIFY(events.contains(QStringLiteral("workspace")));
        QCOMPARE(sway.request().type, sway_ipc::GET_TREE);
        sway.send(sway_ipc::SUBSCRIBE, R"({"success":true})");
        sway.send(sway_ipc::GET_TREE, tree("GAME"));
        // QTRY_COMPARE runs the event loop until the count matches or it times out, which lets the
        // watcher read the replies. The signal carries only the first name, the class, while names
        // keeps both.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QStringLiteral("Game"));
        QCOMPARE(watcher.names(), (QStringList{"Game", "game.x86_64"}));

        // Events in turn; one cut in two and two in one read alike.
        sway.send(sway_ipc::WINDOW_EVENT, focus_event(R"({"type":"con","app_id":"foot"})"));
        // Each takeFirst empties the spy again, so every later count starts from zero.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QStringLiteral("foot"));
        const QByteArray chat = sway_ipc::encode(
            sway_ipc::WINDOW_EVENT, focus_event(R"({"type":"floating_con","app_id":"org.example.Chat"})"));
        // Nine bytes hold only part of the header. qWait(0) lets the watcher read them before the
        // rest arrives, so it must keep a partial frame between reads.
        sway.send_bytes(chat.first(9));
        QTest::qWait(0);
        sway.send_bytes(chat.sliced(9));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QStringLiteral("org.example.Chat"));
        // A title change is no focus change; the same application again is
        // no change either; an empty workspace is none.
        sway.send_bytes(
            sway_ipc::encode(sway_ipc::WINDOW_EVENT,
                             R"({"change":"title","container":{"app_id":"foot","focused":true}})") +
            sway_ipc::encode(sway_ipc::WINDOW_EVENT, focus_event(R"({"app_id":"org.example.Chat"})")) +
            sway_ipc::encode(sway_ipc::WORKSPACE_EVENT,
                             R"({"change":"focus","current":{"nodes":[],"floating_nodes":[]}})"));
        // Three messages in one send must yield exactly one signal. The title change and the
        // repeated Chat focus emit nothing, and the empty workspace emits an empty name.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QString());
        // foot now differs from the empty focus before it, so it is signalled.
        sway.send(sway_ipc::WINDOW_EVENT, focus_event(R"({"app_id":"foot"})"));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QStringLiteral("foot"));

        // sway gone: no application is known to have the focus.
        sway.hang_up();
        // After the hang-up the watcher must signal an empty name.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QString());
    }

    // The fake answers only the tree and never the subscription. The watcher must still report
    // foot from the tree, without a reply to SUBSCRIBE.
    void a_sway_that_speaks_otherwise_is_left() {
        FakeSway sway;
        SwayFocusWatcher watcher(sway.path);
        QSignalSpy spy(&watcher, &FocusWatcher::focused);
        QVERIFY(watcher.start());
        QVERIFY(sway.accept());
        sway.send(sway_ipc::GET_TREE, tree("FOOT"));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QStringLiteral("foot"));
        // Bytes without sway's framing must make the watcher report an empty name in place of
        // foot.
        sway.send_bytes("not sway at all");
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().constFirst().toString(), QString());
    }

    // Nothing listens on this path, so start must return false and problem must name the path.
    void a_socket_nobody_listens_on_is_said() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("no-sway.sock"));
        SwayFocusWatcher watcher(path);
        QVERIFY(!watcher.start());
        QVERIFY(watcher.problem().contains(path));
    }
};

// A QCoreApplication is enough: the watcher needs only the event loop, which QTRY_COMPARE and
// qWait run, and no GUI.
QTEST_GUILESS_MAIN(TestFocusSway)
#include "test_focus_sway.moc"
