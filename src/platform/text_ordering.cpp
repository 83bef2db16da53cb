/*
 * Compares, keys, counts, trims and checks UTF-8 text with ICU. Localized comparison and sort keys
 * share one collator per thread. That collator is built from the locale the environment names and
 * set to numeric ordering at secondary strength. Plain comparison uses the byte order of NFC forms
 * and skips normalization when both strings are ASCII. Grapheme counting uses a root-locale
 * character break iterator. Trimming and the control check step through code points with ICU's
 * UTF-8 macros, which treat malformed bytes as a stop or a hit.
 */
#include "platform/text_ordering.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// The locale that decides collation, as the C library picks it: LC_ALL, then
// LC_COLLATE, then LANG. "C" and "POSIX" mean no locale.
std::string collationLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string name(value);
        // Drops the codeset and the modifier, so "de_DE.UTF-8@euro" becomes "de_DE".
        name = name.substr(0, name.find_first_of(".@"));
        // A non-empty "C" in an earlier variable ends the search; later variables are not
        // consulted.
        if (name == "C" || name == "POSIX") return "";
        return name;
    }
    return "";
}

std::unique_ptr<icu::Collator> makeCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(collationLocaleName().c_str()), status));
    // If the named locale gives no collator, root collation is used instead.
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    status = U_ZERO_ERROR;
    // Numeric collation orders digit runs by value, so "file9" sorts before "file10".
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    // Secondary strength ignores case differences, which are tertiary, while accents still count.
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

icu::Collator& collator() {
    // A collator is not safe for concurrent use; one per thread.
    thread_local const std::unique_ptr<icu::Collator> instance = makeCollator();
    return *instance;
}

bool isASCII(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

std::string nfc(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    std::string result;
    icu::StringByteSink<std::string> sink(&result);
    normalizer->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                              status);
    // On a normalization failure the input is compared as it stands.
    if (U_FAILURE(status)) return std::string(text);
    return result;
}

int byteOrder(std::string_view a, std::string_view b) {
    // string_view compares bytes as unsigned char, and UTF-8 byte order equals code point order.
    const int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

int localizedStandardCompare(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    const auto order = collator().compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return order == UCOL_LESS ? -1 : order == UCOL_GREATER ? 1 : 0;
}

std::string localizedSortKey(std::string_view text) {
    const auto utf16 = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // Starts with 64 bytes. getSortKey returns the full length it needs, terminating zero
    // included. When that is larger, the buffer is resized to exactly that length and the loop
    // runs once more.
    std::string key(64, '\0');
    for (;;) {
        const auto length =
            collator().getSortKey(utf16, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
        if (length <= static_cast<int32_t>(key.size())) {
            // A length of 0, which ICU returns on error, gives an empty key.
            key.resize(length > 0 ? static_cast<size_t>(length) - 1 : 0);  // without the closing zero byte
            return key;
        }
        key.resize(static_cast<size_t>(length));
    }
}

int plainStringCompare(std::string_view a, std::string_view b) {
    // ASCII text is already in NFC, so normalization is skipped.
    if (isASCII(a) && isASCII(b)) return byteOrder(a, b);
    return byteOrder(nfc(a), nfc(b));
}

size_t textCharacterCount(std::string_view fileText) {
    // A byte-order mark is removed only at the very start.
    if (fileText.starts_with(utf8ByteOrderMark)) fileText.remove_prefix(utf8ByteOrderMark.size());
    return graphemeCount(fileText);
}

size_t graphemeCount(std::string_view text) {
    if (text.empty()) return 0;
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        utext_close(utext);
        // If ICU cannot set up the iterator, the byte count is returned, which is never less than
        // the grapheme count.
        return text.size();
    }
    breaks->setText(utext, status);
    size_t count = 0;
    // Each next() returns the following boundary, so a decomposed "é" of two code points counts as
    // 1.
    for (auto position = breaks->next(); position != icu::BreakIterator::DONE; position = breaks->next()) ++count;
    utext_close(utext);
    return count;
}

std::string_view trimWhitespaceAndNewlines(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        // U8_NEXT gives a negative c for malformed bytes, which ends the trim there.
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        // U8_PREV steps back one code point but never below `start`, so the two loops never cross.
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

bool containsControlCharacter(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 c;
        U8_NEXT(bytes, offset, length, c);
        // Malformed UTF-8 counts as a control character.
        if (c < 0) return true;
        const auto type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return true;
    }
    return false;
}

}  // namespace platform
