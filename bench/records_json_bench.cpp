// Decoding and encoding the library file, beside two floors measured in the same run:
// simdjson's own DOM parse of the same bytes, and a copy of as many bytes into fresh memory.
#include "synthetic_library.h"

#include "library/records_json.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <map>
#include <simdjson.h>
#include <sys/mman.h>

namespace {

struct Corpus {
    std::vector<library::Folder> folders;
    std::string json;  // with simdjson's padding behind it
};

const Corpus& corpus(const LibraryShape& shape) {
    static std::map<std::string_view, Corpus> corpora;
    auto& entry = corpora[shape.name];
    if (entry.json.empty()) {
        entry.folders = syntheticFolders(shape);
        auto json = library::encodeFolders(entry.folders);
        entry.json.reserve(json.size() + simdjson::SIMDJSON_PADDING);
        entry.json = json;
    }
    return entry;
}

const LibraryShape& shapeOf(const benchmark::State& state) {
    return state.range(0) == 0 ? mediumLibrary : largeLibrary;
}

void setLabel(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetLabel(std::string(shapeOf(state).name));
}

void BM_DecodeFolders(benchmark::State& state) {
    const auto& input = corpus(shapeOf(state));
    for (auto _ : state) {
        auto folders = library::decodeFolders(input.json);
        if (!folders) state.SkipWithError(folders.error().message.c_str());
        benchmark::DoNotOptimize(folders);
    }
    setLabel(state, input.json.size());
}

void BM_SimdjsonDomParse(benchmark::State& state) {
    const auto& input = corpus(shapeOf(state));
    for (auto _ : state) {
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.parse(input.json.data(), input.json.size(), false).get(root)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    setLabel(state, input.json.size());
}

void BM_EncodeFolders(benchmark::State& state) {
    const auto& input = corpus(shapeOf(state));
    for (auto _ : state) {
        auto json = library::encodeFolders(input.folders);
        benchmark::DoNotOptimize(json);
    }
    setLabel(state, input.json.size());
}

// As the store writes the file: in pieces through one small buffer, here to nowhere.
void BM_EncodeFolderListInPieces(benchmark::State& state) {
    const auto& input = corpus(shapeOf(state));
    const library::FolderList folders(input.folders);
    for (auto _ : state) {
        size_t bytes = 0;
        auto written = library::encodeFolderList(folders, [&](std::string_view piece) -> base::Result<void> {
            bytes += piece.size();
            return {};
        });
        if (!written || bytes != input.json.size()) state.SkipWithError("not the encoded list");
    }
    setLabel(state, input.json.size());
}

void BM_CopyIntoFreshMemory(benchmark::State& state) {
    const auto& input = corpus(shapeOf(state));
    const size_t size = input.json.size();
    for (auto _ : state) {
        // Pages straight from the kernel: the allocator would otherwise hand back warm memory.
        void* copy = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (copy == MAP_FAILED) state.SkipWithError("mmap failed");
        std::memcpy(copy, input.json.data(), size);
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
        ::munmap(copy, size);
    }
    setLabel(state, input.json.size());
}

}  // namespace

// 0 = M, 1 = L
BENCHMARK(BM_DecodeFolders)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeFolders)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeFolderListInPieces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIntoFreshMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Before main runs the benchmarks. glibc raises its mmap threshold after large frees,
// so a benchmark would get warm or fresh memory depending on what ran before it. A
// fixed threshold gives every benchmark fresh pages for its large buffers, as a
// one-off decode or encode gets. Inputs first, so that no benchmark inherits another's
// heap layout.
const bool inputsReady = [] {
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    corpus(mediumLibrary);
    corpus(largeLibrary);
    return true;
}();

BENCHMARK_MAIN();
