// prompt_text_ratio PIECE_BYTES FILE...: how much memory prompt texts take as the library keeps
// them. Each file is cut at line ends into pieces of about PIECE_BYTES (a prompt's size; 0 keeps
// each file whole), each piece kept as a PromptText. Prints the text bytes, the bytes stored, their
// ratio, and the time to compress and to decompress them all.
#include "library/prompt_text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> pieces(const std::string& text, size_t pieceBytes) {
    std::vector<std::string> cut;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.size();
        if (pieceBytes != 0 && at + pieceBytes < text.size())
            if (const auto lineEnd = text.find('\n', at + pieceBytes); lineEnd != std::string::npos) end = lineEnd + 1;
        cut.push_back(text.substr(at, end - at));
        at = end;
    }
    return cut;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: prompt_text_ratio PIECE_BYTES FILE...\n");
        return 2;
    }
    const auto pieceBytes = std::strtoull(argv[1], nullptr, 10);
    std::vector<std::string> texts;
    for (int i = 2; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        for (auto& piece : pieces(text, pieceBytes)) texts.push_back(std::move(piece));
    }

    auto start = std::chrono::steady_clock::now();
    std::vector<library::PromptText> kept(texts.begin(), texts.end());
    const auto compressing = secondsSince(start);

    size_t textBytes = 0, storedBytes = 0, checked = 0;
    std::string buffer;
    start = std::chrono::steady_clock::now();
    for (const auto& text : kept) checked += text.view(buffer).size();
    const auto decompressing = secondsSince(start);
    for (size_t i = 0; i < kept.size(); ++i) {
        textBytes += texts[i].size();
        storedBytes += kept[i].storedSize();
        if (kept[i] != texts[i]) return std::fprintf(stderr, "piece %zu does not come back\n", i), 1;
    }
    std::printf("%zu texts, %.2f MiB of text, %.2f MiB stored: %.3f; compress %.0f MB/s, decompress %.0f MB/s\n",
                kept.size(), textBytes / 1048576.0, storedBytes / 1048576.0,
                textBytes ? double(storedBytes) / double(textBytes) : 0.0, checked / 1e6 / compressing,
                checked / 1e6 / decompressing);
    return 0;
}
