#pragma once

#include "json/reading.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace json {

// Bytes read from the file at a time, into one buffer that is reused.
inline constexpr size_t streamChunkSize = 64 * 1024;

// One pass over a byte range of an open file, checked as it is read: UTF-8, escapes,
// control characters and the JSON grammar, with no limit on the size of a string or
// number. The caller walks the values it wants and skips the others; nothing is kept
// but what it asks for. Reading never maps the file, so a file that changes while it is
// read makes the reading fail instead of raising a signal.
class JsonStream {
public:
    // `length` bytes of `fd` from `offset` on; `wholeFile` also checks that nothing follows them.
    JsonStream(int fd, uint64_t offset, uint64_t length, bool wholeFile);

    // The next byte after white space, or -1 at the end of the range or on a failure.
    int peek();
    // Takes `expected` after white space.
    bool take(char expected);
    // The file offset of the next unread byte.
    uint64_t offset() const { return chunkOffset_ + static_cast<uint64_t>(next_ - chunkStart_); }

    // A string at the next byte; decoded into `out` unless it is null, and cut to `keep` + 1
    // bytes when longer than `keep`.
    bool string(std::string* out, size_t keep = std::string::npos);
    // Any value, `level` containers down (1 for the document itself).
    bool skipValue(int level);
    // Whether only white space remains and every byte has been read and was valid.
    bool atEnd();

    // An array at `level`, calling `element()` with the stream at each element; the
    // callback reads the element and returns false for an invalid one.
    template <typename Element>
    bool array(int level, Element&& element) {
        if (level > maximumDepth || !take('[')) return false;
        if (peek() == ']') return take(']');
        do {
            if (!element()) return false;
        } while (take(','));
        return take(']');
    }

    // An object at `level`, calling `field(key)` with the stream at each value. The key
    // is valid until the value is read.
    template <typename Field>
    bool object(int level, Field&& field) {
        if (level > maximumDepth || !take('{')) return false;
        if (peek() == '}') return take('}');
        do {
            if (peek() != '"' || !string(&key_, longestKey) || !take(':')) return false;
            if (!field(std::string_view(key_))) return false;
        } while (take(','));
        return take('}');
    }

private:
    // Readers look for short keys only; a longer key is kept cut, so that a huge one in a
    // skipped object is not held, and it still matches none of theirs.
    static constexpr size_t longestKey = 256;

    bool fill();
    int nextByte();
    bool escape(std::string* out);
    bool hexUnit(unsigned& unit);
    bool literal(std::string_view word);
    bool number();

    int fd_;
    uint64_t readOffset_;
    uint64_t remaining_;
    bool wholeFile_;
    bool failed_ = false;
    // Up to three bytes of a UTF-8 sequence cut by the chunk's end sit before the chunk.
    std::unique_ptr<char[]> buffer_;
    const char* chunkStart_;
    const char* next_;
    const char* end_;
    uint64_t chunkOffset_;
    size_t cutSequence_ = 0;
    std::string key_;
};

}  // namespace json
