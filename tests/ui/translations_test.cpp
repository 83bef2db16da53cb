/*
 * Checks that installTranslations picks the interface language from the desktop's locale
 * variables, and that the main window then shows German text, including plural forms, while names
 * the user chose stay unchanged. DesktopLanguage sets LANGUAGE, LC_ALL, LC_MESSAGES and LANG for
 * one scope and removes the installed translators when it ends, so each case installs translations
 * afresh. The search field's placeholder serves as the probe string for the language cases.
 */
#include "ui_test_support.h"

#include "support/test_environment.h"
#include "ui/detail_pane.h"
#include "ui/eliding_label.h"
#include "ui/file_list/file_list_model.h"
#include "ui/file_list/file_list_pane.h"
#include "ui/file_list/file_list_view.h"
#include "ui/main_window.h"
#include "ui/search_field.h"
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>

#include <optional>

namespace {

// The language variables as a desktop session sets them; each test starts from none.
class DesktopLanguage {
public:
    // LC_MESSAGES is always passed std::nullopt, the same as any variable a case leaves out, so
    // only the three given variables decide the language.
    DesktopLanguage(std::optional<std::string> language, std::optional<std::string> lang,
                    std::optional<std::string> lcAll = std::nullopt)
        : language_("LANGUAGE", std::move(language)),
          lcAll_("LC_ALL", std::move(lcAll)),
          lcMessages_("LC_MESSAGES", std::nullopt),
          lang_("LANG", std::move(lang)) {}
    // Translators outlive no test.
    ~DesktopLanguage() {
        // Translators that are direct children of the application are uninstalled and deleted, so
        // the next case's installTranslations does not stack on the previous one.
        for (auto* translator : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

private:
    testing_support::ScopedEnvironment language_, lcAll_, lcMessages_, lang_;
};

// Builds a throwaway line edit through setUpSearchField and reads back its placeholder, which is a
// translated string.
QString searchPlaceholder() {
    QLineEdit field;
    ui::setUpSearchField(&field);
    return field.placeholderText();
}

TEST(Translations, FollowTheFirstDesktopLanguageThatIsEnglishOrTranslated) {
    struct Case {
        std::optional<std::string> language, lang, lcAll;
        const char* placeholder;
    };
    // Each row is LANGUAGE, LANG, LC_ALL and the expected placeholder. With es:pt_BR:fr, the
    // untranslated es and pt_BR are passed over and French is used. en_GB:de gives English because
    // English comes first. es alone or C.UTF-8 falls back to English.
    const Case cases[] = {
        {"de", std::nullopt, std::nullopt, "Prompts durchsuchen"},
        {std::nullopt, "fr_FR.UTF-8", std::nullopt, "Rechercher des prompts"},
        {std::nullopt, "en_US.UTF-8", "de_DE.UTF-8", "Prompts durchsuchen"},  // LC_ALL over LANG
        {"de_AT:fr", "fr_FR.UTF-8", std::nullopt, "Prompts durchsuchen"},     // LANGUAGE over LANG
        {"es:pt_BR:fr", std::nullopt, std::nullopt, "Rechercher des prompts"},
        {"en_GB:de", std::nullopt, std::nullopt, "Search prompts"},
        {"es", std::nullopt, std::nullopt, "Search prompts"},
        {std::nullopt, "C.UTF-8", std::nullopt, "Search prompts"},
    };
    for (const auto& c : cases) {
        // Scoped to one iteration, so the environment and translators are reset before the next
        // case.
        DesktopLanguage desktop(c.language, c.lang, c.lcAll);
        ui::installTranslations(QUILLARY_TRANSLATIONS_DIR);
        EXPECT_EQ(searchPlaceholder(), QString::fromUtf8(c.placeholder))
            << "LANGUAGE=" << c.language.value_or("") << " LANG=" << c.lang.value_or("")
            << " LC_ALL=" << c.lcAll.value_or("");
    }
}

class TranslatedWindowTest : public ContentViewTest {};

TEST_F(TranslatedWindowTest, TheWindowSpeaksGermanWithItsPluralFormsAndKeepsUserTexts) {
    DesktopLanguage desktop("de", "de_DE.UTF-8");
    ui::installTranslations(QUILLARY_TRANSLATIONS_DIR);
    link(folder("Entwürfe", {"a.md"}));
    ui::MainWindow window(*view_);
    QSignalSpy started(&window, &ui::MainWindow::started);
    window.show();
    // started may already have fired during show(), so the count is checked before waiting up to
    // five seconds.
    ASSERT_TRUE(started.count() > 0 || started.wait(5000));

    auto* pane = window.detail()->fileList();
    EXPECT_EQ(pane->countLine()->text(),
              QStringLiteral("1 von 1 Datei · Zum Bearbeiten doppelklicken. Zum Umordnen die Suche leeren."));
    const auto row = pane->list()->model()->index(0, 0);
    // The fixture writes a.md as "# a.md\n", which is 7 characters: '#', space, the 4 characters
    // of the name, and the newline.
    EXPECT_EQ(row.data(ui::FileListModel::CharactersRole).toString(), QStringLiteral("7 Zeichen"));
    EXPECT_EQ(row.data(ui::FileListModel::EditLabelRole).toString(), QStringLiteral("a.md bearbeiten"));
    // The folder's own name stays as written, even though it is German text.
    EXPECT_EQ(window.detail()->title()->text(), QStringLiteral("Entwürfe"));
    EXPECT_EQ(window.detail()->newButton()->text(), QStringLiteral("Neu"));
}

}  // namespace
