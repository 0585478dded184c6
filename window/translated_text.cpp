/*
 * Translates the library's texts: one text in its own context, or a list of messages whose
 * arguments are translated too, each filled in, then joined into one line.
 */
#include "translated_text.h"

#include <QCoreApplication>

QString translated(const zep_text& text) {
    return QCoreApplication::translate(text.context, text.english);
}

QString translated(const std::vector<zep_message>& messages) {
    QStringList sentences;
    for (const zep_message& message : messages) {
        std::vector<std::string> arguments;
        for (const std::string& argument : message.arguments)
            arguments.push_back(QCoreApplication::translate(message.pattern.context, argument.c_str()).toStdString());
        sentences << QString::fromStdString(zep_fill(translated(message.pattern).toStdString(), arguments));
    }
    return sentences.join(QLatin1Char(' '));
}
