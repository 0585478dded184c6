#include "message_box.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <tuple>
#include <utility>

#include "zep_install_names.h"

namespace {

// Room a title bar needs beside the title, in lines of the box's text: its
// buttons and padding, at most, on the desktops we know.
constexpr int title_bar_allowance_lines = 8;

// Joins every character of a path or a file name to the next, so that
// running text is never broken inside one ("/etc/ udev", "70- torvale.rules").
constexpr QChar word_joiner(0x2060);

// A word with a slash, or a dot between two letters or digits.
bool path_or_file_name(const QString& word) {
    if (word.contains(u'/')) return true;
    for (qsizetype i = 1; i + 1 < word.size(); ++i)
        if (word[i] == u'.' && word[i - 1].isLetterOrNumber() && word[i + 1].isLetterOrNumber()) return true;
    return false;
}

QString unbroken_paths(const QString& text) {
    QStringList words = text.split(u' ');
    for (QString& word : words) {
        if (!path_or_file_name(word)) continue;
        QString joined;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (i > 0 && !word[i].isLowSurrogate()) joined += word_joiner;
            joined += word[i];
        }
        word = joined;
    }
    return words.join(u' ');
}

QString paragraph(const QString& text, bool unwrapped = false) {
    if (unwrapped)
        return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
               QStringLiteral("</p>");
    return QStringLiteral("<p>") + unbroken_paths(text).toHtmlEscaped() + QStringLiteral("</p>");
}

// The commands the boxes may give, as root types them and as a user does.
QStringList known_commands() {
    QStringList commands;
    for (std::string_view command : ZEP_UDEV_RELOAD_COMMANDS) {
        const QString known = QString::fromUtf8(command.data(), static_cast<qsizetype>(command.size()));
        commands << QStringLiteral("sudo ") + known << known;
    }
    return commands;
}

// Where the first command the boxes may give starts in text, at or after from.
std::pair<qsizetype, QString> next_command(const QString& text, qsizetype from) {
    std::pair<qsizetype, QString> first{-1, QString()};
    for (const QString& known : known_commands()) {
        const qsizetype at = text.indexOf(known, from);
        if (at >= 0 && (first.first < 0 || at < first.first)) first = {at, known};
    }
    return first;
}

// Where a box goes: centred on its window, or on the screen while that window
// is not shown (it has no place of its own yet), and never off the screen.
QPoint centred_place(const QWidget& box) {
    const QWidget* owner = box.parentWidget() != nullptr ? box.parentWidget()->window() : nullptr;
    const QScreen* screen = owner != nullptr ? owner->screen() : box.screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    const QPoint centre =
        owner != nullptr && owner->isVisible() ? owner->frameGeometry().center() : available.center();
    // Placed by its frame, where the desktop has told the frame's size.
    const QSize outer = box.frameGeometry().size();
    QPoint place = centre - QPoint(outer.width() / 2, outer.height() / 2);
    if (!available.isEmpty()) {
        place.setX(std::clamp(place.x(), available.left(),
                              std::max(available.left(), available.right() + 1 - outer.width())));
        place.setY(std::clamp(place.y(), available.top(),
                              std::max(available.top(), available.bottom() + 1 - outer.height())));
    }
    return place;
}

class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        // The box takes its size here, before it is mapped.
        QMessageBox::showEvent(event);
        const QFontMetrics metrics(font());
        const int title_width =
            metrics.horizontalAdvance(windowTitle()) + title_bar_allowance_lines * metrics.height();
        if (width() < title_width) {
            const int height_for_width = layout() != nullptr && layout()->hasHeightForWidth()
                                             ? layout()->totalHeightForWidth(title_width)
                                             : height();
            setFixedSize(title_width, std::max(height_for_width, height()));
        }
        move(centred_place(*this));
    }
};

QMessageBox::Icon icon_of(BoxIcon icon) {
    return icon == BoxIcon::warning ? QMessageBox::Warning : QMessageBox::Information;
}

}  // namespace

QString commands_on_lines(const QString& plain) {
    auto [at, command] = next_command(plain, 0);
    if (at < 0) return paragraph(plain);
    QString html = paragraph(plain.left(at).trimmed());
    while (at >= 0) {
        html += paragraph(command, true);
        const qsizetype after = at + command.size();
        std::tie(at, command) = next_command(plain, after);
        // Text after the last command is a paragraph again.
        if (at < 0 && !plain.mid(after).trimmed().isEmpty()) html += paragraph(plain.mid(after).trimmed());
    }
    return html;
}

std::unique_ptr<QMessageBox> message_box(QWidget* parent, const QString& text) {
    // No caption of its own: the box carries the program's name.
    return std::make_unique<CentredMessageBox>(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                                               text, QMessageBox::Ok, parent);
}

std::unique_ptr<QMessageBox> message_box(QWidget* parent, const BoxText& content) {
    auto box =
        std::make_unique<CentredMessageBox>(icon_of(content.icon), QGuiApplication::applicationDisplayName(),
                                            content.text, QMessageBox::Ok, parent);
    if (!content.informative.isEmpty()) box->setInformativeText(commands_on_lines(content.informative));
    if (!content.details.isEmpty()) box->setDetailedText(content.details);
    // Return closes it, whichever button comes first: not "Show Details…".
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

std::unique_ptr<QMessageBox> question_box(QWidget* parent, const QString& text, const QString& caption) {
    auto box = std::make_unique<CentredMessageBox>(QMessageBox::Question, caption, text,
                                                   QMessageBox::Ok | QMessageBox::Cancel, parent);
    box->button(QMessageBox::Ok)->setText(QCoreApplication::translate("MessageBox", "&OK"));
    box->button(QMessageBox::Cancel)->setText(QCoreApplication::translate("MessageBox", "&Cancel"));
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

std::unique_ptr<QMessageBox> lines_box(QWidget* parent, BoxIcon icon, const QString& text,
                                       const QStringList& lines, const QString& details) {
    auto box = message_box(parent, BoxText{icon, text, {}, details});
    QString html;
    for (const QString& line : lines) html += paragraph(line, true);
    if (!html.isEmpty()) box->setInformativeText(html);
    return box;
}
