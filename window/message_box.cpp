#include "message_box.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <tuple>
#include <utility>

#include "zep_install_names.h"

namespace {

QString paragraph(const QString& text, bool unwrapped = false) {
    const QString opening = unwrapped ? QStringLiteral("<p style=\"white-space:pre\">") : QStringLiteral("<p>");
    return opening + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// Where the first command the boxes may give starts in text, at or after from.
std::pair<qsizetype, QString> next_command(const QString& text, qsizetype from) {
    std::pair<qsizetype, QString> first{-1, QString()};
    for (std::string_view command : ZEP_UDEV_RELOAD_COMMANDS) {
        const QString known = QString::fromUtf8(command.data(), static_cast<qsizetype>(command.size()));
        const qsizetype at = text.indexOf(known, from);
        if (at >= 0 && (first.first < 0 || at < first.first)) first = {at, known};
    }
    return first;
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

std::unique_ptr<QMessageBox> message_box(QWidget* parent, const QString& text, const QString& details) {
    // No caption of its own: the box carries the program's name.
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                                             QMessageBox::Ok, parent);
    if (!details.isEmpty()) box->setInformativeText(commands_on_lines(details));
    return box;
}
