// The streaming listing against the strict decoder: the same folders, contents left out,
// or the decoder's own message; and the stream answers alone only where it surely agrees.
#include "library/folder_listing_reading.h"
#include "library/library_store.h"
#include "library/records_json.h"
#include "support/in_place_rewriter.h"
#include "support/temporary_container.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <map>
#include <thread>
#include <unistd.h>

using namespace library;
using testing_support::writeText;

namespace {

const std::string item = R"({"id":"linked:a.md","name":"a.md","content":"Say \"hi\"\n\u00e9"})";

// A folder object: the required fields, each replaced where `changes` names its key (left
// out for an empty value), then `extra` as written.
std::string folder(const std::map<std::string, std::string>& changes = {}, const std::string& extra = "") {
    const std::pair<std::string, std::string> required[] = {
        {"id", R"("F")"},
        {"name", R"("Notes")"},
        {"path", R"("/n")"},
        {"bookmark", R"("AAEC")"},
        {"sortOrder", R"("custom")"},
        {"items", "[" + item + "]"},
        {"exclusions", R"(["linked:x.md"])"},
    };
    std::string json;
    // Each pair is copied, so `value` can be replaced without changing the table.
    for (auto [key, value] : required) {
        if (const auto change = changes.find(key); change != changes.end()) value = change->second;
        if (!value.empty()) json += (json.empty() ? "\"" : ",\"") + key + "\":" + value;
    }
    return "{" + json + (extra.empty() ? "" : "," + extra) + "}";
}

std::string items(const std::string& itemArray) { return folder({{"items", itemArray}}); }

// `nested(2)` gives "[[]]"; depths 505 and 520 are used below.
std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

struct Case {
    const char* what;
    std::string json;
    // True when readFolderListing returns a value on its own; false sends the load to the strict
    // decoder.
    bool streamed;  // whether the stream answers alone
};

class FolderListingTest : public testing::Test {
protected:
    testing_support::TemporaryContainer dir;
    LibraryStore store{dir.container(), std::nullopt};
    // Members initialise in declaration order: `dir`, then `store` on its container, then `path`
    // from `store`.
    const std::string path = store.foldersFileURL();
};

}  // namespace

TEST_F(FolderListingTest, AgreesWithTheStrictDecoder) {
    // The stream answers alone only for plain, well-formed files; "repeated exclusions make one"
    // is among them. Repeated keys, bad values and errors hidden in skipped contents or unknown
    // values must give no answer from the stream. The loads must then fall to the decoder and give
    // its result or its message.
    const Case cases[] = {
        {"every field, unknown keys of every kind",
         "[" +
             folder({{"items", "[" + item + R"(,{"content":"","extra":[{}],"name":"b.md","id":"linked:b.md"}])"}},
                    R"("category":["Work","Code"],"x":{"y":[1,-2.5e3,true,false,null,{}]})") +
             "," + folder({{"id", R"("G")"}, {"items", "[]"}, {"exclusions", "[]"}}) + "]",
         true},
        {"no folders", " [ ] \n", true},
        {"null category is the top level", "[" + folder({}, R"("category":null)") + "]", true},
        {"empty category differs from none", "[" + folder({}, R"("category":[])") + "]", true},
        {"keys escaped", "[" + folder({}, R"("\u0063ategory":["A"])") + "]", true},
        {"repeated exclusions make one", "[" + folder({{"exclusions", R"(["a","a"])"}}) + "]", true},
        {"repeated folder key, last one counts", "[" + folder({}, R"("x":1,"name":"B")") + "]", false},
        {"repeated category", "[" + folder({}, R"("category":7,"category":null)") + "]", false},
        {"repeated item key", "[" + items(R"([{"id":"a","name":"a","content":1,"content":"c"}])") + "]", false},
        {"deep unknown value", "[" + folder({}, R"("x":)" + nested(505)) + "]", false},
        {"too deep", "[" + folder({}, R"("x":)" + nested(520)) + "]", false},
        {"bad Base64", "[" + folder({{"bookmark", R"("AAE")"}}) + "]", false},
        {"bad sort order", "[" + folder({{"sortOrder", R"("Custom")"}}) + "]", false},
        {"null name", "[" + folder({{"name", "null"}}) + "]", false},
        {"missing exclusions", "[" + folder({{"exclusions", ""}}) + "]", false},
        {"category of a number", "[" + folder({}, R"("category":["A",1])") + "]", false},
        {"category of a string", "[" + folder({}, R"("category":"Work")") + "]", false},
        {"item content not a string", "[" + items(R"([{"id":"a","name":"a","content":7}])") + "]", false},
        {"item without content", "[" + items(R"([{"id":"a","name":"a"}])") + "]", false},
        {"item not an object", "[" + items(R"(["a"])") + "]", false},
        {"bad escape in a skipped content", "[" + items(R"([{"id":"a","name":"a","content":"\x"}])") + "]", false},
        {"lone surrogate in a skipped content", "[" + items(R"([{"id":"a","name":"a","content":"\ud800"}])") + "]",
         false},
        {"control character in a skipped content",
         "[" + items("[{\"id\":\"a\",\"name\":\"a\",\"content\":\"\t\"}]") + "]", false},
        {"invalid UTF-8 in a skipped content",
         "[" + items("[{\"id\":\"a\",\"name\":\"a\",\"content\":\"\xC3\"}]") + "]", false},
        {"invalid JSON in an unknown value", "[" + folder({}, R"("x":{"a":})") + "]", false},
        {"number out of range", "[" + folder({}, R"("x":1e400)") + "]", false},
        {"trailing bytes", "[" + folder() + "] x", false},
        {"not an array", folder(), false},
        {"empty file", "", false},
    };
    for (const auto& [what, json, streamed] : cases) {
        SCOPED_TRACE(what);
        writeText(path, json);
        EXPECT_EQ(readFolderListing(path).has_value(), streamed);
        const auto listing = store.loadFolderListing();
        auto decoded = store.loadFolders();
        // The listing and the full decode must succeed or fail together, and on failure give the
        // same message.
        ASSERT_EQ(listing.has_value(), decoded.has_value());
        if (!decoded) {
            EXPECT_EQ(listing.error().message, decoded.error().message);
            continue;
        }
        // The listing leaves contents out, so the decoded folders have their contents cleared
        // before the comparison.
        for (auto& folder : *decoded)
            for (auto& each : folder.items) each.content = PromptText();
        EXPECT_EQ(*listing, *decoded);
    }
}

// Editors and sync tools rewrite a file in place: the listing is one version or an error.
TEST_F(FolderListingTest, FileRewrittenWhileItIsReadGivesOneVersionOrAnError) {
    const std::string small = "[" + folder() + "]";
    // The large version carries a 1 MiB content, so a rewrite is still in progress while a read
    // runs.
    const std::string large =
        "[" + items(R"([{"id":"a","name":"a","content":")" + std::string(1 << 20, 'x') + "\"}]") + "]";
    writeText(path, small);
    const auto smallListing = store.loadFolderListing().value();
    writeText(path, large);
    const auto largeListing = store.loadFolderListing().value();

    std::atomic<bool> done = false;
    // Alternately truncates the file and rewrites it through one descriptor, starting with the
    // large version, until told to stop. Readers can therefore see an empty, partial or mixed
    // file.
    std::thread writer([&] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        for (unsigned n = 0; !done; ++n) {
            const auto& text = n % 2 ? small : large;
            if (::ftruncate(fd, 0) != 0) break;
            for (size_t at = 0; at < text.size();) {
                const auto written = ::pwrite(fd, text.data() + at, text.size() - at, static_cast<off_t>(at));
                // A write that fails or writes nothing ends that version; the outer loop then
                // truncates again.
                if (written <= 0) break;
                at += static_cast<size_t>(written);
            }
        }
        ::close(fd);
    });
    // A read may fail, but any listing it gives must equal one of the two reference listings.
    for (int read = 0; read < 40; ++read) {
        const auto listing = store.loadFolderListing();
        if (listing) {
            EXPECT_TRUE(*listing == smallListing || *listing == largeListing);
        }
    }
    // Set before `join`; the writer loops until it sees it.
    done = true;
    writer.join();
}

// Another program rewrites the file in place at the same size: the listing and the app's
// load each give one version whole, or an error, never a mix of the two.
TEST_F(FolderListingTest, FileRewrittenInPlaceAtTheSameSizeGivesOneVersionOrAnError) {
    const auto version = [](const std::string& name) {
        const auto content =
            R"([{"id":"linked:a.md","name":"a.md","content":")" + std::string(1 << 20, name[0]) + "\"}]";
        // Three folders, the middle one holding 1 MiB of the name's first letter. "First" and
        // "Other" have the same length, so both versions are the same size. A mix shows as names
        // or content that disagree.
        return "[" + folder({{"name", '"' + name + '"'}}) + "," + folder({{"id", R"("M")"}, {"items", content}}) + "," +
               folder({{"id", R"("L")"}, {"name", '"' + name + '"'}}) + "]";
    };
    const std::vector<std::string> versions{version("First"), version("Other")};
    std::vector<std::vector<Folder>> listings, loads;
    for (const auto& text : versions) {
        writeText(path, text);
        listings.push_back(store.loadFolderListing().value());
        loads.push_back(store.loadFolders().value());
    }

    // The eight reads below run while the rewriter is alive.
    testing_support::InPlaceRewriter rewriter(path, versions);
    for (int read = 0; read < 8; ++read) {
        // Both the listing and the full load may fail, but each success must equal one version
        // whole.
        if (const auto listing = store.loadFolderListing()) {
            EXPECT_TRUE(*listing == listings[0] || *listing == listings[1]);
        }
        if (const auto load = store.loadFolders()) {
            EXPECT_TRUE(*load == loads[0] || *load == loads[1]);
        }
    }
}
