#include "app/launch_mode.h"
#include "app/quillary_app.h"
#include "app/texts.h"
#include "app/url_scheme.h"
#include "bridge/browser_registration.h"
#include "bridge/instance_lock.h"
#include "bridge/open_request.h"
#include "bridge/texts.h"
#include "library/library_store.h"
#include "platform/bundle.h"
#include "platform/container.h"
#include "platform/paths.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/translations.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

constexpr int followingAtTheLatestMilliseconds = 1000;

// So that the browsers present start this copy's helper, wherever the bundle has moved; on
// every start, a handing-over one too, as the browser popup's hint promises.
void registerHelperWithBrowsers(const std::string& bundlePath) {
    if (auto registered = bridge::registerHostWithPresentBrowsers(bundlePath); !registered)
        std::cerr << bridge::text::hostRegistrationFailed(registered.error().message) << '\n';
}

// Another copy of this bundle runs: it takes the request and brings its window forward.
int handOver(const std::string& containerDirectory, const std::string& bundlePath,
             const std::optional<std::string>& url) {
    if (url && !app::isOpenManagerURL(*url)) return 0;
    // The launcher's start-up feedback belongs to the window that the running copy raises.
    const auto environment = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    const bridge::Activation activation{environment("DESKTOP_STARTUP_ID"), environment("XDG_ACTIVATION_TOKEN")};
    const auto outcome = bridge::requestManagerWindow(
        containerDirectory, platform::standardizedResolvedPath(bundlePath), [](base::Result<void>) {},
        platform::launchApplication, activation);
    if (const auto* failed = std::get_if<bridge::RequestNotWritten>(&outcome)) {
        std::cerr << app::text::failurePrefix << failed->error.message << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!app::hasDisplay()) {
        std::cerr << app::text::noDisplay << '\n';
        return 1;
    }
    const std::vector<std::string> arguments(argv, argv + argc);
    const auto url = app::urlArgument(arguments);
    const auto bundlePath = platform::mainBundlePath().value_or(".");
    const auto container = platform::containerDirectory();
    const auto instance = container ? bridge::InstanceLock::acquire(*container, bundlePath) : std::nullopt;
    if (container && !instance) {
        registerHelperWithBrowsers(bundlePath);
        return handOver(*container, bundlePath, url);
    }
    // Neither is needed to show the window, and both wait for the disk: they run beside its start.
    std::jthread registrations([&bundlePath, &container] {
        registerHelperWithBrowsers(bundlePath);
        if (container) bridge::registerAppLocation(*container, bundlePath);
    });

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvanti"));
    QApplication::setApplicationName(QStringLiteral("CorvantiQuillary"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(app::text::displayName));
    QApplication::setDesktopFileName(QStringLiteral("com.corvanti.CorvantiQuillary"));
    // Browser requests must still reach the app after its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::setResourceDirectory(platform::joinPath(platform::joinPath(bundlePath, "Contents"), "Resources"));
    ui::installTranslations(ui::resourcePath("translations"));
    if (!container) {
        QMessageBox alert(QMessageBox::Critical, ui::ContentView::tr(ui::errorAlertTitle),
                          QString::fromStdString(library::library_error::containerUnavailableError().message));
        alert.setTextFormat(Qt::PlainText);
        alert.exec();
        return 1;
    }

    library::LibraryStore store(*container);
    app::CorvantiQuillaryApp quillary(store, bundlePath);
    quillary.openManagerWindow();
    // The window follows the library from its first frame on; without one, from here.
    QTimer::singleShot(followingAtTheLatestMilliseconds, &quillary, &app::CorvantiQuillaryApp::followLibrary);
    QTimer::singleShot(0, &quillary, [&quillary] { quillary.managerDelegate().applicationDidFinishLaunching(); });
    return application.exec();
}
