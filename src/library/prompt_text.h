#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace library {

// A prompt's text, kept LZ4-compressed: the library holds every prompt at once, and
// its texts are most of the memory the app uses. Texts that do not shrink are kept as
// they are. The bytes are immutable and shared between copies, so snapshots that copy
// a folder do not copy its texts.
class PromptText {
public:
    PromptText() = default;
    PromptText(std::string_view text);
    PromptText(const std::string& text) : PromptText(std::string_view(text)) {}
    PromptText(const char* text) : PromptText(std::string_view(text)) {}

    // A process that runs one operation and ends keeps the texts it makes from now on as
    // they are: compressing them would cost it time and save it nothing.
    static void setCompressing(bool compressing);

    std::string text() const;
    // The text, either in place or decompressed into `buffer`, which a caller reading
    // many texts reuses; valid until `buffer` changes.
    std::string_view view(std::string& buffer) const;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The bytes held, compressed or not.
    size_t storedSize() const { return stored_; }
    // Equal texts made alike have equal stored bytes, so this tells a changed text without decompressing it.
    std::uint64_t hash() const;

    bool operator==(const PromptText& other) const;
    bool operator==(std::string_view text) const;
    bool operator==(const std::string& text) const { return *this == std::string_view(text); }
    bool operator==(const char* text) const { return *this == std::string_view(text); }

private:
    bool compressed() const { return stored_ < size_; }
    std::string_view storedBytes() const { return {bytes_.get(), stored_}; }

    std::shared_ptr<const char[]> bytes_;
    size_t size_ = 0;
    size_t stored_ = 0;
};

}  // namespace library
