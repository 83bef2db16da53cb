/*
 * Checks the addresses the app builds for its maker's web pages: the updates and trial pages and
 * their query items, and that characters in values are encoded rather than reshaping the query. It
 * also checks how a kernel release string is reduced to three version numbers, and the fallback
 * when a bundle version cannot be read. queryOf decodes a URL's query back into ordered name/value
 * pairs, so each test compares the exact list.
 */
#include "ui/web_links.h"
#include "public_library/maker_web_host.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Decoding fully means the comparison sees raw values, such as "a b" rather than an escaped form.
std::vector<std::pair<std::string, std::string>> queryOf(const QUrl& url) {
    std::vector<std::pair<std::string, std::string>> items;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        items.emplace_back(name.toStdString(), value.toStdString());
    return items;
}

}  // namespace

TEST(WebLinks, UpdatesPageCarriesAppTypeAndVersion) {
    const auto url = ui::updatesURL({"Linux", "1.4.2"});
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), QString::fromUtf8(public_library::makerWebHost));
    EXPECT_EQ(url.path(), QStringLiteral("/updates/quillary/"));
    EXPECT_EQ(queryOf(url), (decltype(queryOf(url)){{"app_type", "Linux"}, {"app_version", "1.4.2"}}));
}

TEST(WebLinks, TrialPageCarriesSixItemsInOrder) {
    const auto url = ui::trialURL({"Linux", ui::unknownVersion}, "6.1.0");
    EXPECT_EQ(url.path(), QStringLiteral("/trials/hubline/"));
    EXPECT_EQ(queryOf(url), (decltype(queryOf(url)){{"app_type", "Linux"},
                                                    {"app_version", "Unknown"},
                                                    {"os_version", "6.1.0"},
                                                    {"utm_source", "corvanti_quillary"},
                                                    {"utm_medium", "app"},
                                                    {"utm_campaign", "hubline_promotion"}}));
}

TEST(WebLinks, ValuesCannotChangeTheQuerysShape) {
    // Values carrying &, #, + and = would add a query item or a fragment if left raw; the expected
    // three items and the empty fragment show they were encoded.
    const auto url = ui::makerURL({"Linux", "1.0&admin=1#x"}, "/updates/quillary/", {{"a b", "c+d=e"}});
    EXPECT_EQ(queryOf(url),
              (decltype(queryOf(url)){{"app_type", "Linux"}, {"app_version", "1.0&admin=1#x"}, {"a b", "c+d=e"}}));
    EXPECT_TRUE(url.fragment().isEmpty());
}

TEST(WebLinks, KernelReleasesGiveThreeNumbers) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"6.1.0-18-amd64", "6.1.0"},  {"5.15", "5.15.0"},     {"6", "6.0.0"},     {"", "0.0.0"},
        {"4.19.260+deb", "4.19.260"}, {"6.8.12.3", "6.8.12"}, {"x.1.2", "0.0.0"},
    };
    for (const auto& [release, expected] : cases) EXPECT_EQ(ui::versionNumbers(release), expected) << release;
    // The running system's version is at least as long as "0.0.0", which is five characters.
    EXPECT_EQ(ui::operatingSystemVersion().size() >= 5, true);
}

TEST(WebLinks, BundleVersionFallsBackToUnknown) {
    EXPECT_EQ(ui::bundleVersion(std::nullopt), "Unknown");
    // A bundle path that does not exist gives the same fallback as no path.
    EXPECT_EQ(ui::bundleVersion("/nonexistent/Some.app"), "Unknown");
}
