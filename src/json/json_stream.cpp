#include "json/json_stream.h"

#include "json/literal_string_bytes.h"
#include "json/number_check.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace json {

namespace {

constexpr size_t cutRoom = 3;

bool isSpace(int c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The bytes at the end of `[begin, end)` that start a UTF-8 sequence the range cuts off.
size_t cutSequenceAtEnd(const char* begin, const char* end) {
    for (size_t back = 1; back <= cutRoom && back <= static_cast<size_t>(end - begin); ++back) {
        const auto byte = static_cast<unsigned char>(end[-static_cast<ptrdiff_t>(back)]);
        if ((byte & 0xC0) == 0x80) continue;
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// What an escape of one character stands for, or 0 for another escape.
char simpleEscapeValue(int c) {
    switch (c) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '/':
            return '/';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return 0;
    }
}

// Appends text whose escapes, all of one character, the scan has checked.
void appendUnescaped(std::string& out, const char* begin, const char* end) {
    out.reserve(out.size() + static_cast<size_t>(end - begin));
    while (const auto* backslash =
               static_cast<const char*>(std::memchr(begin, '\\', static_cast<size_t>(end - begin)))) {
        out.append(begin, backslash);
        out += simpleEscapeValue(backslash[1]);
        begin = backslash + 2;
    }
    out.append(begin, end);
}

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

JsonStream::JsonStream(int fd, uint64_t offset, uint64_t length, bool wholeFile)
    : fd_(fd),
      readOffset_(offset),
      remaining_(length),
      wholeFile_(wholeFile),
      buffer_(new char[cutRoom + streamChunkSize]),
      chunkStart_(buffer_.get() + cutRoom),
      next_(chunkStart_),
      end_(chunkStart_),
      chunkOffset_(offset) {}

// Reads the next chunk and checks its UTF-8, together with the cut sequence kept from the
// last one; a sequence cut again is kept for the next.
bool JsonStream::fill() {
    if (failed_ || remaining_ == 0) return false;
    char* const chunk = buffer_.get() + cutRoom;
    const size_t wanted = remaining_ < streamChunkSize ? static_cast<size_t>(remaining_) : streamChunkSize;
    size_t got = 0;
    while (got < wanted) {
        const auto count = ::pread(fd_, chunk + got, wanted - got, static_cast<off_t>(readOffset_ + got));
        if (count < 0 && errno == EINTR) continue;
        // An error, or a file that became shorter while it was read.
        if (count <= 0) {
            failed_ = true;
            return false;
        }
        got += static_cast<size_t>(count);
    }
    const char* checkFrom = chunk - cutSequence_;
    const size_t cut = remaining_ == got ? 0 : cutSequenceAtEnd(checkFrom, chunk + got);
    if (!simdjson::validate_utf8(checkFrom, static_cast<size_t>(chunk + got - cut - checkFrom))) {
        failed_ = true;
        return false;
    }
    chunkOffset_ = readOffset_;
    readOffset_ += got;
    remaining_ -= got;
    chunkStart_ = next_ = chunk;
    end_ = chunk + got;
    // The cut bytes are read by the grammar in this chunk, and checked again at the start of the next.
    std::memcpy(chunk - cut, end_ - cut, cut);
    cutSequence_ = cut;
    return true;
}

int JsonStream::nextByte() {
    if (next_ == end_ && !fill()) return -1;
    return static_cast<unsigned char>(*next_++);
}

int JsonStream::peek() {
    for (;;) {
        if (next_ == end_ && !fill()) return -1;
        if (!isSpace(*next_)) return static_cast<unsigned char>(*next_);
        ++next_;
    }
}

bool JsonStream::take(char expected) {
    if (peek() != static_cast<unsigned char>(expected)) return false;
    ++next_;
    return true;
}

bool JsonStream::string(std::string* out, size_t keep) {
    if (!take('"')) return false;
    if (out) out->clear();
    for (;;) {
        if (out && out->size() > keep) {
            out->resize(keep + 1);
            out = nullptr;
        }
        if (next_ == end_ && !fill()) return false;
        const size_t plain = literalStringBytes(next_, end_);
        if (out) appendUnescaped(*out, next_, next_ + plain);
        next_ += plain;
        if (next_ == end_) continue;
        const char c = *next_++;
        if (c == '"') return true;
        if (c != '\\' || !escape(out)) return false;
    }
}

bool JsonStream::hexUnit(unsigned& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = nextByte();
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        unit = unit * 16 + digit;
    }
    return true;
}

// After the backslash. A high surrogate must be followed by an escaped low one.
bool JsonStream::escape(std::string* out) {
    const int c = nextByte();
    if (const char simple = simpleEscapeValue(c)) {
        if (out) *out += simple;
        return true;
    }
    if (c != 'u') return false;
    unsigned unit;
    if (!hexUnit(unit) || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        unsigned low;
        if (nextByte() != '\\' || nextByte() != 'u' || !hexUnit(low) || low < 0xDC00 || low > 0xDFFF) return false;
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    if (out) appendUtf8(*out, unit);
    return true;
}

bool JsonStream::literal(std::string_view word) {
    for (const char expected : word)
        if (nextByte() != static_cast<unsigned char>(expected)) return false;
    return true;
}

// Checked as it streams past: a number in a field nobody reads may be any length.
bool JsonStream::number() {
    NumberCheck check;
    while ((next_ != end_ || fill()) && check.take(*next_)) ++next_;
    return !failed_ && check.valid();
}

bool JsonStream::skipValue(int level) {
    if (level > maximumDepth) return false;
    switch (peek()) {
        case '"':
            return string(nullptr);
        case '[':
            return array(level, [&] { return skipValue(level + 1); });
        case '{':
            return object(level, [&](std::string_view) { return skipValue(level + 1); });
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        case -1:
            return false;
        default:
            return number();
    }
}

bool JsonStream::atEnd() {
    if (peek() != -1 || failed_ || cutSequence_ != 0) return false;
    if (!wholeFile_) return true;
    // A file that grew while it was read.
    char extra;
    ssize_t count;
    while ((count = ::pread(fd_, &extra, 1, static_cast<off_t>(readOffset_))) < 0 && errno == EINTR) {}
    return count == 0;
}

}  // namespace json
