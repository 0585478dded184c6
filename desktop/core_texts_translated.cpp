/*
 * Translates the device layer's and profile core's texts with QCoreApplication::translate, keyed
 * by each text's context, then fills a message's pattern with its arguments through zep_fill.
 */
#include "core_texts_translated.h"

#include <QCoreApplication>

QString translated(const zep_text& text) {
    return QCoreApplication::translate(text.context, text.english);
}

QString translated(const zep_message& message) {
    std::vector<std::string> arguments;
    // Arguments share the pattern's context; one the catalogue lacks comes back unchanged.
    for (const std::string& argument : message.arguments)
        arguments.push_back(
            QCoreApplication::translate(message.pattern.context, argument.c_str()).toStdString());
    return QString::fromStdString(zep_fill(translated(message.pattern).toStdString(), arguments));
}

QString translated(const std::vector<zep_message>& messages) {
    QStringList sentences;
    for (const zep_message& message : messages) sentences << translated(message);
    return sentences.join(QLatin1Char(' '));
}
