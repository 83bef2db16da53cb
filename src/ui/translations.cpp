/*
 * Picks the desktop's preferred languages from environment variables and installs the window's
 * translator, then Qt's own, for the first candidate that has a window translation. Each candidate
 * is cut down to its language name; C, POSIX or English ends the search with no translation, and
 * names Qt cannot map are skipped.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>

namespace ui {

namespace {

// Read here rather than through QLocale::system(), which keeps what it read first.
QStringList desktopLanguages() {
    // A colon-separated priority list: "de:fr" tries de, then fr; empty entries are dropped.
    if (const char* list = std::getenv("LANGUAGE"); list && *list)
        return QString::fromLocal8Bit(list).split(u':', Qt::SkipEmptyParts);
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return {QString::fromLocal8Bit(value)};
    return {};
}

bool install(const QLocale& locale, const QString& name, const QString& directory) {
    // Parented to the application object so an installed translator lives as long as it; one that
    // fails to load or install is deleted here.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, name, QStringLiteral("_"), directory) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

}  // namespace

void installTranslations(const QString& directory) {
    for (const QString& entry : desktopLanguages()) {
        const QString language = entry.section(u'.', 0, 0).section(u'@', 0, 0);  // "de_DE.UTF-8" is de_DE
        if (language == u"C" || language == u"POSIX") return;
        const QLocale locale(language);
        if (locale.language() == QLocale::English) return;
        if (locale.language() == QLocale::C) continue;  // not a language Qt knows
        if (install(locale, QStringLiteral("quillary"), directory)) {
            install(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            return;
        }
    }
}

}  // namespace ui
