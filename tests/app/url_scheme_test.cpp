/*
 * Checks that isOpenManagerURL accepts only the lowercase scheme corvantiquillary with the host
 * exactly "open". A path, query, fragment or port after the host still opens the manager.
 */
#include "app/url_scheme.h"

#include <gtest/gtest.h>

TEST(UrlScheme, OnlyTheExactSchemeAndHostOpenTheManager) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"corvantiquillary://open", true},
        {"corvantiquillary://open/", true},
        {"corvantiquillary://open/some/path?x=1#top", true},
        {"corvantiquillary://open?from=chrome", true},
        {"corvantiquillary://open#here", true},
        {"corvantiquillary://open:80", true},
        {"CorvantiQuillary://open", false},
        {"corvantiquillary://OPEN", false},
        {"corvantiquillary://settings", false},
        {"corvantiquillary://", false},
        {"corvantiquillary:open", false},
        {"corvantiquillary:///open", false},
        {"corvantiquillary://opener", false},
        {"corvantiquillaryx://open", false},
        {"https://open", false},
        {"", false},
    };
    // Each URL is printed on failure, so the failing row can be seen.
    for (const auto& [url, opens] : cases) EXPECT_EQ(app::isOpenManagerURL(url), opens) << url;
}
