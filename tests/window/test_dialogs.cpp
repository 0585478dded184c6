// The window's dialogs belong to it: the real message boxes and the colour
// chooser open as windows of the main window (centred on it, kept in front
// of it), and boxes without a caption carry the program's name.
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "message_box.h"
#include "torvale_version.h"
#include "window_fixture.h"
#include "zep_install_names.h"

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
    void cannot_open_box_shows_its_commands_whole_data();
    void cannot_open_box_shows_its_commands_whole();
    void commands_stand_on_lines_of_their_own_data();
    void commands_stand_on_lines_of_their_own();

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

void DialogsTest::cannot_open_box_shows_its_commands_whole_data() {
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("wireless");
    QTest::addColumn<QString>("reason");
    QTest::newRow("receiver, long reason")
        << 0x6107 << true << "Failed to open a device with path '/dev/hidraw5': Permission denied";
    QTest::newRow("cable, short reason") << 0x0022 << false << "Permission denied";
}

// The box as the program shows it, with the remedy of a mouse it may not
// open: the text up to the commands as running text, then each command whole
// on a line of its own, as it is to be typed.
void DialogsTest::cannot_open_box_shows_its_commands_whole() {
    QFETCH(int, product);
    QFETCH(bool, wireless);
    QFETCH(QString, reason);
    struct_zep_discovery_failure failure{.product_id = std::uint16_t(product),
                                         .model = 1,
                                         .wireless = wireless,
                                         .permission_denied = true,
                                         .reason = reason.toStdString()};
    const QString details = QString::fromStdString(zep_describe_discovery_failure(failure));
    QStringList commands;
    for (std::string_view command : ZEP_UDEV_RELOAD_COMMANDS)
        commands << QString::fromUtf8(command.data(), qsizetype(command.size()));
    for (const QString& command : commands) QVERIFY(details.contains(command));

    QList<QStringList> block_lines;  // the lines each paragraph is laid out in
    bool clipped = true;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QLabel* label = nullptr;
        for (QLabel* candidate : box->findChildren<QLabel*>())
            if (candidate->text().contains(QStringLiteral("udevadm"))) label = candidate;
        QVERIFY(label);
        // Laid out as the label lays it out: its font, its width.
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        document.setTextWidth(label->contentsRect().width());
        document.size();  // lays it out
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QStringList lines;
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                lines << block.text().mid(line.textStart(), line.textLength());
            }
            block_lines << lines;
        }
        clipped = label->width() < label->minimumSizeHint().width() ||
                  document.idealWidth() > label->contentsRect().width() + 1;
        box->button(QMessageBox::Ok)->click();
    });
    WindowSeams::real().show_message_with_details(window.get(), QStringLiteral("No Device Found!"), details);

    QVERIFY(!clipped);
    QCOMPARE(block_lines.size(), 1 + commands.size());
    const QString running = details.left(details.indexOf(commands.first())).trimmed();
    QCOMPARE(block_lines.first().join(QString()), running);
    QVERIFY2(block_lines.first().size() > 1, "the running text is long enough to be wrapped");
    for (qsizetype i = 0; i < commands.size(); ++i) QCOMPARE(block_lines[i + 1], QStringList{commands[i]});
}

void DialogsTest::commands_stand_on_lines_of_their_own_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QList<bool>>("unwrapped");
    const QString reload = QStringLiteral("udevadm control --reload-rules");
    const QString trigger = QStringLiteral("udevadm trigger --subsystem-match=hidraw --action=change");
    QTest::newRow("no command") << "Plug it in again & try." << QStringList{"Plug it in again & try."}
                                << QList<bool>{false};
    QTest::newRow("two commands joined")
        << "Copy <it> and run as root: " + reload + " && " + trigger
        << QStringList{"Copy <it> and run as root:", reload, trigger} << QList<bool>{false, true, true};
    QTest::newRow("one command, then text") << "Run " + trigger + " now." << QStringList{"Run", trigger, "now."}
                                            << QList<bool>{false, true, false};
}

void DialogsTest::commands_stand_on_lines_of_their_own() {
    QFETCH(QString, plain);
    QFETCH(QStringList, paragraphs);
    QFETCH(QList<bool>, unwrapped);
    QTextDocument document;
    document.setHtml(commands_on_lines(plain));
    QStringList found;
    QList<bool> found_unwrapped;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        found << block.text();
        found_unwrapped << block.blockFormat().nonBreakableLines();
    }
    QCOMPARE(found, paragraphs);
    QCOMPARE(found_unwrapped, unwrapped);
}

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
