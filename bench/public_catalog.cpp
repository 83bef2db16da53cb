/*
 * Builds a public catalog at its size limit: the "large" category is filled with
 * largeCategoryPrompts prompts, then small categories of three prompts are added one by one until
 * the encoded catalog exceeds the download limit, and the last one is dropped. largeCategoryCache
 * pairs each prompt of a category with a short Markdown body.
 */
#include "public_catalog.h"

#include "public_library/public_library_client.h"
#include "public_library/remote_records_json.h"

#include <algorithm>
#include <string>

namespace {

// Left-pads with zeros to width and never cuts: digits(42, 5) is "00042", digits(123456, 5) stays
// "123456".
std::string digits(int value, int width) {
    auto text = std::to_string(value);
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

// Index 7 in category "large" gives id "p00007" and path "large/p00007.md".
public_library::RemotePrompt prompt(const std::string& category, int index) {
    const auto id = "p" + digits(index, 5);
    return {id, "Prompt " + std::to_string(index) + " for " + category + " work", category + "/" + id + ".md",
            "A short description of prompt " + std::to_string(index) + " that tells what it is for and when to use it.",
            "1"};
}

}  // namespace

public_library::RemoteCatalog catalogAtTheLimit() {
    public_library::RemoteCatalog catalog{1, {{"large", {"Official", "Writing", "Everything"}, {}}}};
    for (int i = 0; i < largeCategoryPrompts; ++i) catalog.categories[0].prompts.push_back(prompt("large", i));
    for (int c = 0;; ++c) {
        const auto id = "c" + digits(c, 4);
        public_library::RemoteCategory small{
            id, {"Area " + std::to_string(c % 12), "Topic " + std::to_string(c % 40), "Set " + id}, {}};
        for (int i = 0; i < 3; ++i) small.prompts.push_back(prompt(id, i));
        catalog.categories.push_back(std::move(small));
        // The whole catalog is encoded after each addition; removing the category that crossed the
        // limit leaves the most small categories that fit.
        if (public_library::encodeRemoteCatalog(catalog).size() >
            static_cast<size_t>(public_library::catalogDownloadLimit)) {
            catalog.categories.pop_back();
            return catalog;
        }
    }
}

public_library::RemoteCache largeCategoryCache(const public_library::RemoteCategory& large) {
    public_library::RemoteCache cache{large, {}};
    for (const auto& prompt : large.prompts)
        cache.items.push_back({prompt.id, prompt.name, "# " + prompt.name + "\n\n" + std::string(360, 'x') + "\n"});
    return cache;
}
