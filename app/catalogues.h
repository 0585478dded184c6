// The window's texts in the session's language: the program's own catalogue,
// embedded, and Qt's catalogue for the standard dialogs where the system has one.
#pragma once

#include <QLocale>

class QCoreApplication;

// Installs the catalogues for this locale into the application; a language
// without a catalogue (English, the C locale) keeps the texts as written.
// Installing again for another locale replaces the earlier ones.
void install_translations(QCoreApplication& application, const QLocale& locale = QLocale());
