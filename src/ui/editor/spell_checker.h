#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct str_enchant_broker EnchantBroker;
typedef struct str_enchant_dict EnchantDict;

class QObject;

namespace ui {

// The dictionaries to try for a LANG value, best first: "de_DE.UTF-8" gives de_DE, de,
// then en_US; "C", "POSIX" or nothing give en_US alone.
std::vector<std::string> dictionaryCandidates(const char* lang);

// One Enchant dictionary. Checking is off (everything counts as correct, nothing is
// suggested) when none of the candidates has a dictionary on this system.
class SpellChecker {
public:
    explicit SpellChecker(const std::vector<std::string>& candidates);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // The dictionary for the user's language, loaded once per process on a thread of its own
    // (loading reads the disk for tens of milliseconds) and kept. `ready` runs on the
    // user-interface thread once it has loaded (at once when it already has), and only while
    // `context` lives.
    static void forUserLanguage(const QObject* context, std::function<void(std::shared_ptr<SpellChecker>)> ready);

    bool available() const { return dictionary_ != nullptr; }
    const std::string& language() const { return language_; }

    bool isCorrect(const QString& word);
    QStringList suggestions(const QString& word, int limit = 8);
    // Into the user's personal word list, kept by Enchant for later sessions.
    void addToDictionary(const QString& word);

private:
    EnchantBroker* broker_ = nullptr;
    EnchantDict* dictionary_ = nullptr;
    std::string language_;
    // Prompts repeat their words; the dictionary is asked once per word.
    QHash<QString, bool> known_;
};

}  // namespace ui
