#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

namespace {

bool install(const QLocale& locale, const QString& name, const QString& directory) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, name, QStringLiteral("_"), directory) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

}  // namespace

void installTranslations(const QString& directory) {
    for (const QString& language : QLocale::system().uiLanguages()) {
        const QLocale locale(language);
        // "C" and "POSIX" too: the source texts are what such a desktop reads.
        if (locale.language() == QLocale::English || locale.language() == QLocale::C) return;
        if (install(locale, QStringLiteral("quillary"), directory)) {
            install(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            return;
        }
    }
}

}  // namespace ui
