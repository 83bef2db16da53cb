/*
 * Reads and writes native messaging frames on raw descriptors. readNativeMessage takes the 4-byte
 * length and then the body. writeNativeMessage encodes the reply, falls back to a short warning
 * when the reply is too long, and sends prefix and body together through writev. Both helpers
 * retry on EINTR and resume after partial transfers.
 */
#include "native_host/native_messaging.h"
#include "bridge/texts.h"

#include <cerrno>
#include <cstdint>
#include <sys/uio.h>
#include <unistd.h>

namespace native_host {

namespace {

// Reads exactly `size` bytes unless input ends or fails first.
bool readFully(int fd, char* buffer, size_t size) {
    while (size > 0) {
        const auto count = ::read(fd, buffer, size);
        if (count < 0 && errno == EINTR) continue;
        // A count of zero means input ended, so a frame cut short is dropped just like a read
        // error.
        if (count <= 0) return false;
        buffer += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

// Resumes after a partial writev by dropping the parts already sent and advancing into the first
// one left, changing `parts` in place. Parts of 4 and 100 bytes with 10 written leave the second
// at offset 6 with 94 bytes.
bool writeFully(int fd, iovec* parts, int partCount) {
    while (partCount > 0) {
        const auto count = ::writev(fd, parts, partCount);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        auto written = static_cast<size_t>(count);
        while (partCount > 0 && written >= parts->iov_len) {
            written -= parts->iov_len;
            ++parts;
            --partCount;
        }
        if (partCount > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + written;
            parts->iov_len -= written;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> readNativeMessage(int fd) {
    unsigned char prefix[4];
    if (!readFully(fd, reinterpret_cast<char*>(prefix), sizeof prefix)) return std::nullopt;
    // The top byte is widened before its shift so that a value of 0x80 or more stays unsigned.
    // Bytes 10 00 00 00 give 16.
    const uint32_t length = prefix[0] | prefix[1] << 8 | prefix[2] << 16 | static_cast<uint32_t>(prefix[3]) << 24;
    if (length == 0 || length > maximumRequestLength) return std::nullopt;
    std::string body(length, '\0');
    if (!readFully(fd, body.data(), body.size())) return std::nullopt;
    return body;
}

std::optional<std::string> encodeReplyForBrowser(const bridge::Reply& reply) {
    using namespace bridge;
    auto json = encodeReply(reply);
    if (json.size() <= maximumReplyLength) return json;
    // Only list replies have a fallback. A folder list and an item list each become an empty item
    // list with a warning.
    if (std::holds_alternative<FolderListReply>(reply))
        return encodeReply(ItemListReply::warn(text::folderListTooLarge));
    if (std::holds_alternative<ItemListReply>(reply)) return encodeReply(ItemListReply::warn(text::folderTooLarge));
    return std::nullopt;
}

bool writeNativeMessage(int fd, const bridge::Reply& reply) {
    auto body = encodeReplyForBrowser(reply);
    // Returning true skips an unsendable reply without ending the host loop, so that request goes
    // unanswered.
    if (!body) return true;
    const auto length = static_cast<uint32_t>(body->size());
    unsigned char prefix[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                               static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
    iovec parts[2] = {{prefix, sizeof prefix}, {body->data(), body->size()}};
    return writeFully(fd, parts, 2);
}

}  // namespace native_host
