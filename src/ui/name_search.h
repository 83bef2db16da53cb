#pragma once

#include "library/library_records.h"

#include <QLocale>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace ui {

// The rows of a list whose name contains the search text, trimmed, both lower-cased by
// the user's locale (which keeps its rules: dotted and dotless i, for one). Names are
// lower-cased once, when the list arrives; a search that contains the previous one looks
// only through the previous result, so each keystroke that extends it costs less.
class NameSearch {
public:
    // The names of a list lower-cased ahead, away from the UI thread, by `fold`.
    struct Folded {
        QLocale locale;
        std::shared_ptr<const std::vector<QString>> names;
    };

    // A name as the search compares it; safe on any thread.
    static QString fold(const QLocale& locale, const std::string& name);

    // Indexes into `items`, in order; all of them when the trimmed search is empty.
    // `folded`, when given and made in the current locale, holds the names of `items`.
    const std::vector<size_t>& matching(const std::vector<library::MarkdownItem>& items, const QString& search,
                                        const Folded* folded = nullptr);

private:
    // Takes the names of `items`, lower-casing only those it has not seen.
    void takeNames(const std::vector<library::MarkdownItem>& items, const Folded* ready);

    QLocale locale_;
    std::vector<std::string> names_;
    std::vector<QString> folded_;
    // The names taken ready-made instead of `names_` and `folded_`.
    std::shared_ptr<const std::vector<QString>> preFolded_;
    bool searched_ = false;
    QString needle_;  // lower-cased; what `matches_` matched
    std::vector<size_t> matches_;
};

}  // namespace ui
