#include "ui/name_search.h"

#include <gtest/gtest.h>

namespace {

using ui::NameSearch;

std::vector<library::MarkdownItem> named(const std::vector<std::string>& names) {
    std::vector<library::MarkdownItem> items;
    for (const auto& name : names) items.push_back({"linked:" + name, name, "body of " + name});
    return items;
}

std::vector<std::string> namesMatching(NameSearch& search, const std::vector<library::MarkdownItem>& items,
                                       const QString& query, const NameSearch::Folded* folded = nullptr) {
    std::vector<std::string> names;
    for (const auto index : search.matching(items, query, folded)) names.push_back(items[index].name);
    return names;
}

NameSearch::Folded foldedAhead(const std::vector<library::MarkdownItem>& items) {
    NameSearch::Folded folded{QLocale(), nullptr};
    auto names = std::make_shared<std::vector<QString>>();
    for (const auto& item : items) names->push_back(NameSearch::fold(folded.locale, item.name));
    folded.names = std::move(names);
    return folded;
}

// The default locale for one test.
struct DefaultLocale {
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(previous); }
    QLocale previous;
};

TEST(NameSearch, MatchesTrimmedNamesLowerCasedByTheLocale) {
    DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto items = named({"Ärger.md", "ÉCLAIR.md", "Istanbul.md", "ΟΔΟΣ.md", "straße.md", "plain.md"});
    const std::vector<std::pair<QString, std::vector<std::string>>> cases{
        {QStringLiteral(" \t"), {"Ärger.md", "ÉCLAIR.md", "Istanbul.md", "ΟΔΟΣ.md", "straße.md", "plain.md"}},
        {QStringLiteral("ärg"), {"Ärger.md"}},
        {QStringLiteral("ÄRG"), {"Ärger.md"}},
        {QStringLiteral("éclair"), {"ÉCLAIR.md"}},
        {QStringLiteral("eclair"), {}},  // accents count
        {QStringLiteral("istan"), {"Istanbul.md"}},
        {QStringLiteral("οδ"), {"ΟΔΟΣ.md"}},
        {QStringLiteral("STRASSE"), {}},  // lower-casing, not case folding: ß stays ß
        {QStringLiteral("STRAß"), {"straße.md"}},
        {QStringLiteral(".MD\n"), {"Ärger.md", "ÉCLAIR.md", "Istanbul.md", "ΟΔΟΣ.md", "straße.md", "plain.md"}},
        {QStringLiteral("body"), {}},  // never the contents
    };
    NameSearch search;
    for (const auto& [query, expected] : cases) {
        EXPECT_EQ(namesMatching(search, items, query), expected) << query.toStdString();
        NameSearch fresh;
        EXPECT_EQ(namesMatching(fresh, items, query), expected) << query.toStdString();
    }

    // Under Turkish rules the names are lower-cased anew: a capital I becomes a dotless ı.
    DefaultLocale turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(namesMatching(search, items, QStringLiteral("istan")), std::vector<std::string>{});
    EXPECT_EQ(namesMatching(search, items, QStringLiteral("ISTAN")), std::vector<std::string>{"Istanbul.md"});
}

// Narrowing reuses the previous result; whatever the path, the rows are those a fresh
// search over the same list gives, also when the list changed in between.
TEST(NameSearch, NarrowingAndWideningGiveWhatAFreshSearchGives) {
    auto items = named({"alpha.md", "Alpine notes.md", "beta.md", "alphabet soup.md", "gamma.md", "pal.md"});
    const std::vector<QString> typed{"a", "al", "alp", "alph", "alpha", "alph", "al", "l", "pal", "p", "", "A", "AL"};
    NameSearch search;
    for (const auto& query : typed) {
        NameSearch fresh;
        EXPECT_EQ(namesMatching(search, items, query), namesMatching(fresh, items, query)) << query.toStdString();
    }

    // The list changes while the query stays or grows: the previous result is stale.
    namesMatching(search, items, QStringLiteral("al"));
    items.push_back({"linked:new", "alpaca.md", ""});
    items[0].name = "omega.md";
    for (const auto& query : {QStringLiteral("al"), QStringLiteral("alp"), QStringLiteral("alpa")}) {
        NameSearch fresh;
        EXPECT_EQ(namesMatching(search, items, query), namesMatching(fresh, items, query)) << query.toStdString();
    }
    EXPECT_EQ(namesMatching(search, items, QStringLiteral("alpa")), std::vector<std::string>{"alpaca.md"});
}

// Names folded ahead stand in for the search's own, in their locale only, and a list
// without them after a list with them is folded anew.
TEST(NameSearch, NamesFoldedAheadServeTheirListInTheirLocale) {
    DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto prompts = named({"Istanbul.md", "alpha.md", "Alpine.md"});
    const auto files = named({"istanbul notes.md", "beta.md"});
    const auto folded = foldedAhead(prompts);
    NameSearch search;
    EXPECT_EQ(namesMatching(search, prompts, QStringLiteral("al"), &folded),
              (std::vector<std::string>{"alpha.md", "Alpine.md"}));
    EXPECT_EQ(namesMatching(search, files, QStringLiteral("istan")), std::vector<std::string>{"istanbul notes.md"});
    EXPECT_EQ(namesMatching(search, prompts, QStringLiteral("alp"), &folded),
              (std::vector<std::string>{"alpha.md", "Alpine.md"}));
    EXPECT_EQ(namesMatching(search, prompts, QStringLiteral("istan"), &folded),
              std::vector<std::string>{"Istanbul.md"});

    // Made under English rules, the folded names no longer count under Turkish ones.
    DefaultLocale turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(namesMatching(search, prompts, QStringLiteral("istan"), &folded), std::vector<std::string>{});
    EXPECT_EQ(namesMatching(search, prompts, QStringLiteral("ISTAN"), &folded),
              std::vector<std::string>{"Istanbul.md"});
}

}  // namespace
