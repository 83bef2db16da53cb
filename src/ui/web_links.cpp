/*
 * Builds https links to the host in public_library::makerWebHost, each carrying the app's type and
 * version as query items, and derives the version strings they send. makerURL is the common
 * builder that updatesURL and trialURL extend with a path and fixed items; versionNumbers turns a
 * kernel release string into three numbers.
 */
#include "ui/web_links.h"

#include "platform/bundle.h"
#include "public_library/maker_web_host.h"

#include <QUrlQuery>

#include <cctype>
#include <sys/utsname.h>

namespace ui {

QUrl makerURL(const WebLinkContext& context, const std::string& path, const QueryItems& extraItems) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromUtf8(public_library::makerWebHost));
    url.setPath(QString::fromStdString(path));
    QUrlQuery query;
    const auto add = [&](const std::string& name, const std::string& value) {
        // Encoded in full, so that "&", "=", "+" and "#" in a value cannot change the query's shape.
        query.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(name))),
                           QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(value))));
    };
    add("app_type", context.appType);
    add("app_version", context.version);
    // Extra items follow app_type and app_version in the order given.
    for (const auto& [name, value] : extraItems) add(name, value);
    url.setQuery(query);
    return url;
}

QUrl updatesURL(const WebLinkContext& context) { return makerURL(context, "/updates/quillary/"); }

QUrl trialURL(const WebLinkContext& context, const std::string& operatingSystemVersion) {
    return makerURL(context, "/trials/hubline/",
                    {{"os_version", operatingSystemVersion},
                     {"utm_source", "corvanti_quillary"},
                     {"utm_medium", "app"},
                     {"utm_campaign", "hubline_promotion"}});
}

// Reads up to three dot-separated runs of digits from the start and stops at any other character;
// missing parts are 0, so "6.8.0-45-generic" gives "6.8.0", "5.15" gives "5.15.0" and "" gives
// "0.0.0".
std::string versionNumbers(std::string_view release) {
    unsigned long long numbers[3] = {0, 0, 0};
    size_t position = 0;
    for (int part = 0; part < 3; ++part) {
        if (position >= release.size() || !std::isdigit(static_cast<unsigned char>(release[position]))) break;
        unsigned long long value = 0;
        while (position < release.size() && std::isdigit(static_cast<unsigned char>(release[position]))) {
            value = value * 10 + static_cast<unsigned>(release[position] - '0');
            // Each part is capped at 4294967295 as it is read, so a long run of digits cannot
            // overflow the 64-bit accumulator.
            if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
            ++position;
        }
        numbers[part] = value;
        if (position >= release.size() || release[position] != '.') break;
        ++position;
    }
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]);
}

std::string operatingSystemVersion() {
    utsname name{};
    // When uname fails the result is "0.0.0".
    if (::uname(&name) != 0) return versionNumbers("");
    return versionNumbers(name.release);
}

std::string bundleVersion(const std::optional<std::string>& bundlePath) {
    // Without a bundle path, or when its info has no version, the result is unknownVersion.
    if (!bundlePath) return unknownVersion;
    const auto info = platform::bundleInfo(*bundlePath);
    return info && info->version ? *info->version : unknownVersion;
}

}  // namespace ui
