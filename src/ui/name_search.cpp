/*
 * Keeps a lower-cased copy of each list name and filters rows by substring. matching first calls
 * takeNames, which either adopts a ready-made folded vector or refolds the names, reusing the
 * folds of names it already holds when the locale is unchanged. Any change of the names clears
 * searched_, which drops the cached matches.
 */
#include "ui/name_search.h"

#include <numeric>
#include <string_view>
#include <unordered_map>

namespace ui {

QString NameSearch::fold(const QLocale& locale, const std::string& name) {
    return locale.toLower(QString::fromStdString(name));
}

void NameSearch::takeNames(const std::vector<library::MarkdownItem>& items, const Folded* ready) {
    // The ready names are used only when there is one per item and they were folded in the current
    // locale; otherwise the names are folded here.
    if (ready && ready->names && ready->names->size() == items.size() && ready->locale == QLocale()) {
        // The same shared vector as last time, so the cached matches still hold.
        if (preFolded_ == ready->names) return;
        searched_ = false;
        locale_ = ready->locale;
        preFolded_ = ready->names;
        names_.clear();
        folded_.clear();
        return;
    }
    // The matches were made against the ready-made names, so they no longer count.
    if (preFolded_) {
        preFolded_.reset();
        searched_ = false;
    }
    // Nothing changes when the locale is the same and every name matches, in order.
    const bool sameLocale = locale_ == QLocale();
    if (sameLocale && items.size() == names_.size() &&
        std::equal(items.begin(), items.end(), names_.begin(),
                   [](const library::MarkdownItem& item, const std::string& name) { return item.name == name; }))
        return;
    searched_ = false;
    // Maps each old name to its position so that an unchanged name reuses its fold; a list that
    // gains one item folds only that one. It stays empty after a locale change, so every name is
    // refolded.
    std::unordered_map<std::string_view, size_t> known;
    if (sameLocale) {
        known.reserve(names_.size());
        for (size_t i = 0; i < names_.size(); ++i) known.emplace(names_[i], i);
    }
    locale_ = QLocale();
    std::vector<std::string> names;
    std::vector<QString> folded;
    names.reserve(items.size());
    folded.reserve(items.size());
    for (const auto& item : items) {
        names.push_back(item.name);
        const auto found = known.find(item.name);
        folded.push_back(found != known.end() ? folded_[found->second] : fold(locale_, item.name));
    }
    names_ = std::move(names);
    folded_ = std::move(folded);
}

const std::vector<size_t>& NameSearch::matching(const std::vector<library::MarkdownItem>& items, const QString& search,
                                                const Folded* folded) {
    takeNames(items, folded);
    const auto& names = preFolded_ ? *preFolded_ : folded_;
    const QString needle = locale_.toLower(search.trimmed());
    // The same needle on the same names returns the cached result.
    if (searched_ && needle == needle_) return matches_;
    // Every name that contains the new needle contains the old one it contains.
    const bool narrows = searched_ && needle.contains(needle_);
    // Otherwise the search restarts from every index, 0 to n-1; an empty needle keeps them all.
    if (!narrows) {
        matches_.resize(names.size());
        std::iota(matches_.begin(), matches_.end(), size_t{0});
    }
    // Typing "ab" after "a" tests only the rows that matched "a".
    if (!needle.isEmpty()) std::erase_if(matches_, [&](size_t index) { return !names[index].contains(needle); });
    needle_ = needle;
    searched_ = true;
    return matches_;
}

}  // namespace ui
