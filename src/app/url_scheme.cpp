/*
 * Checks a URL, as written, for the scheme followed by "://open".
 */
#include "app/url_scheme.h"

namespace app {

bool isOpenManagerURL(std::string_view url) {
    if (!url.starts_with(urlScheme)) return false;
    url.remove_prefix(urlScheme.size());
    if (!url.starts_with("://")) return false;
    url.remove_prefix(3);
    std::string_view authority = url.substr(0, url.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (const auto colon = authority.find(':'); colon != std::string_view::npos) authority = authority.substr(0, colon);
    return authority == "open";
}

}  // namespace app
