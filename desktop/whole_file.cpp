#include "whole_file.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "file_name_text.h"

namespace {

// The system's reason for the call that just failed. A write that stopped
// part-way, as on a full disk, leaves Qt without one: errno has it.
QString reason(const QSaveFile& file, int error) {
    if (error != 0) return QString::fromStdString(std::generic_category().message(error));
    return file.errorString();
}

}  // namespace

std::optional<QString> write_whole_file(const QString& path, const QByteArray& content) {
    std::error_code error;
    std::filesystem::create_directories(path_of(QFileInfo(path).absolutePath()), error);
    if (error) return QString::fromStdString(error.message());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // The last bytes reach the disk only at the flush; commit() would rename
    // the file into place even when that failed. Uncommitted, the file beside
    // it goes with `file`.
    errno = 0;
    if (file.write(content) != content.size() || !file.flush()) return reason(file, errno);
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}
