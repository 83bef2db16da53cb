// The idle refresh that the app runs every 3 seconds, beside its floor measured in the
// same run: listing every linked folder and lstat-ing each entry. Also a refresh after
// one file changed, a literal refresh that reads everything again, and the item ordering
// of one folder of 10,000 files.
#include "synthetic_library.h"

#include "library/file_operations.h"
#include "library/folder_scanning.h"
#include "library/library_store.h"
#include "library/records_json.h"
#include "platform/directory_listing.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace {

struct OnDisk {
    std::string root;
    std::vector<std::string> directories;
    std::unique_ptr<library::LibraryStore> store;
};

std::string writtenRoot;  // removed at exit

void removeLibrary() {
    std::error_code ignored;
    if (!writtenRoot.empty()) std::filesystem::remove_all(writtenRoot, ignored);
}

// The M library, written once per process, its files left to settle so that the
// refresh may trust their timestamps, and read once by a first refresh.
const OnDisk& mediumOnDisk() {
    static const OnDisk onDisk = [] {
        OnDisk made;
        std::string pattern = (std::filesystem::temp_directory_path() / "quillary-bench-XXXXXX").string();
        made.root = ::mkdtemp(pattern.data());
        writtenRoot = made.root;
        std::atexit(removeLibrary);
        if (auto written = writeSyntheticLibrary(mediumLibrary, made.root); !written) std::abort();
        const auto folders = platform::joinPath(made.root, "folders");
        for (const auto& entry : std::filesystem::directory_iterator(folders)) made.directories.push_back(entry.path());
        std::sort(made.directories.begin(), made.directories.end());
        made.store = std::make_unique<library::LibraryStore>(syntheticContainer(made.root));
        std::this_thread::sleep_for(std::chrono::milliseconds(3200));
        auto warnings = made.store->refreshAll();
        if (!warnings || !warnings->failures.empty()) std::abort();
        return made;
    }();
    return onDisk;
}

void BM_ListAndLstatFloor(benchmark::State& state) {
    const auto& onDisk = mediumOnDisk();
    for (auto _ : state) {
        size_t regular = 0;
        for (const auto& directory : onDisk.directories) {
            auto names = platform::listVisibleEntries(directory);
            for (const auto& name : *names)
                regular += platform::linkStatus(platform::joinPath(directory, name))->regular;
        }
        benchmark::DoNotOptimize(regular);
    }
}

void BM_IdleRefreshAll(benchmark::State& state) {
    const auto& onDisk = mediumOnDisk();
    for (auto _ : state) {
        auto warnings = onDisk.store->refreshAll();
        if (!warnings) state.SkipWithError(warnings.error().message.c_str());
        benchmark::DoNotOptimize(warnings);
    }
}

// Edits another file (same size), as a user saving in an outside editor, and gives the
// index of its folder. The count runs across repetitions, so that every edit is a change.
size_t editOneFile(const OnDisk& onDisk) {
    static size_t round = 0;
    const size_t folder = (round * 37) % onDisk.directories.size();
    char name[32];
    std::snprintf(name, sizeof name, "prompt-%04zu.md", (round * 13) % mediumLibrary.filesPerFolder);
    std::string text = syntheticMarkdown(mediumLibrary.fileBytes, static_cast<unsigned>(round + 7));
    if (!platform::writeFileAtomically(platform::joinPath(onDisk.directories[folder], name), text)) std::abort();
    ++round;
    return folder;
}

void BM_RefreshAllAfterOneFileChanged(benchmark::State& state) {
    const auto& onDisk = mediumOnDisk();
    for (auto _ : state) {
        state.PauseTiming();
        editOneFile(onDisk);
        state.ResumeTiming();
        auto warnings = onDisk.store->refreshAll();
        if (!warnings) state.SkipWithError(warnings.error().message.c_str());
    }
}

// What the app does once a watched folder settles: that folder rescanned alone and the
// whole library file written again.
void BM_RefreshFolderAfterOneFileChanged(benchmark::State& state) {
    const auto& onDisk = mediumOnDisk();
    const auto folders = onDisk.store->loadFolderSnapshot();
    if (!folders) std::abort();
    for (auto _ : state) {
        state.PauseTiming();
        const auto& folder = *(*folders)->pointers()[editOneFile(onDisk)];
        state.ResumeTiming();
        auto warnings = onDisk.store->refreshFolders({folder.id});
        if (!warnings) state.SkipWithError(warnings.error().message.c_str());
    }
}

// What a refresh costs without any of its caches: parse the library file, read and
// check every Markdown file, order each folder and compare.
void BM_LiteralRefresh(benchmark::State& state) {
    const auto& onDisk = mediumOnDisk();
    const auto foldersFile = onDisk.store->foldersFileURL();
    for (auto _ : state) {
        auto bytes = platform::readFile(foldersFile, simdjson::SIMDJSON_PADDING);
        auto folders = library::decodeFolders(*bytes);
        size_t changed = 0;
        for (size_t f = 0; f < folders->size(); ++f) {
            const auto& directory = onDisk.directories[f];
            std::vector<library::MarkdownItem> items;
            const auto names = platform::listVisibleEntries(directory);
            for (const auto& name : *names) {
                const auto path = platform::joinPath(directory, name);
                if (!platform::linkStatus(path)->regular) continue;
                auto content = platform::readFile(path);
                if (!simdjson::validate_utf8(content->data(), content->size())) std::abort();
                items.push_back({"linked:" + name, name, std::move(*content)});
            }
            std::vector<std::string> ids;
            for (const auto& item : (*folders)[f].items) ids.push_back(item.id);
            changed += library::mergeItems(std::move(items), (*folders)[f].sortOrder, ids) != (*folders)[f].items;
        }
        benchmark::DoNotOptimize(changed);
    }
}

std::vector<library::MarkdownItem> tenThousandItems() {
    constexpr const char* topics[] = {"Review", "summary", "Übersicht", "email", "Code review", "plan", "résumé"};
    std::vector<library::MarkdownItem> items;
    for (int i = 0; i < 10'000; ++i) {
        const auto name = std::string(topics[i % std::size(topics)]) + " " + std::to_string(i / 7) + ".md";
        items.push_back({"linked:" + name, name, std::string(64, 'x')});
    }
    std::shuffle(items.begin(), items.end(), std::mt19937(42));
    return items;
}

void BM_MergeItems10000(benchmark::State& state) {
    const auto items = tenThousandItems();
    const auto order = static_cast<library::SortOrder>(state.range(0));
    std::vector<std::string> saved;
    for (size_t i = 0; i < items.size(); i += 2) saved.push_back(items[i].id);
    for (auto _ : state) benchmark::DoNotOptimize(library::mergeItems(items, order, saved));
}

BENCHMARK(BM_ListAndLstatFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleRefreshAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAllAfterOneFileChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshFolderAfterOneFileChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeItems10000)
    ->Arg(static_cast<int>(library::SortOrder::ascending))
    ->Arg(static_cast<int>(library::SortOrder::custom))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
