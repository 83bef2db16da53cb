// `quillary browsers` against a home directory of its own.
#include "support/child_process.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

using testing_support::readText;
using testing_support::writeText;

namespace {

// The manifest file name is the same in every browser's directory, and each path helper below
// appends it.
const std::string manifestName = "com.corvanti.quillary.json";

// Each test gets a fresh temporary home with HOME pointing at it, and XDG_CONFIG_HOME and
// CHROME_CONFIG_HOME cleared, so the program under test finds the browser directories under
// home_/.config. Members initialise in declaration order, so temporary_ has to come before home_,
// and home_ before config_ and homeVariable_.
class BrowsersCommandTest : public ::testing::Test {
protected:
    testing_support::TempDir temporary_;
    const fs::path home_ = temporary_.path();
    const fs::path config_ = home_ / ".config";
    testing_support::ScopedEnvironment homeVariable_{"HOME", home_.string()};
    testing_support::ScopedEnvironment configHome_{"XDG_CONFIG_HOME", std::nullopt};
    testing_support::ScopedEnvironment chromeConfigHome_{"CHROME_CONFIG_HOME", std::nullopt};
    // The helper of the bundle the tested program runs from.
    const std::string host_ = fs::canonical(fs::path(QUILLARY_PROGRAM).parent_path().parent_path() /
                                            "Helpers/Wayrelay.app/Contents/MacOS/Wayrelay")
                                  .string();

    // Runs the built program with the given arguments and returns its exit status, standard output
    // and standard error as one Finished value.
    testing_support::Finished run(const std::vector<std::string>& arguments) {
        return testing_support::runProgram(QUILLARY_PROGRAM, arguments);
    }

    // Each helper gives the path where a browser's manifest is expected. The Chromium-family paths
    // sit under config_, while Firefox's sits under home_/.mozilla.
    fs::path chromium() const { return config_ / "chromium/NativeMessagingHosts" / manifestName; }
    fs::path brave() const { return config_ / "BraveSoftware/Brave-Browser/NativeMessagingHosts" / manifestName; }
    fs::path chrome() const { return config_ / "google-chrome/NativeMessagingHosts" / manifestName; }
    fs::path firefox() const { return home_ / ".mozilla/native-messaging-hosts" / manifestName; }

    // Builds the end of a line that reports a browser registered for this helper, for example
    // "Chromium: " + registered() gives "Chromium: registered (<host_>)\n".
    std::string registered() const { return "registered (" + host_ + ")\n"; }
    // Builds a minimal manifest with only a name and a path. The path is spliced in unescaped, so
    // it must not hold quotes or backslashes.
    static std::string manifestFor(const std::string& path) {
        return "{\"name\":\"com.corvanti.quillary\",\"path\":\"" + path + "\"}";
    }
};

// The same helper inside a bundle at another place. The tests expect status to report it as
// another path, while install replaces it and uninstall removes it without --force.
const std::string movedHost = "/old/place/CorvantiQuillary.app/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay";

}  // namespace

// Only browsers whose configuration directory exists get a manifest. A second install gives the
// same output and leaves the existing files in place.
TEST_F(BrowsersCommandTest, InstallRegistersTheBrowsersPresentOnceAndStatusSaysSo) {
    fs::create_directories(config_ / "chromium");
    fs::create_directories(config_ / "BraveSoftware/Brave-Browser");
    // A config_/mozilla directory is enough for Firefox to count as present, yet its manifest
    // still goes to ~/.mozilla, as firefox() gives.
    fs::create_directories(config_ / "mozilla");  // a newer Firefox, without ~/.mozilla

    const auto installed = run({"browsers", "install"});
    ASSERT_EQ(installed.status, 0) << installed.err;
    // Results come in a fixed browser order, one line per browser found.
    EXPECT_EQ(installed.out, "Chromium: " + registered() + "Brave: " + registered() + "Firefox: " + registered());
    for (const auto& manifest : {chromium(), brave(), firefox()})
        EXPECT_NE(readText(manifest).find("\"path\":\"" + host_ + "\""), std::string::npos) << manifest;
    // Chromium-family manifests carry allowed_origins, while Firefox's carries allowed_extensions.
    EXPECT_NE(readText(chromium()).find("allowed_origins"), std::string::npos);
    EXPECT_NE(readText(firefox()).find("allowed_extensions"), std::string::npos);
    EXPECT_FALSE(fs::exists(config_ / "google-chrome")) << "a browser that is not there gets nothing";

    // Again: the same answer, and the files are not even rewritten.
    struct stat before {};
    ::stat(chromium().c_str(), &before);
    // Comparing inodes shows the file was not replaced by a new one. Writing a new file and
    // renaming it over the old one would change st_ino.
    EXPECT_EQ(run({"browsers", "install"}).out, installed.out);
    struct stat after {};
    ::stat(chromium().c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);

    const auto status = run({"browsers", "status"});
    EXPECT_EQ(status.status, 0) << status.err;
    // Status lists all eight known browsers in a fixed order, including those with no
    // configuration directory, which read "not installed".
    EXPECT_EQ(status.out,
              "Google Chrome: not installed\nGoogle Chrome Beta: not installed\n"
              "Google Chrome Unstable: not installed\nChromium: " +
                  registered() + "Brave: " + registered() +
                  "Vivaldi: not installed\nMicrosoft Edge: not installed\nFirefox: " + registered());
}

TEST_F(BrowsersCommandTest, AMovedBundleShowsInStatusAndInstallPointsTheBrowserHere) {
    // Chromium starts out pointing at the moved bundle's helper. An existing but empty ~/.mozilla
    // makes Firefox "not registered" rather than "not installed".
    writeText(chromium(), manifestFor(movedHost));
    fs::create_directories(home_ / ".mozilla");

    const auto status = run({"browsers", "status"});
    EXPECT_NE(status.out.find("Chromium: registered for another path, " + movedHost), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("Firefox: not registered\n"), std::string::npos) << status.out;

    // Install without --force repoints the moved manifest at this helper. Passing --browser limits
    // status to that one line.
    ASSERT_EQ(run({"browsers", "install"}).status, 0);
    EXPECT_EQ(run({"browsers", "status", "--browser", "chromium"}).out, "Chromium: " + registered());
}

// Naming a browser installs it even when its directory is absent, and touches no other browser.
TEST_F(BrowsersCommandTest, BrowserNamesOneWhetherItIsThereOrNot) {
    fs::create_directories(config_ / "chromium");
    const auto installed = run({"browsers", "install", "--browser", "google-chrome"});
    ASSERT_EQ(installed.status, 0) << installed.err;
    EXPECT_EQ(installed.out, "Google Chrome: " + registered());
    EXPECT_TRUE(fs::exists(chrome()));
    EXPECT_FALSE(fs::exists(chromium())) << "only the browser named";

    // An unknown name is a usage error: exit status 2, and standard error holds the reason
    // followed by the usage line.
    const auto unknown = run({"browsers", "install", "--browser", "netscape"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err,
              "quillary: browsers: unknown browser netscape (see quillary browsers --help)\n"
              "usage: quillary browsers status|install|uninstall [--browser NAME] [--force]\n");
}

// Uninstall deletes manifests whose path is this helper or a moved bundle's helper. It keeps other
// programs' manifests and unparseable ones, reporting each.
TEST_F(BrowsersCommandTest, UninstallRemovesOnlyManifestsThatStartOurHelper) {
    writeText(chromium(), manifestFor(host_));
    writeText(brave(), manifestFor(movedHost));
    const auto foreign = manifestFor("/usr/lib/other-product/native-host");
    writeText(firefox(), foreign);
    writeText(chrome(), "not JSON");

    const auto removed = run({"browsers", "uninstall"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_FALSE(fs::exists(chromium()));
    EXPECT_FALSE(fs::exists(brave())) << "a bundle of ours that has moved is still ours";
    EXPECT_EQ(readText(firefox()), foreign);
    EXPECT_EQ(readText(chrome()), "not JSON");
    // The report follows the same browser order as status. Browsers with nothing to report do not
    // appear.
    EXPECT_EQ(removed.out, "Google Chrome: left " + chrome().string() +
                               " alone: it does not start the helper of a Quillary app\n"
                               "Chromium: removed " +
                               chromium().string() + "\nBrave: removed " + brave().string() + "\nFirefox: left " +
                               firefox().string() + " alone: it does not start the helper of a Quillary app\n");

    fs::remove(firefox());
    fs::remove(chrome());
    // With only the other programs' files gone, nothing remains to remove, so the only output is
    // this single message.
    EXPECT_EQ(run({"browsers", "uninstall"}).out, "No registration of a Quillary app was found.\n");
}

TEST_F(BrowsersCommandTest, FailuresExitOneWithTheReasonAndTheOtherBrowsersStillGetTheirs) {
    // With an empty home, no browser is detected, so install exits 1 with a hint to use --browser.
    const auto none = run({"browsers", "install"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err,
              "No supported browser is set up for this user; name one with --browser NAME "
              "(see quillary browsers --help).\n");

    // A regular file where the NativeMessagingHosts directory must go makes Chromium fail with the
    // system's "Not a directory" message. Firefox is still registered, and the exit status is 1.
    writeText(config_ / "chromium/NativeMessagingHosts", "a file where the folder belongs");
    fs::create_directories(home_ / ".mozilla");
    const auto partly = run({"browsers", "install"});
    EXPECT_EQ(partly.status, 1);
    EXPECT_EQ(partly.err, "Chromium: " + chromium().string() +
                              ": Not a directory\nThe browsers named above could not be registered.\n");
    EXPECT_EQ(partly.out, "Firefox: " + registered());
}

TEST_F(BrowsersCommandTest, StatusOwnsUpToSandboxedBrowsers) {
    // Snap and Flatpak directories are detected and reported as sandboxed, and status still exits
    // 0.
    fs::create_directories(home_ / "snap/chromium");
    fs::create_directories(home_ / ".var/app/org.mozilla.firefox");
    const auto status = run({"browsers", "status"});
    EXPECT_EQ(status.status, 0);
    const std::string sandboxed =
        "sandboxed, so it cannot start native helpers the normal way; use a copy of the "
        "browser installed from a Debian package\n";
    EXPECT_NE(status.out.find("\nChromium (Snap): " + sandboxed), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("\nFirefox (Flatpak): " + sandboxed), std::string::npos) << status.out;
}

// As the Debian package leaves Google Chrome: a manifest for every user in /etc/opt, here one of
// the test's own laid over /etc/opt in a private mount namespace.
TEST_F(BrowsersCommandTest, StatusNamesTheSystemWideManifestThatStartsThisHelper) {
    // These unshare flags create a user namespace that maps the caller to root plus a private
    // mount namespace, so a tmpfs can be mounted over /etc/opt without privileges. The probe runs
    // true and skips the test where that fails.
    const std::vector<std::string> privateMounts = {"--user", "--map-root-user", "--mount"};
    auto probe = privateMounts;
    probe.emplace_back("true");
    if (testing_support::runProgram("/usr/bin/unshare", probe).status != 0)
        GTEST_SKIP() << "no private mount namespace here";
    // The Chromium directory exists so that its line reads "not registered" rather than "not
    // installed".
    fs::create_directories(config_ / "chromium");
    const std::string manifest = "/etc/opt/chrome/native-messaging-hosts/" + manifestName;
    // Inside the namespace, sh mounts an empty tmpfs over /etc/opt and writes the given manifest
    // text with printf %s, which leaves backslashes and percent signs as they are. It then execs
    // the program; "sh" fills $0, the manifest is $1 and the program path is $2.
    const auto statusWith = [&](const std::string& chromeManifest) {
        auto arguments = privateMounts;
        arguments.insert(arguments.end(),
                         {"sh", "-c",
                          "mount -t tmpfs tmpfs /etc/opt && mkdir -p /etc/opt/chrome/native-messaging-hosts && "
                          "printf %s \"$1\" > " +
                              manifest + " && exec \"$2\" browsers status",
                          "sh", chromeManifest, QUILLARY_PROGRAM});
        return testing_support::runProgram("/usr/bin/unshare", arguments);
    };

    const auto status = statusWith(manifestFor(host_));
    EXPECT_EQ(status.status, 0) << status.err;
    // A system-wide manifest for this helper makes the first line report it with its path.
    EXPECT_EQ(status.out.substr(0, status.out.find("Google Chrome Beta")),
              "Google Chrome: registered system-wide (" + manifest + ")\n")
        << status.out;
    EXPECT_NE(status.out.find("\nChromium: not registered\n"), std::string::npos) << status.out;

    const auto another = statusWith(manifestFor(movedHost));
    // A system-wide manifest naming another path does not count as a registration, so Google
    // Chrome reads "not installed".
    EXPECT_NE(another.out.find("Google Chrome: not installed\n"), std::string::npos) << another.out;
}

// A manifest that starts another program is refused with exit status 1 and left byte for byte as
// it was. --force replaces it.
TEST_F(BrowsersCommandTest, InstallLeavesTheManifestOfAnotherProgramUnlessForced) {
    const auto foreign = manifestFor("/usr/lib/other-product/native-host");
    writeText(chromium(), foreign);

    const auto refused = run({"browsers", "install"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Chromium: " + chromium().string() +
                               ": left as it is: it starts another program, /usr/lib/other-product/native-host; "
                               "\"quillary browsers install --force\" replaces it\n"
                               "The browsers named above could not be registered.\n");
    EXPECT_EQ(readText(chromium()), foreign);

    // Brave's moved-bundle manifest would be replaced anyway; --force is what lets Chromium's
    // foreign manifest go too.
    writeText(brave(), manifestFor(movedHost));
    const auto forced = run({"browsers", "install", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "Chromium: " + registered() + "Brave: " + registered());
    EXPECT_EQ(run({"browsers", "status", "--browser", "chromium"}).out, "Chromium: " + registered());
}

// A manifest is a few hundred bytes with a path the system can start; anything else is named
// unreadable without being read whole or resolved component by component.
TEST_F(BrowsersCommandTest, StatusCallsOversizedManifestsUnreadable) {
    // Appending "/a" until the size reaches 8000 gives 4000 components and 8000 bytes, longer than
    // any path the program accepts.
    std::string deepPath;
    while (deepPath.size() < 8000) deepPath += "/a";
    const struct {
        std::string manifest;
        std::string problem;
    } cases[] = {
        {manifestFor(deepPath), "its path is longer than any the system can start"},
        {"{\"description\":\"" + std::string(17 * 1024, 'x') + "\",\"path\":\"" + host_ + "\"}",
         "File too large: more than 16384 bytes"},
    };
    // Each case overwrites the same Chromium manifest before status reads it.
    for (const auto& [manifest, problem] : cases) {
        writeText(chromium(), manifest);
        const auto status = run({"browsers", "status", "--browser", "chromium"});
        EXPECT_EQ(status.out, "Chromium: unreadable registration " + chromium().string() + ": " + problem + "\n");
    }
}
