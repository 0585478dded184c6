/*
 * Carries file paths through QStrings and back without loss. On Windows the native wide name
 * converts directly. Elsewhere file_name_text splits the bytes into UTF-8 runs and keeps each
 * other byte as a lone surrogate, and path_of reverses this, so path_of(file_name_text(p)) gives
 * back p's bytes. readable_text is for showing a name only, and the message pair passes raw bytes
 * between processes.
 */
#include "file_name_text.h"

#include <QCoreApplication>
#include <string_view>

#include "file_names.h"

#ifdef Q_OS_WIN

QString file_name_text(const std::filesystem::path& path) {
    return QString::fromStdWString(path.native());
}

std::filesystem::path path_of(const QString& file_name) {
    return std::filesystem::path(file_name.toStdWString());
}

std::filesystem::path path_of_message(const QByteArray& message) {
    return path_of(QString::fromUtf8(message));
}

QStringList program_arguments(int, char*[]) {
    return QCoreApplication::arguments();
}

#else

namespace {

constexpr char16_t kept_byte_base = 0xDC00;

bool kept_byte(QChar unit) {
    return unit.unicode() >= kept_byte_base + 0x80 && unit.unicode() <= kept_byte_base + 0xFF;
}

}  // namespace

QString file_name_text(const std::filesystem::path& path) {
    std::string_view bytes = path.native();
    QString text;
    while (!bytes.empty()) {
        // A run of UTF-8 at a time, then the byte that ends it.
        std::size_t run = 0;
        while (const std::size_t length = utf8_sequence_length(bytes.substr(run))) run += length;
        text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(run));
        // A byte 0xE9 alone, say, is no UTF-8: it becomes U+DCE9, and the next run starts after
        // it.
        if (run < bytes.size())
            text += QChar(static_cast<char16_t>(kept_byte_base + static_cast<unsigned char>(bytes[run++])));
        bytes.remove_prefix(run);
    }
    return text;
}

std::filesystem::path path_of(const QString& file_name) {
    std::string bytes;
    qsizetype run_start = 0;
    const auto end_run = [&](qsizetype at) {
        bytes += QStringView(file_name).sliced(run_start, at - run_start).toUtf8().toStdString();
    };
    for (qsizetype i = 0; i < file_name.size(); ++i) {
        // A low surrogate after a high one is half of a character, not a kept byte.
        if (!kept_byte(file_name[i]) || (i > 0 && file_name[i - 1].isHighSurrogate())) continue;
        end_run(i);
        // U+DCE9 gives back byte 0xE9; end_run has already written out the UTF-8 run before it, so
        // the bytes keep their order.
        bytes += static_cast<char>(file_name[i].unicode() - kept_byte_base);
        run_start = i + 1;
    }
    // The text after the last kept byte, or all of it when there was none.
    end_run(file_name.size());
    return std::filesystem::path(bytes);
}

std::filesystem::path path_of_message(const QByteArray& message) {
    return std::filesystem::path(message.toStdString());
}

QStringList program_arguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << file_name_text(std::filesystem::path(argv[i]));
    return arguments;
}

#endif

QString readable_text(const QString& file_name) {
    QString text = file_name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A well-formed pair is skipped whole; any other surrogate, a kept byte or not, is shown
        // as U+FFFD.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair) {
            ++i;
        } else if (text[i].isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
        }
    }
    return text;
}

QByteArray path_message(const std::filesystem::path& path) {
    return QByteArray::fromStdString(path_bytes(path));
}
