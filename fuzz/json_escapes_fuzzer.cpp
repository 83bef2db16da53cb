// Wayrelay's reader on a string of escapes against the byte-by-byte reading of the
// escape rules. Each input byte picks one of a few characters that matter to escapes,
// so that backslash runs and surrogate pairs come up far more often than in raw bytes
// (which the other fuzzers cover).

#include "escape_oracle.h"
#include "native_host/shared_files_reading.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::string_view characters = R"(\\\\uu"/nbxDd8cE)";
    static_assert(characters.size() == 16);
    std::string text(size, ' ');
    for (size_t i = 0; i < size; ++i) text[i] = characters[data[i] % 16];
    const std::string json = R"([{"id":")" + text + R"(","name":"n"}])";

    const int fd = ::memfd_create("escapes", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, json.data(), json.size()) != static_cast<ssize_t>(json.size())) std::abort();
    native_host::HostSharedFilesReader reader;
    const bool readable = reader.folderEntries("/proc/self/fd/" + std::to_string(fd)).has_value();
    ::close(fd);
    if (readable != (testing_support::validEscapesOneByOne(text) && !testing_support::hasUnescapedQuote(text)))
        std::abort();
    return 0;
}
