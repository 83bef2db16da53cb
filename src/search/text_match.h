#pragma once

#include "search/case_folding.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// What a person typed to find prompts: its words, case-folded. A prompt matches when each
// word occurs, as a part of a word or more, in its name or in its text.
class Query {
public:
    Query() = default;
    // Words are separated by white space; a text of white space alone gives no words.
    Query(std::string_view text, CaseFolder& folding);

    bool empty() const { return words_.empty(); }
    const std::vector<std::string>& words() const { return words_; }

private:
    std::vector<std::string> words_;
};

// Where a matching prompt matches: the first place in its name and in its text where one of
// the words occurs, in bytes of the name and of the text. A prompt whose words all lie in its
// name has no text match.
struct Match {
    std::optional<Range> name;
    std::optional<Range> text;

    bool operator==(const Match&) const = default;
};

// Whether every word of a non-empty `query` occurs in `name` or in `text`, and where. `text`
// is UTF-8: the library's texts are, and a file that is not is skipped before.
std::optional<Match> matchPrompt(const Query& query, std::string_view name, std::string_view text, CaseFolder& folding);

// One line of a prompt's text to show beside its name: the words around the match, white space
// runs as one space, "…" where the text goes on. Without a match, the text's beginning.
struct Excerpt {
    std::string text;
    std::optional<Range> match;  // in bytes of `text`

    bool operator==(const Excerpt&) const = default;
};
Excerpt excerptAround(std::string_view text, std::optional<Range> match);

}  // namespace search
