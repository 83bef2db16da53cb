/*
 * Keeps a prompt's text as LZ4-compressed bytes when that makes them strictly smaller, and as the
 * raw bytes otherwise, in an immutable buffer shared by copies. Whether a text is compressed is
 * told only by its stored size being below its size. Reading decompresses into a caller's buffer.
 * Equality and hashing work on the stored bytes where the forms allow.
 */
#include "library/prompt_text.h"

#include <lz4.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace library {

namespace {

// Read by every constructor. Relaxed ordering is enough: it only picks the stored form, and either
// form is read back correctly.
std::atomic<bool> compressing = true;

std::shared_ptr<const char[]> copyOf(const char* bytes, size_t size) {
    auto copy = std::make_shared_for_overwrite<char[]>(size);
    std::memcpy(copy.get(), bytes, size);
    return copy;
}

}  // namespace

void PromptText::setCompressing(bool compress) { compressing.store(compress, std::memory_order_relaxed); }

PromptText::PromptText(std::string_view text) : size_(text.size()), stored_(text.size()) {
    if (text.empty()) return;
    // LZ4 takes int sizes, so a text over LZ4_MAX_INPUT_SIZE is stored raw.
    if (compressing.load(std::memory_order_relaxed) && text.size() <= LZ4_MAX_INPUT_SIZE) {
        const auto input = static_cast<int>(text.size());
        const auto bound = LZ4_compressBound(input);
        auto scratch = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(bound));
        const auto packed = LZ4_compress_default(text.data(), scratch.get(), input, bound);
        // Only a strictly smaller result is kept, because compressed() is stored_ < size_. For
        // example, 100 bytes packing to 100 would read back as uncompressed, so they are stored
        // raw instead.
        if (packed > 0 && static_cast<size_t>(packed) < text.size()) {
            stored_ = static_cast<size_t>(packed);
            bytes_ = copyOf(scratch.get(), stored_);
            return;
        }
    }
    bytes_ = copyOf(text.data(), text.size());
}

std::string_view PromptText::view(std::string& buffer) const {
    if (!compressed()) return storedBytes();
    buffer.resize(size_);
    const auto unpacked =
        LZ4_decompress_safe(bytes_.get(), buffer.data(), static_cast<int>(stored_), static_cast<int>(size_));
    // The bytes were compressed here, from exactly `size_` bytes.
    if (unpacked != static_cast<int>(size_)) throw std::logic_error("A prompt text does not decompress.");
    return buffer;
}

std::string PromptText::text() const {
    std::string buffer;
    const auto text = view(buffer);
    // Uncompressed, the view points into bytes_ and must be copied; compressed, buffer already
    // holds the text and is moved out.
    return compressed() ? std::move(buffer) : std::string(text);
}

// Hashes the stored form, so the same text held compressed and held raw hash differently.
std::uint64_t PromptText::hash() const { return std::hash<std::string_view>{}(storedBytes()) ^ size_; }

bool PromptText::operator==(const PromptText& other) const {
    if (size_ != other.size_) return false;
    // In the same form, sharing one buffer proves equality without comparing; otherwise the stored
    // bytes are compared.
    if (compressed() == other.compressed()) return bytes_ == other.bytes_ || storedBytes() == other.storedBytes();
    // One was made while compressing was off.
    return compressed() ? *this == other.storedBytes() : other == storedBytes();
}

bool PromptText::operator==(std::string_view text) const {
    if (text.size() != size_) return false;
    std::string buffer;
    return view(buffer) == text;
}

}  // namespace library
