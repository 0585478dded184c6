#include "battery_window_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QPointer>
#include <QWidget>

#include "bring_forward.h"

namespace {

// The Battery window open now, if any.
QPointer<QWidget>& open_window() {
    static QPointer<QWidget> window;
    return window;
}

BatteryWindowEntry load_entry(const QStringList& files) {
    for (const QString& file : files) {
        // Only whole paths: a bare name would be looked for on the library
        // path, and a relative one in the current folder.
        if (!QDir::isAbsolutePath(file)) continue;
        QLibrary module(file);
        // The library stays loaded when the object goes: the window's code
        // must outlive every window.
        if (!module.load()) continue;
        if (auto entry = reinterpret_cast<BatteryWindowEntry>(module.resolve(battery_window_entry_name)))
            return entry;
        module.unload();
    }
    return nullptr;
}

}  // namespace

QStringList battery_window_module_files() {
    const QString name = QStringLiteral(TORVALE_BATTERY_WINDOW_MODULE_NAME);
    const QDir program(QCoreApplication::applicationDirPath());
    QStringList files{program.absoluteFilePath(name),
                      QDir::cleanPath(program.absoluteFilePath(
                          QStringLiteral(TORVALE_MODULE_DIR_FROM_PROGRAM "/") + name))};
#ifdef TORVALE_MODULE_DIR
    files.append(QDir(QStringLiteral(TORVALE_MODULE_DIR)).absoluteFilePath(name));
#endif
    files.removeDuplicates();
    return files;
}

QWidget* open_battery_window(QWidget* parent, const std::optional<std::filesystem::path>& history_file,
                             const WindowSeams& seams) {
    if (QWidget* shown = open_window()) {
        bring_forward(*shown);
        return shown;
    }
    const BatteryWindowEntry entry = load_entry(seams.battery_window_modules());
    if (entry == nullptr) {
        seams.show_message(parent,
                           QCoreApplication::translate(
                               "BatteryWindowModule",
                               "The Battery window cannot be opened: its part of Torvale is missing "
                               "or cannot be loaded. Installing Torvale again should bring it back."));
        return nullptr;
    }
    open_window() = entry(parent, history_file.value_or(std::filesystem::path()).c_str());
    return open_window();
}
