// Feeds Wayrelay's request loop with fuzzed frames while the shared files themselves
// come from the same input, so malformed library files are explored too.
//
// Input: FOLDERS \0 LEGACY \0 FRAMES. With one NUL there is no folder file (LEGACY \0
// FRAMES); with none, neither file exists and everything is FRAMES.

#include "native_host/native_host.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string root;
std::string container;

void placeFile(const std::string& name, std::optional<std::string_view> bytes) {
    const auto path = container + "/" + name;
    ::unlink(path.c_str());
    if (bytes) std::ofstream(path, std::ios::binary).write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
}

std::optional<std::string_view> takePart(std::string_view& input) {
    const auto end = input.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    const auto part = input.substr(0, end);
    input.remove_prefix(end + 1);
    return part;
}

int memoryFile(std::string_view bytes) {
    const int fd = ::memfd_create("wayrelay-fuzz", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string contents(int fd) {
    std::string bytes;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(count));
    return bytes;
}

// Every reply is one whole frame that a browser accepts: at most 1 MiB of JSON holding an object.
void checkReplies(std::string_view output) {
    simdjson::dom::parser parser;
    while (!output.empty()) {
        if (output.size() < 4) std::abort();
        const auto* prefix = reinterpret_cast<const unsigned char*>(output.data());
        const size_t length = prefix[0] | prefix[1] << 8 | prefix[2] << 16 | static_cast<size_t>(prefix[3]) << 24;
        if (length > 1048576 || output.size() - 4 < length) std::abort();
        simdjson::dom::object reply;
        if (parser.parse(simdjson::padded_string(output.substr(4, length))).get_object().get(reply) !=
            simdjson::SUCCESS)
            std::abort();
        output.remove_prefix(4 + length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/wayrelay-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    root = pattern;
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    container = root + "/group.com.corvanti.quillary";
    ::mkdir(container.c_str(), 0700);
    std::atexit([] { std::filesystem::remove_all(root); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto first = takePart(input);
    auto second = first ? takePart(input) : std::nullopt;
    placeFile("markdown-folders.json", second ? first : std::nullopt);
    placeFile("markdown-library.json", second ? second : first);

    const int requests = memoryFile(input);
    const int replies = memoryFile("");
    // This program sits in no app bundle, so "openManager" never launches anything.
    native_host::runNativeHost(requests, replies, std::chrono::milliseconds(0));
    checkReplies(contents(replies));
    ::close(requests);
    ::close(replies);
    return 0;
}
