/*
 * Wraps one Enchant broker and dictionary, chosen as the first candidate tag that has a dictionary
 * installed, and answers spelling questions through it with a per-word cache. forUserLanguage
 * builds the checker for LANG once on the global thread pool and hands it back on the application
 * object's thread. Callers that ask before it is ready wait in a shared list, and only the first
 * request starts the load. With no dictionary found, every query gives a harmless default:
 * correct, with no suggestions.
 */
#include "ui/editor/spell_checker.h"

#include <enchant.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace ui {

std::vector<std::string> dictionaryCandidates(const char* lang) {
    std::vector<std::string> candidates;
    std::string_view value = lang != nullptr ? lang : "";
    // Drops the codeset and modifier, so "de_DE.UTF-8" and "de_DE@euro" both become "de_DE". When
    // neither character is found, npos keeps the whole value.
    value = value.substr(0, value.find_first_of(".@"));
    if (!value.empty() && value != "C" && value != "POSIX") {
        candidates.emplace_back(value);
        const auto underscore = value.find('_');
        // The bare language follows the regional tag, so "pt_BR" also tries "pt".
        if (underscore != std::string_view::npos) candidates.emplace_back(value.substr(0, underscore));
    }
    // en_US is the last fallback and is added only once, so "en_US.UTF-8" yields en_US alone.
    if (std::ranges::find(candidates, "en_US") == candidates.end()) candidates.emplace_back("en_US");
    return candidates;
}

SpellChecker::SpellChecker(const std::vector<std::string>& candidates) : broker_(enchant_broker_init()) {
    if (broker_ == nullptr) return;
    for (const auto& tag : candidates) {
        // Tags without an installed dictionary are skipped, and a request that still returns null
        // moves on to the next tag.
        if (enchant_broker_dict_exists(broker_, tag.c_str()) == 0) continue;
        dictionary_ = enchant_broker_request_dict(broker_, tag.c_str());
        if (dictionary_ != nullptr) {
            language_ = tag;
            return;
        }
    }
}

SpellChecker::~SpellChecker() {
    // The dictionary is freed through the broker, so the broker has to outlive it.
    if (dictionary_ != nullptr) enchant_broker_free_dict(broker_, dictionary_);
    if (broker_ != nullptr) enchant_broker_free(broker_);
}

namespace {

// The user-interface thread's view of the one checker for the user's language.
struct UserLanguageChecker {
    std::shared_ptr<SpellChecker> checker;
    bool loading = false;
    // Callbacks queued while loading, each paired with the object that gates it; the QPointer
    // turns null once that object is destroyed.
    std::vector<std::pair<QPointer<const QObject>, std::function<void(std::shared_ptr<SpellChecker>)>>> waiting;
};

UserLanguageChecker& userLanguageChecker() {
    static UserLanguageChecker shared;
    return shared;
}

}  // namespace

void SpellChecker::forUserLanguage(const QObject* context, std::function<void(std::shared_ptr<SpellChecker>)> ready) {
    auto& shared = userLanguageChecker();
    if (shared.checker) {
        ready(shared.checker);
        return;
    }
    shared.waiting.emplace_back(context, std::move(ready));
    // Only the request that flips loading from false starts the work; later requests just wait in
    // the list.
    if (std::exchange(shared.loading, true)) return;
    // The application waits for the global pool's work before it goes.
    QThreadPool::globalInstance()->start(
        [application = QCoreApplication::instance(), candidates = dictionaryCandidates(std::getenv("LANG"))] {
            // The dictionary is loaded on the pool thread, while the candidates were worked out
            // from LANG beforehand on the calling thread.
            auto checker = std::make_shared<SpellChecker>(candidates);
            // Queued onto the application object, so the shared state and the callbacks are
            // touched only on its thread.
            QMetaObject::invokeMethod(
                application,
                [checker = std::move(checker)] {
                    auto& loaded = userLanguageChecker();
                    loaded.checker = checker;
                    // The list is swapped out before delivery, so a callback that calls
                    // forUserLanguage again finds the checker set and is served at once instead of
                    // being appended to the list being iterated.
                    for (auto& [waiter, deliver] : std::exchange(loaded.waiting, {}))
                        if (waiter) deliver(checker);
                },
                Qt::QueuedConnection);
        });
}

bool SpellChecker::isCorrect(const QString& word) {
    if (dictionary_ == nullptr || word.isEmpty()) return true;
    // Cached answers, false ones included, skip Enchant for the life of the checker.
    if (const auto found = known_.constFind(word); found != known_.constEnd()) return *found;
    const QByteArray utf8 = word.toUtf8();
    const bool correct = enchant_dict_check(dictionary_, utf8.constData(), utf8.size()) == 0;
    known_.insert(word, correct);
    return correct;
}

QStringList SpellChecker::suggestions(const QString& word, int limit) {
    QStringList result;
    if (dictionary_ == nullptr || word.isEmpty()) return result;
    const QByteArray utf8 = word.toUtf8();
    size_t count = 0;
    char** list = enchant_dict_suggest(dictionary_, utf8.constData(), utf8.size(), &count);
    // Stops at limit even when Enchant offered more, but the whole list is still freed.
    for (size_t i = 0; i < count && result.size() < limit; ++i) result << QString::fromUtf8(list[i]);
    if (list != nullptr) enchant_dict_free_string_list(dictionary_, list);
    return result;
}

void SpellChecker::addToDictionary(const QString& word) {
    if (dictionary_ == nullptr || word.isEmpty()) return;
    const QByteArray utf8 = word.toUtf8();
    enchant_dict_add(dictionary_, utf8.constData(), utf8.size());
    // Overwrites the cache, so a word already cached as wrong counts as correct at once.
    known_.insert(word, true);
}

}  // namespace ui
