#pragma once

#include "platform/error.h"

#include <simdjson.h>
#include <string>
#include <string_view>

namespace native_host {

// A whole file mapped read-only, followed by at least simdjson::SIMDJSON_PADDING zero
// bytes, so the parser can read it in place: no copy, and the pages stay the page
// cache's rather than the process's own memory. Writers wait while it is open.
class MappedFile {
public:
    static platform::Result<MappedFile> open(const std::string& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    MappedFile(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view bytes() const { return {base_, size_}; }
    simdjson::padded_string_view padded() const { return simdjson::padded_string_view(base_, size_, mappedLength_); }
    // Readable bytes from `position` (inside the file) to the end of the mapping.
    size_t capacityFrom(const char* position) const { return mappedLength_ - static_cast<size_t>(position - base_); }

private:
    MappedFile(int fd, const char* base, size_t size, size_t mappedLength)
        : fd_(fd),
          base_(base),
          size_(size),
          mappedLength_(mappedLength) {}

    int fd_;
    const char* base_;
    size_t size_;
    size_t mappedLength_;
};

}  // namespace native_host
