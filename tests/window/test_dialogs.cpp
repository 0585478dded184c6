// The window's dialogs belong to it: the real message boxes and the colour
// chooser open as windows of the main window (centred on it, kept in front
// of it), and boxes without a caption carry the program's name.
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <cmath>

#include "message_box.h"
#include "text_fit.h"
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
    void boxes_carry_their_icon_data();
    void boxes_carry_their_icon();
    void boxes_are_centred_data();
    void boxes_are_centred();
    void box_titles_have_room_data();
    void box_titles_have_room();
    void a_box_of_lines_keeps_each_line_whole();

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
    QTest::addColumn<int>("text_width");  // the box's text, in average characters
    QTest::newRow("receiver, long reason")
        << 0x6107 << true << "Failed to open a device with path '/dev/hidraw5': Permission denied" << 40;
    QTest::newRow("cable, short reason") << 0x0022 << false << "Permission denied" << 40;
    // Narrow enough that the running text must wrap near the paths.
    QTest::newRow("cable, narrow text") << 0x0022 << false << "Permission denied" << 22;
}

// The box as the program shows it, with the remedy of a mouse it may not
// open: the text up to the commands as running text, never broken inside a
// path, then each command whole on a line of its own, as it is to be typed;
// the reason under Details only.
void DialogsTest::cannot_open_box_shows_its_commands_whole() {
    QFETCH(int, product);
    QFETCH(bool, wireless);
    QFETCH(QString, reason);
    QFETCH(int, text_width);
    struct_zep_discovery_failure failure{.product_id = std::uint16_t(product),
                                         .model = 1,
                                         .wireless = wireless,
                                         .permission_denied = true,
                                         .reason = reason.toStdString()};
    const QString remedy = QString::fromStdString(zep_english({zep_discovery_failure_remedy(failure)}));
    QStringList commands;
    for (std::string_view command : ZEP_UDEV_RELOAD_COMMANDS)
        commands << QStringLiteral("sudo ") + QString::fromUtf8(command.data(), qsizetype(command.size()));
    for (const QString& command : commands) QVERIFY(remedy.contains(command));
    const QString running = remedy.left(remedy.indexOf(commands.first())).trimmed();
    QStringList paths;
    for (const QString& word : running.split(u' '))
        if (word.contains(u'/') || word.contains(QStringLiteral(".rules"))) paths << word;
    QVERIFY(paths.size() >= 3);

    LabelLayout laid_out;
    QString details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        icon = box->icon();
        details = box->detailedText();
        QLabel* label = nullptr;
        for (QLabel* candidate : box->findChildren<QLabel*>())
            if (candidate->text().contains(QStringLiteral("udevadm"))) label = candidate;
        QVERIFY(label);
        QVERIFY(!box->text().contains(reason));
        QVERIFY(!label->text().contains(reason));
        laid_out = label_layout(*label, text_width);
        box->button(QMessageBox::Ok)->click();
    });
    WindowSeams::real().show_box(
        window.get(), {BoxIcon::warning, QStringLiteral("Found, cannot be opened."), remedy, reason});

    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(details, reason);
    const QList<QStringList>& block_lines = laid_out.paragraphs;
    QVERIFY(!laid_out.clipped);
    QCOMPARE(block_lines.size(), 1 + commands.size());
    QCOMPARE(block_lines.first().join(QString()), running);
    QVERIFY2(block_lines.first().size() > 1, "the running text is long enough to be wrapped");
    for (const QString& path : paths) {
        bool whole = false;
        for (const QString& line : block_lines.first()) whole = whole || line.contains(path);
        QVERIFY2(whole, qPrintable(path + " broken in " + block_lines.first().join(u'|')));
    }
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
    QTest::newRow("commands as a user types them")
        << "Then run: sudo " + reload + " && sudo " + trigger
        << QStringList{"Then run:", "sudo " + reload, "sudo " + trigger} << QList<bool>{false, true, true};
    QTest::newRow("one command, then text")
        << "Run " + trigger + " now." << QStringList{"Run", trigger, "now."}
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

namespace {

// Opens one of the real seams' boxes and notes, while it is shown, its icon,
// its place and the places around it; answers it with its escape button.
struct ShownBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QRect geometry;
    int title_advance = 0;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;  // what Return presses
};

ShownBox show_real_box(QWidget* parent, const QString& kind,
                       const QString& text = QStringLiteral("Reset OK")) {
    ShownBox shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        shown.icon = box->icon();
        shown.geometry = box->frameGeometry();
        shown.title_advance = QFontMetrics(box->font()).horizontalAdvance(box->windowTitle());
        if (box->defaultButton() != nullptr) shown.default_button = box->standardButton(box->defaultButton());
        QAbstractButton* answer = box->button(QMessageBox::Cancel);
        if (answer == nullptr) answer = box->button(QMessageBox::Ok);
        answer->click();
    });
    const WindowSeams real = WindowSeams::real();
    if (kind == "message") {
        real.show_message(parent, text);
    } else if (kind == "information") {
        real.show_box(parent, {BoxIcon::information, text, QStringLiteral("Nothing else to do."), {}});
    } else if (kind == "lines") {
        real.show_lines(parent, BoxIcon::warning, text, {QStringLiteral("Polling rate: not written")},
                        QStringLiteral("why"));
    } else if (kind == "warning") {
        real.show_box(parent,
                      {BoxIcon::warning, text, QStringLiteral("Plug it in again."), QStringLiteral("why")});
    } else {
        real.ask_ok_cancel(parent, text, QStringLiteral("Torvale"));
    }
    return shown;
}

}  // namespace

void DialogsTest::boxes_carry_their_icon_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("default_button");
    // The window's own short texts stay text only. Return closes a box with
    // OK (not with "Show Details…"), and answers a question with Cancel.
    QTest::newRow("message") << "message" << int(QMessageBox::NoIcon) << int(QMessageBox::NoButton);
    QTest::newRow("information") << "information" << int(QMessageBox::Information) << int(QMessageBox::Ok);
    QTest::newRow("warning with details") << "warning" << int(QMessageBox::Warning) << int(QMessageBox::Ok);
    QTest::newRow("lines with details") << "lines" << int(QMessageBox::Warning) << int(QMessageBox::Ok);
    QTest::newRow("question") << "question" << int(QMessageBox::Question) << int(QMessageBox::Cancel);
}

void DialogsTest::boxes_carry_their_icon() {
    QFETCH(QString, kind);
    QFETCH(int, icon);
    QFETCH(int, default_button);
    const ShownBox shown = show_real_box(window.get(), kind);
    QCOMPARE(int(shown.icon), icon);
    if (default_button != QMessageBox::NoButton) QCOMPARE(int(shown.default_button), default_button);
}

void DialogsTest::boxes_are_centred_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("window_shown");
    for (const char* kind : {"message", "warning", "question"}) {
        QTest::addRow("%s, window shown", kind) << QString::fromLatin1(kind) << true;
        // At start-up the window is built but not shown, and has no place yet.
        QTest::addRow("%s, window not shown yet", kind) << QString::fromLatin1(kind) << false;
    }
}

// On the window's centre while it is shown, on the screen's before; never
// hanging off the screen.
void DialogsTest::boxes_are_centred() {
    QFETCH(QString, kind);
    QFETCH(bool, window_shown);
    const QRect screen = window->screen()->availableGeometry();
    // A window that was built and never shown, as when no mouse is found.
    QWidget never_shown;
    never_shown.resize(window->size());
    QWidget* parent = &never_shown;
    if (window_shown) {
        window->resize(400, 300);
        window->move(screen.left() + 40, screen.top() + 30);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        parent = window.get();
    }
    const ShownBox shown = show_real_box(parent, kind);
    QVERIFY(shown.geometry.isValid());
    const QPoint centre = window_shown ? window->frameGeometry().center() : screen.center();
    QVERIFY2((shown.geometry.center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centred at %1,%2, not %3,%4")
                            .arg(shown.geometry.center().x())
                            .arg(shown.geometry.center().y())
                            .arg(centre.x())
                            .arg(centre.y())));
    QVERIFY(screen.contains(shown.geometry));
}

void DialogsTest::box_titles_have_room_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("short text") << "message"
                                << "OK";
    QTest::newRow("short Chinese text") << "message"
                                        << "未找到设备！";
    QTest::newRow("short warning") << "warning"
                                   << "错误";
}

// A box narrower than its title bar needs gets its title cut short ("T…"):
// every box leaves room for the title and the title bar's buttons.
void DialogsTest::box_titles_have_room() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    const ShownBox shown = show_real_box(window.get(), kind, text);
    const int buttons = 3 * window->style()->pixelMetric(QStyle::PM_TitleBarButtonSize);
    const int icon = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QVERIFY2(shown.geometry.width() >= shown.title_advance + buttons + icon,
             qPrintable(QStringLiteral("%1 wide for a title of %2")
                            .arg(shown.geometry.width())
                            .arg(shown.title_advance)));
}

// A box of lines (a profile's account) lays out each line whole on a line of
// its own, never run into the next nor wrapped inside, and keeps the words
// it is given for its details behind its Details button.
void DialogsTest::a_box_of_lines_keeps_each_line_whole() {
    const QStringList lines{
        QStringLiteral("Polling rate: written"),
        QStringLiteral("DPI levels: not written: level 7: 26000 DPI is above this model's 20000"),
        QStringLiteral("按键功能：已写入"), QStringLiteral("Lift-off distance & <LED>: already held")};
    const QString words = QStringLiteral("parse error at line 3, column 1: syntax error");
    const ShownLines shown = shown_lines_box(
        window.get(), BoxIcon::information, QStringLiteral("The profile \"game\" was loaded."), lines, words);
    QVERIFY(!shown.laid_out.clipped);
    QCOMPARE(shown.laid_out.paragraphs, one_line_each(lines));
    QCOMPARE(shown.details, words);
}

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
