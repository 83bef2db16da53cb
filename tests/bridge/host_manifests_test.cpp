// The host manifests and where they go, checked against the rules the browsers apply
// when they read them.
#include "bridge/host_manifests.h"
#include "bridge/browser_registration.h"
#include "support/child_process.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;
using bridge::BrowserFamily;
using testing_support::ScopedEnvironment;

namespace {

// The space and the double quotes force the manifest writer to escape JSON, and the parsed path
// must still match byte for byte.
const std::string hostPath =
    "/opt/Corvanti \"Q\"/CorvantiQuillary.app/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay";

// What Chromium and Firefox require of a manifest found as `file`.
void expectValidManifest(const std::string& file, BrowserFamily family, const std::string& expectedPath) {
    // SCOPED_TRACE labels each failure with the file. A failed ASSERT only leaves this helper, so
    // the calling test goes on.
    SCOPED_TRACE(file);
    simdjson::dom::parser parser;
    simdjson::dom::object manifest;
    ASSERT_EQ(parser.load(file).get(manifest), simdjson::SUCCESS);
    std::string_view name, description, path, type;
    ASSERT_EQ(manifest["name"].get(name), simdjson::SUCCESS);
    // The name is word characters joined by single dots: "com.corvanti.quillary" matches, while
    // ".com" and "com..x" do not.
    EXPECT_TRUE(std::regex_match(std::string(name), std::regex(R"(^\w+(\.\w+)*$)")));
    EXPECT_EQ(std::string(name) + ".json", fs::path(file).filename().string());
    ASSERT_EQ(manifest["description"].get(description), simdjson::SUCCESS);
    EXPECT_FALSE(description.empty());
    ASSERT_EQ(manifest["path"].get(path), simdjson::SUCCESS);
    EXPECT_EQ(path, expectedPath);
    ASSERT_EQ(manifest["type"].get(type), simdjson::SUCCESS);
    EXPECT_EQ(type, "stdio");

    // Chromium lists origins under allowed_origins and Firefox lists add-on ids under
    // allowed_extensions; the other family's key must be absent.
    const auto* allowed = family == BrowserFamily::chromium ? "allowed_origins" : "allowed_extensions";
    const auto* other = family == BrowserFamily::chromium ? "allowed_extensions" : "allowed_origins";
    EXPECT_EQ(manifest[other].error(), simdjson::NO_SUCH_FIELD);
    simdjson::dom::array entries;
    ASSERT_EQ(manifest[allowed].get(entries), simdjson::SUCCESS);
    EXPECT_GT(entries.size(), 0u);
    const std::regex entryPattern(family == BrowserFamily::chromium ? "^chrome-extension://[a-p]{32}/$"
                                                                    : "^[A-Za-z0-9._+-]*@[A-Za-z0-9._-]+$");
    // Every entry must be a string.
    for (const auto entry : entries) {
        std::string_view text;
        ASSERT_EQ(entry.get(text), simdjson::SUCCESS);
        EXPECT_TRUE(std::regex_match(std::string(text), entryPattern)) << text;
    }
}

}  // namespace

TEST(HostManifests, TheBuildToolWritesOneManifestPerFamilyThatTheBrowsersAccept) {
    testing_support::TempDir output;
    // out does not exist yet, so the tool has to create it and its chromium and firefox folders.
    const auto written = testing_support::runProgram(WRITE_HOST_MANIFESTS_PROGRAM, {hostPath, output.path() + "/out"});
    ASSERT_EQ(written.status, 0) << written.err;
    expectValidManifest(output / "out/chromium/com.corvanti.quillary.json", BrowserFamily::chromium, hostPath);
    expectValidManifest(output / "out/firefox/com.corvanti.quillary.json", BrowserFamily::firefox, hostPath);
    EXPECT_NE(testing_support::readText(output / "out/chromium/com.corvanti.quillary.json")
                  .find("chrome-extension://lokdfmmmllehkghehdnaebmeldbhhjcc/"),
              std::string::npos);
    EXPECT_NE(testing_support::readText(output / "out/firefox/com.corvanti.quillary.json")
                  .find("\"quillary-companion@corvanti.com\""),
              std::string::npos);

    // No arguments, a relative helper path, or a missing output folder are each refused with
    // status 2 and exactly the usage line on standard error.
    for (const auto& arguments : std::vector<std::vector<std::string>>{{}, {"relative/Wayrelay", "x"}, {hostPath}}) {
        const auto refused = testing_support::runProgram(WRITE_HOST_MANIFESTS_PROGRAM, arguments);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, "usage: write_host_manifests WAYRELAY_ABSOLUTE_PATH OUTPUT_DIR\n");
    }
}

TEST(HostManifests, EveryAllowedIdBecomesAnEntry) {
    const auto manifest = bridge::hostManifest(
        BrowserFamily::chromium, "/h", {"abcdefghijklmnopabcdefghijklmnop", "ponmlkjihgfedcbaponmlkjihgfedcba"});
    EXPECT_NE(manifest.find("[\"chrome-extension://abcdefghijklmnopabcdefghijklmnop/\","
                            "\"chrome-extension://ponmlkjihgfedcbaponmlkjihgfedcba/\"]"),
              std::string::npos)
        << manifest;
}

TEST(BrowserPlaces, ChromiumFollowsChromeConfigHomeThenXdgConfigHomeAndFirefoxStaysInDotMozilla) {
    testing_support::TempDir home;
    struct Case {
        std::optional<std::string> chromeConfigHome, xdgConfigHome;
        std::string chromiumManifests, firefoxPresentWith;
    };
    // Each row lists CHROME_CONFIG_HOME, XDG_CONFIG_HOME, where the Chromium manifests must go,
    // and the folder that makes Firefox count as present; an empty optional stands for an unset
    // variable.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, home / ".config/chromium/NativeMessagingHosts", home / ".config/mozilla"},
        {std::nullopt, home / "xdg", home / "xdg/chromium/NativeMessagingHosts", home / "xdg/mozilla"},
        {home / "chrome", home / "xdg", home / "chrome/chromium/NativeMessagingHosts", home / "xdg/mozilla"},
        // Relative values are not taken: they would depend on the working directory.
        {"chrome", "xdg", home / ".config/chromium/NativeMessagingHosts", home / ".config/mozilla"},
    };
    // HOME stays set for every row; only the two configuration variables change from case to case.
    ScopedEnvironment homeVariable("HOME", home.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chromiumManifests);
        ScopedEnvironment chrome("CHROME_CONFIG_HOME", c.chromeConfigHome);
        ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        // Called inside the loop because the places depend on the environment at the time of the
        // call.
        const auto browsers = bridge::knownBrowsers();
        const auto named = [&](const std::string& option) {
            // Dereferences the match, so each option looked up must be in the list.
            return *std::ranges::find(browsers, option, &bridge::Browser::option);
        };
        EXPECT_EQ(named("chromium").manifestDirectory, c.chromiumManifests);
        // Brave uses the same configuration root as Chromium: from
        // home/xdg/chromium/NativeMessagingHosts, two steps up give home/xdg, then
        // BraveSoftware/Brave-Browser/NativeMessagingHosts.
        EXPECT_EQ(named("brave").manifestDirectory, fs::path(c.chromiumManifests).parent_path().parent_path() /
                                                        "BraveSoftware/Brave-Browser/NativeMessagingHosts");
        const auto firefox = named("firefox");
        // Firefox's manifest folder ignores both variables and always stays under HOME.
        EXPECT_EQ(firefox.manifestDirectory, home / ".mozilla/native-messaging-hosts");
        // Newer Firefox keeps its profiles under the configuration home; it still counts.
        EXPECT_FALSE(firefox.isPresent());
        fs::create_directories(c.firefoxPresentWith);
        EXPECT_TRUE(firefox.isPresent());
        // The folder is removed again, so the next row starts with Firefox absent.
        fs::remove_all(c.firefoxPresentWith);
    }
    // The comparison is ordered, so both the set of browsers and their order are fixed.
    const std::vector<std::string> options = {"google-chrome",
                                              "google-chrome-beta",
                                              "google-chrome-unstable",
                                              "chromium",
                                              "brave",
                                              "vivaldi",
                                              "microsoft-edge",
                                              "firefox"};
    std::vector<std::string> known;
    for (const auto& browser : bridge::knownBrowsers()) known.push_back(browser.option);
    EXPECT_EQ(known, options);
}

TEST(BrowserPlaces, ASystemWideManifestOfThisHostMakesAPerUserOneNeedless) {
    testing_support::TempDir root;
    // The fields are the display name, the option, the family, the folders that show the browser
    // is present, the user's manifest folder, and the system-wide folders in search order.
    bridge::Browser browser{"Chromium",      "chromium",          BrowserFamily::chromium,
                            {root / "user"}, root / "user/hosts", {root / "system-a", root / "system-b"}};
    // No system-wide folder exists yet, so nothing is found.
    EXPECT_EQ(bridge::systemWideManifest(browser, hostPath), std::nullopt);
    fs::create_directories(root / "system-b");
    const auto systemManifest = root / ("system-b/" + std::string(bridge::hostManifestFileName));
    // A system-wide manifest for another helper does not count, and with root/user missing the
    // browser is absent.
    std::ofstream(systemManifest) << bridge::hostManifest(BrowserFamily::chromium, "/elsewhere/Wayrelay");
    EXPECT_EQ(bridge::systemWideManifest(browser, hostPath), std::nullopt);
    EXPECT_EQ(bridge::registrationStatus(browser, hostPath).registration, bridge::Registration::browserAbsent);
    // Once the system-wide manifest names this helper, it is found, and the status reports it even
    // though root/user does not exist.
    std::ofstream(systemManifest) << bridge::hostManifest(BrowserFamily::chromium, hostPath);
    EXPECT_EQ(bridge::systemWideManifest(browser, hostPath), systemManifest);
    const auto status = bridge::registrationStatus(browser, hostPath);
    EXPECT_EQ(status.registration, bridge::Registration::registeredSystemWide);
    EXPECT_EQ(status.systemManifest, systemManifest);

    // The browser reads the user's manifest first: it says where the helper is.
    ASSERT_TRUE(bridge::registerHost(browser, "/elsewhere/Wayrelay"));
    EXPECT_EQ(bridge::registrationStatus(browser, hostPath).registration, bridge::Registration::registeredElsewhere);
}

// A user's manifest hides the system-wide one; one left by a bundle that is gone has to go.
TEST(BrowserPlaces, StartUpRegistrationClearsTheWayToTheSystemWideManifest) {
    testing_support::TempDir root;
    bridge::Browser browser{"Chromium",      "chromium",          BrowserFamily::chromium,
                            {root / "user"}, root / "user/hosts", {root / "system"}};
    fs::create_directories(root / "user");
    const auto helperIn = [&](const std::string& bundle) {
        return root / bundle + "/CorvantiQuillary.app/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay";
    };
    const auto gone = helperIn("gone");
    const auto kept = helperIn("kept");
    // Only the kept bundle's helper exists on disk. The gone bundle's helper was never made, and
    // the foreign host lies outside any bundle.
    testing_support::writeText(kept, "");
    const auto foreign = "/usr/lib/other-product/native-host";

    // Without a system-wide manifest, the stale one is replaced.
    ASSERT_TRUE(bridge::registerHost(browser, gone));
    // With no system-wide manifest, refreshing rewrites the user's manifest to this helper.
    ASSERT_TRUE(bridge::refreshRegistration(browser, hostPath));
    EXPECT_EQ(bridge::registrationStatus(browser, hostPath).registration, bridge::Registration::registered);

    // From here on, a system-wide manifest for this helper exists, so a user's manifest would only
    // hide it.
    testing_support::writeText(root / ("system/" + std::string(bridge::hostManifestFileName)),
                               bridge::hostManifest(BrowserFamily::chromium, hostPath));
    const struct {
        std::string registered;
        bool removed;
    } cases[] = {{gone, true}, {kept, false}, {foreign, false}};
    // Refreshing deletes the user's manifest only when it names a helper of a bundle that no
    // longer exists; one for a bundle still present, or for another product, stays.
    for (const auto& [registered, removed] : cases) {
        SCOPED_TRACE(registered);
        ASSERT_TRUE(bridge::registerHost(browser, registered, bridge::ForeignManifest::replace));
        ASSERT_TRUE(bridge::refreshRegistration(browser, hostPath));
        EXPECT_EQ(!fs::exists(browser.manifestPath()), removed);
    }
}

TEST(BrowserPlaces, RegistrationRefusesAHostPathJsonCannotHold) {
    testing_support::TempDir root;
    bridge::Browser browser{"Chromium", "chromium", BrowserFamily::chromium, {root / "user"}, root / "user/hosts", {}};
    // Byte 0xE9 on its own is not UTF-8, so the path cannot go into JSON. The error shows it as
    // \xe9 and no manifest is written.
    const auto registered = bridge::registerHost(
        browser, "/opt/caf\xE9/CorvantiQuillary.app/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay");
    ASSERT_FALSE(registered);
    EXPECT_NE(registered.error().message.find("/opt/caf\\xe9/CorvantiQuillary.app"), std::string::npos)
        << registered.error().message;
    EXPECT_NE(registered.error().message.find("not valid UTF-8"), std::string::npos);
    EXPECT_FALSE(fs::exists(browser.manifestPath()));
}
