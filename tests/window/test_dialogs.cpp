// The window's dialogs belong to it: the real message boxes and the colour
// chooser open as windows of the main window (centred on it, kept in front
// of it), and boxes without a caption carry the program's name.
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "torvale_version.h"
#include "window_fixture.h"

namespace {

// What a modal dialog looked like while it was open.
struct SeenDialog {
    QWidget* parent = nullptr;
    QWindow* transient_parent = nullptr;
    QString title;
    QString text;
    bool modal = false;
};

// Closes the next modal dialog as soon as the event loop sees it, and notes
// what it was.
void close_next_dialog(SeenDialog& seen) {
    QTimer::singleShot(0, [&seen] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        seen.parent = dialog->parentWidget();
        seen.transient_parent = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
        seen.title = dialog->windowTitle();
        seen.modal = dialog->isModal();
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            seen.text = box->text();
            box->button(QMessageBox::Ok)->click();
        } else if (auto* dialog_window = qobject_cast<QDialog*>(dialog)) {
            dialog_window->reject();
        }
    });
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FormZEP::name_application(); }
    void init();
    void cleanup() { window.reset(); }

    void the_program_is_named_torvale();
    void message_boxes_belong_to_the_window_data();
    void message_boxes_belong_to_the_window();
    void colour_chooser_belongs_to_the_window();

private:
    ScriptedSeams script;
    std::unique_ptr<FormZEP> window;
};

void DialogsTest::init() {
    reset_world();
    script = {};
    virtual_mouse::plug(virtual_mouse::ZEP_VENDOR, vanta_4k_cable);
    window = make_window(script);
    QVERIFY(window->device_found());
}

void DialogsTest::the_program_is_named_torvale() {
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Torvale"));
    // The main window keeps its own title, with nothing appended.
    QCOMPARE(window->windowTitle(), QStringLiteral("Torvale v") + QLatin1String(TORVALE_VERSION));
}

void DialogsTest::message_boxes_belong_to_the_window_data() {
    QTest::addColumn<bool>("question");
    QTest::addColumn<QString>("title");
    QTest::newRow("message without caption") << false << "Torvale";
    QTest::newRow("question with caption") << true << "Torvale";
}

void DialogsTest::message_boxes_belong_to_the_window() {
    QFETCH(bool, question);
    QFETCH(QString, title);
    const WindowSeams real = WindowSeams::real();
    SeenDialog seen;
    close_next_dialog(seen);
    if (question) {
        QVERIFY(
            real.ask_ok_cancel(window.get(), QStringLiteral("Are You Sure ? "), QStringLiteral("Torvale")));
    } else {
        real.show_message(window.get(), QStringLiteral("Reset OK"));
    }
    QCOMPARE(seen.parent, window.get());
    QCOMPARE(seen.transient_parent, window->windowHandle());
    QCOMPARE(seen.title, title);
    QVERIFY(seen.modal);
    QCOMPARE(seen.text, question ? QStringLiteral("Are You Sure ? ") : QStringLiteral("Reset OK"));
}

void DialogsTest::colour_chooser_belongs_to_the_window() {
    const WindowSeams real = WindowSeams::real();
    SeenDialog seen;
    close_next_dialog(seen);
    QVERIFY(!real.choose_colour(window->colour_chooser()));
    QCOMPARE(seen.parent, window.get());
    QCOMPARE(seen.transient_parent, window->windowHandle());
    QVERIFY(seen.modal);
}

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
