#include "catalogues.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

// The program's catalogues, compiled into the program's resources.
constexpr auto own_catalogues = ":/i18n";

struct Installed {
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> toolkit;
};

Installed& installed() {
    static Installed catalogues;
    return catalogues;
}

// Installed only when the catalogue is found: an empty translator would
// still be asked for every text.
std::unique_ptr<QTranslator> load(QCoreApplication& application, const QLocale& locale, const QString& name,
                                  const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder)) return nullptr;
    application.installTranslator(translator.get());
    return translator;
}

}  // namespace

void install_translations(QCoreApplication& application, const QLocale& locale) {
    Installed& catalogues = installed();
    for (QTranslator* translator : {catalogues.own.get(), catalogues.toolkit.get()})
        if (translator != nullptr) QCoreApplication::removeTranslator(translator);
    catalogues.own =
        load(application, locale, QStringLiteral("torvale"), QString::fromLatin1(own_catalogues));
    // Only where the program speaks the language too: a German colour chooser
    // in an English window would be worse than an English one.
    catalogues.toolkit = catalogues.own ? load(application, locale, QStringLiteral("qtbase"),
                                               QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                        : nullptr;
}
