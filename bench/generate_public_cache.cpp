// generate_public_cache: writes the public library's offline copy at its limits (the
// catalog and its 10,000-prompt category) into the shared container of XDG_DATA_HOME, so
// that a window started there shows them from the cache.
#include "public_catalog.h"

#include "public_library/remote_cache.h"

#include <cstdio>

int main() {
    const auto catalog = catalogAtTheLimit();
    if (auto written = public_library::writeCachedCatalog(catalog); !written) {
        std::fprintf(stderr, "%s\n", written.error().message.c_str());
        return 1;
    }
    if (auto written = public_library::writeCachedCategory(largeCategoryCache(catalog.categories[0])); !written) {
        std::fprintf(stderr, "%s\n", written.error().message.c_str());
        return 1;
    }
    std::printf("%s\n", public_library::remoteCacheDirectory().value_or("").c_str());
    return 0;
}
