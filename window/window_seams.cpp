/*
 * Gives the window its real seams: each box and the colour chooser runs modally, waiting on the
 * person, and the wait blocks the thread outright.
 */
#include "window_seams.h"

#include <QColorDialog>
#include <QMessageBox>
#include <QThread>

WindowSeams WindowSeams::real() {
    return {
        [](QWidget* parent, const QString& text) {
            QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
            box.exec();
        },
        [](QWidget* parent, const QString& text, const QString& details) {
            QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
            box.setInformativeText(details);
            box.exec();
        },
        [](QWidget* parent, const QString& text, const QString& caption) {
            QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                            parent);
            // Any answer but OK returns false, including closing the box.
            return box.exec() == QMessageBox::Ok;
        },
        [](QColorDialog& dialog) { return dialog.exec() == QDialog::Accepted; },
        [](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); },
    };
}
