// The window brought to the front: with a later start's activation token
// where the toolkit's Wayland plugin reads it, never with a stale one, and
// with a request for attention where the desktop keeps the window back.
#include <QWidget>
#include <QtTest>

#include "bring_forward.h"

using namespace std::chrono_literals;

class BringForwardTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        qunsetenv("XDG_ACTIVATION_TOKEN");
        attention_asked.clear();
    }
    void cleanup() { qunsetenv("XDG_ACTIVATION_TOKEN"); }

    void the_token_is_there_when_the_window_asks_to_be_activated();
    void a_start_without_a_token_leaves_no_stale_one();
    void a_minimized_window_is_restored();
    void a_window_kept_back_asks_for_attention();
    void an_activated_window_asks_nothing();

private:
    // Records each request for attention instead of making it.
    Forwarding recorded(std::chrono::milliseconds wait = 20ms) {
        return {wait, [this](QWidget& window) { attention_asked.append(&window); }};
    }
    QList<QWidget*> attention_asked;
};

// The offscreen platform activates without the token, so it is still there
// after the request: the Wayland plugin reads it at that moment.
void BringForwardTest::the_token_is_there_when_the_window_asks_to_be_activated() {
    QWidget window;
    bring_forward(window, QStringLiteral("sway-1702570000-42"), recorded());
    QCOMPARE(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"), QStringLiteral("sway-1702570000-42"));
    QVERIFY(window.isVisible());
    QTRY_VERIFY(window.isActiveWindow());
}

void BringForwardTest::a_start_without_a_token_leaves_no_stale_one() {
    QWidget window;
    bring_forward(window, QStringLiteral("earlier-token"), recorded());
    bring_forward(window, {}, recorded());
    QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
}

void BringForwardTest::a_minimized_window_is_restored() {
    QWidget window;
    window.showMinimized();
    bring_forward(window, {}, recorded());
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    QVERIFY(window.isVisible());
}

// The desktop keeps the focus where it was: on another window.
void BringForwardTest::a_window_kept_back_asks_for_attention() {
    QWidget in_front;
    in_front.show();
    QWidget window;
    bring_forward(window, QStringLiteral("refused-token"), recorded());
    in_front.activateWindow();
    QTRY_COMPARE(attention_asked.size(), 1);
    QCOMPARE(attention_asked.first(), &window);
    QVERIFY(in_front.isActiveWindow());
}

void BringForwardTest::an_activated_window_asks_nothing() {
    QWidget window;
    bring_forward(window, {}, recorded(50ms));
    QTRY_VERIFY(window.isActiveWindow());
    QTest::qWait(200);
    QCOMPARE(attention_asked.size(), 0);
}

QTEST_MAIN(BringForwardTest)
#include "test_bring_forward.moc"
