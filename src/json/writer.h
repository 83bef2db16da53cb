#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace json {

// Compact JSON text: no spaces or line breaks, UTF-8 passed through byte for byte,
// quotes, backslashes and every control character escaped. Commas are placed by
// the writer, so callers only say what comes next.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}
    // Hands `out` to `drain` and empties it whenever a string leaves it `chunkBytes` long or
    // longer, and on flush(): a large document then passes through a buffer of about that size.
    JsonWriter(std::string& out, std::function<void(std::string_view)> drain, size_t chunkBytes)
        : out_(out),
          drain_(std::move(drain)),
          chunkBytes_(chunkBytes) {}

    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    JsonWriter& key(std::string_view name);
    JsonWriter& string(std::string_view text);
    JsonWriter& boolean(bool value);
    JsonWriter& number(std::int64_t value);
    JsonWriter& number(double value);
    JsonWriter& null();
    // An already encoded JSON value, written as it stands.
    JsonWriter& raw(std::string_view json);
    // What `out` holds, to the drain.
    void flush();

private:
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);
    void separate();

    std::string& out_;
    std::function<void(std::string_view)> drain_;
    size_t chunkBytes_ = 0;
    bool needsComma_ = false;
};

void appendJsonString(std::string& out, std::string_view text);

}  // namespace json
