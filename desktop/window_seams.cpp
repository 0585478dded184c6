/*
 * Builds the real WindowSeams. Each box or dialog seam runs modally and waits for its answer, a
 * timeout runs on the Qt event loop, and the clock, screen area, module files and open
 * applications come from the platform's own functions. Tests build their own WindowSeams in place
 * of this one.
 */
#include "window_seams.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "battery_window_module.h"
#include "message_box.h"
#include "open_applications_now.h"
#include "zep_platform.h"

namespace {

// A single-shot timer on the event loop. Cancelling stops it at once; the
// timer itself goes later, since the cancelling may happen while it fires.
class EventLoopTimeout : public PendingTimeout {
public:
    // The timer has no parent; the unique_ptr alone owns it.
    EventLoopTimeout(int milliseconds, std::function<void()> then) : timer(new QTimer) {
        timer->setSingleShot(true);
        // With the timer as context, the connection ends when the timer is deleted, so `then`
        // cannot run after that.
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(then));
        timer->start(milliseconds);
    }

private:
    struct StopAndDeleteLater {
        void operator()(QTimer* timer) const {
            timer->stop();
            // stop() keeps a pending timeout from firing; deleteLater waits for the event loop,
            // because deleting the timer at once while `then` cancels from inside its own timeout
            // signal would destroy it while it still emits.
            timer->deleteLater();
        }
    };
    std::unique_ptr<QTimer, StopAndDeleteLater> timer;
};

QString profile_filter() {
    return QCoreApplication::translate("WindowSeams", "Profiles (*.json)");
}

}  // namespace

WindowSeams WindowSeams::real() {
    return {
        [](QWidget* parent, const QString& text) { message_box(parent, text)->exec(); },
        [](QWidget* parent, const BoxText& box) { message_box(parent, box)->exec(); },
        [](QWidget* parent, BoxIcon icon, const QString& text, const QStringList& lines,
           const QString& details) { lines_box(parent, icon, text, lines, details)->exec(); },
        [](QWidget* parent, const QString& text, const QString& caption) {
            // exec returns the button pressed; Escape gives Cancel, the box's escape button.
            return question_box(parent, text, caption)->exec() == QMessageBox::Ok;
        },
        [](QColorDialog& dialog) { return dialog.exec() == QDialog::Accepted; },
        [](int milliseconds, std::function<void()> then) -> std::unique_ptr<PendingTimeout> {
            return std::make_unique<EventLoopTimeout>(milliseconds, std::move(then));
        },
        zep_platform::monotonic_microseconds,
        [](const QWidget& window) {
            const QScreen* screen = window.screen();
            // No screen gives an empty rectangle.
            return screen != nullptr ? screen->availableGeometry() : QRect();
        },
        [](QWidget* parent, const QString& caption, const QString& start) {
            return QFileDialog::getOpenFileName(parent, caption, start, profile_filter());
        },
        [](QWidget* parent, const QString& caption, const QString& start) {
            QFileDialog dialog(parent, caption, start, profile_filter());
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // A name typed without a suffix gets .json.
            dialog.setDefaultSuffix(QStringLiteral("json"));
            // value(0) gives an empty string should the list be empty.
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        },
        battery_window_module_files,
        open_applications_now,
    };
}
