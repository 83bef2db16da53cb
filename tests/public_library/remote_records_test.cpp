/*
 * Covers catalog validation, the JSON encoders and decoders for remote catalogs and cache records,
 * record equality, and the cache files on disk. The helpers build categories that each hold the
 * same two prompts, "welcome" and "follow-up". Table-driven cases change one field of a fresh
 * catalog and compare the outcome as "valid" or the error message. The file tests point the data
 * home at a temporary container and read and write catalog.json and category-<id>.json under
 * remote-prompt-cache.
 */
#include "platform/files.h"
#include "platform/paths.h"
#include "public_library/catalog_validation.h"
#include "public_library/remote_cache.h"
#include "public_library/remote_records_json.h"
#include "public_library/texts.h"
#include "support/temporary_container.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace testing_support;
using namespace public_library;

namespace {

// Description and version are left absent; a path defaults to "emails/welcome.md", so prompts
// built without one share it.
RemotePrompt prompt(std::string id, std::string path = "emails/welcome.md") {
    return {id, "Prompt " + id, std::move(path), std::nullopt, std::nullopt};
}

// Every category built here has the same two prompt ids, which is what lets two categories share
// prompt ids in one catalog.
RemoteCategory category(std::string id, std::vector<std::string> path = {"Marketing", "Emails"}) {
    return {id, std::move(path), {prompt("welcome"), prompt("follow-up", "emails/follow-up.md")}};
}

// Turns a result into "valid" or its message, after checking that every failure uses the library's
// domain and code 1, so cases only need to name the message.
std::string validationOutcome(const RemoteCatalog& catalog) {
    auto result = validateCatalog(catalog.schemaVersion, catalog.categories);
    if (result) return "valid";
    EXPECT_EQ(result.error().domain, public_library_error::domain);
    EXPECT_EQ(result.error().code, 1);
    return result.error().message;
}

// Each case makes one change to a valid two-category catalog; any single problem rejects the whole
// catalog, not just the bad category.
TEST(CatalogValidation, ChecksInOrderAndRejectsTheWholeCatalog) {
    const std::string unsupported(text::unsupportedCatalog);
    const std::string invalid(text::invalidCategoryOrPrompt);
    // A 120-character id sits exactly on the accepted limit; appending one character gives 121,
    // which is rejected for both category and prompt ids.
    const std::string id120(120, 'a');
    struct Case {
        const char* name;
        std::function<void(RemoteCatalog&)> change;
        std::string expected;
    };
    // The table pins these limits: ids are ASCII without dots or spaces, a path has 1 to 12
    // elements, elements may be padded but not blank or contain a slash, prompt ids are unique
    // within a category, and a name needs at least one character.
    const std::vector<Case> cases = {
        {"unchanged", [](auto&) {}, "valid"},
        {"no categories", [](auto& c) { c.categories.clear(); }, "valid"},
        {"schema 2", [](auto& c) { c.schemaVersion = 2; }, unsupported},
        {"schema 0", [](auto& c) { c.schemaVersion = 0; }, unsupported},
        {"duplicate category reported before a malformed one",
         [](auto& c) {
             // Two problems at once: the first category gets an empty path, the second repeats the
             // first's id.
             c.categories[0].path.clear();
             // The expected unsupported-catalog message shows duplicate category ids are checked
             // before per-category shape, whose message would differ.
             c.categories[1].id = c.categories[0].id;
         },
         unsupported},
        {"category id of 120", [&](auto& c) { c.categories[1].id = id120; }, "valid"},
        {"category id of 121", [&](auto& c) { c.categories[1].id = id120 + "a"; }, invalid},
        {"category id with a dot", [](auto& c) { c.categories[1].id = "a.b"; }, invalid},
        {"category id with a space", [](auto& c) { c.categories[1].id = "a b"; }, invalid},
        {"category id with a non-ASCII letter", [](auto& c) { c.categories[1].id = "caf\u00e9"; }, invalid},
        {"empty category id", [](auto& c) { c.categories[1].id = ""; }, invalid},
        {"path of 12", [](auto& c) { c.categories[1].path.assign(12, "Level"); }, "valid"},
        {"path of 13", [](auto& c) { c.categories[1].path.assign(13, "Level"); }, invalid},
        {"empty path", [](auto& c) { c.categories[1].path.clear(); }, invalid},
        {"element of spaces", [](auto& c) { c.categories[1].path[0] = "   "; }, invalid},
        {"element of no-break spaces and a line break", [](auto& c) { c.categories[1].path[0] = "\u00a0\n\u3000"; },
         invalid},
        {"element padded with spaces", [](auto& c) { c.categories[1].path[0] = "  Sales  "; }, "valid"},
        {"element with a slash", [](auto& c) { c.categories[1].path[0] = "Sales/Leads"; }, invalid},
        {"duplicate prompt id", [](auto& c) { c.categories[1].prompts[1].id = "welcome"; }, invalid},
        {"prompt id of 121", [&](auto& c) { c.categories[1].prompts[0].id = id120 + "a"; }, invalid},
        {"empty prompt name", [](auto& c) { c.categories[1].prompts[0].name = ""; }, invalid},
        {"prompt name of spaces", [](auto& c) { c.categories[1].prompts[0].name = "  "; }, "valid"},
        {"empty description and version",
         [](auto& c) {
             // Empty strings are present values, unlike nullopt, and still pass.
             c.categories[1].prompts[0].description = "";
             c.categories[1].prompts[0].version = "";
         },
         "valid"},
    };
    // Each case starts from a fresh catalog: "marketing" with the default path and "sales" with
    // {"Sales"}.
    for (const auto& test : cases) {
        RemoteCatalog catalog{1, {category("marketing"), category("sales", {"Sales"})}};
        test.change(catalog);
        // The case name is streamed so a failure says which change broke.
        EXPECT_EQ(validationOutcome(catalog), test.expected) << test.name;
    }
}

// Prompt ids need only be unique within their category.
TEST(CatalogValidation, SamePromptIDInTwoCategoriesPasses) {
    RemoteCatalog catalog{1, {category("a"), category("b")}};
    EXPECT_EQ(validationOutcome(catalog), "valid");
}

// A prompt path passes only if it is ASCII relative segments of letters, digits, dash, underscore
// or dot, no segment starts with a dot or dash, it ends in .md or .markdown in any case, and it
// has at most 512 characters.
TEST(CatalogValidation, PromptPaths) {
    // 510 plus ".md" gives 513 characters and is rejected; dropping one 'p' gives 509 plus 3 =
    // 512, which passes.
    const std::string piece510(510, 'p');
    const std::vector<std::pair<std::string, bool>> cases = {
        {"emails/welcome.md", true},
        {"Emails/Welcome.MD", true},
        {"notes/x.markdown", true},
        {"a/b-c_d.e/x.Markdown", true},
        {piece510 + ".md", false},           // 513
        {piece510.substr(1) + ".md", true},  // 512
        {"emails//x.md", false},
        {"/x.md", false},
        {"x.md/", false},
        {"./x.md", false},
        {"../x.md", false},
        {"x.txt", false},
        {"x", false},
        {".hidden.md", false},
        {"-x.md", false},
        {"my notes/x.md", false},
        {"caf\u00e9.md", false},
        {"x.md.txt", false},
        {"", false},
    };
    for (const auto& [path, valid] : cases) {
        RemoteCatalog catalog{1, {category("c")}};
        // Only the first prompt's path changes, so the outcome depends on that path alone.
        catalog.categories[0].prompts[0].path = path;
        EXPECT_EQ(validationOutcome(catalog), valid ? "valid" : std::string(text::invalidCategoryOrPrompt)) << path;
    }
}

// Missing and null optional fields both decode to nullopt, unknown keys are ignored, and encoding
// omits absent fields and unknown keys.
TEST(RemoteRecordsJSON, OptionalFieldsMissingOrNullAreAbsentAndStayOut) {
    const std::string json = R"({"schemaVersion":1,"extra":{"x":[1]},"categories":[
        {"id":"c","path":["A"],"unknown":true,"prompts":[
          {"id":"p1","name":"One","path":"a/one.md","description":null,"version":null},
          {"id":"p2","name":"Two","path":"a/two.md"},
          {"id":"p3","name":"Three","path":"a/three.md","description":"d","version":"7"}]}]})";
    auto catalog = decodeRemoteCatalog(json);
    ASSERT_TRUE(catalog) << catalog.error().message;
    const auto& prompts = catalog->categories.at(0).prompts;
    EXPECT_EQ(prompts[0].description, std::nullopt);
    EXPECT_EQ(prompts[0].version, std::nullopt);
    EXPECT_EQ(prompts[1], (RemotePrompt{"p2", "Two", "a/two.md", std::nullopt, std::nullopt}));
    EXPECT_EQ(prompts[2], (RemotePrompt{"p3", "Three", "a/three.md", "d", "7"}));

    // The encoder writes compact JSON with keys in fixed order, so the exact text can be compared.
    const auto encoded = encodeRemoteCatalog(*catalog);
    EXPECT_EQ(encoded, R"({"schemaVersion":1,"categories":[{"id":"c","path":["A"],"prompts":[)"
                       R"({"id":"p1","name":"One","path":"a/one.md"},{"id":"p2","name":"Two","path":"a/two.md"},)"
                       R"({"id":"p3","name":"Three","path":"a/three.md","description":"d","version":"7"}]}]})");
    // Decoding the encoder's output gives back the same catalog.
    EXPECT_EQ(decodeRemoteCatalog(encoded), catalog);
}

// Any shape error rejects the whole document: missing or non-integral schema, wrong container
// types, missing prompts, non-string elements or fields, null ids, a top-level array and truncated
// JSON.
TEST(RemoteRecordsJSON, ShapeErrorsFailTheWholeDocument) {
    const std::vector<std::string> bad = {
        R"({"categories":[]})",
        R"({"schemaVersion":"1","categories":[]})",
        R"({"schemaVersion":1.5,"categories":[]})",
        R"({"schemaVersion":1,"categories":{}})",
        R"({"schemaVersion":1,"categories":[{"id":"c","path":["A"]}]})",
        R"({"schemaVersion":1,"categories":[{"id":"c","path":["A",2],"prompts":[]}]})",
        R"({"schemaVersion":1,"categories":[{"id":"c","path":["A"],"prompts":[{"id":"p","name":"P","path":"p.md","version":3}]}]})",
        R"({"schemaVersion":1,"categories":[{"id":null,"path":["A"],"prompts":[]}]})",
        R"([])",
        R"({"schemaVersion":1,"categories":[])",
    };
    for (const auto& json : bad) EXPECT_FALSE(decodeRemoteCatalog(json)) << json;

    // 1.0 is accepted because its value is integral, and is stored as 1.
    auto integral = decodeRemoteCatalog(R"({"schemaVersion":1.0,"categories":[]})");
    ASSERT_TRUE(integral);
    EXPECT_EQ(integral->schemaVersion, 1);
}

TEST(RemoteRecordsJSON, CacheRoundTrip) {
    // The contents include quotes, a newline and an empty string, so escaping and empty values are
    // exercised by the round trip.
    RemoteCache cache{category("c"), {{"welcome", "Prompt welcome", "# Hi \"there\"\n"}, {"follow-up", "F", ""}}};
    cache.category.prompts[0].description = "short";
    auto decoded = decodeRemoteCache(encodeRemoteCache(cache));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, cache);
    // A cache without items, or with an item lacking name and content, does not decode.
    EXPECT_FALSE(decodeRemoteCache(R"({"category":{"id":"c","path":["A"],"prompts":[]}})"));
    EXPECT_FALSE(decodeRemoteCache(R"({"category":{"id":"c","path":["A"],"prompts":[]},"items":[{"id":"x"}]})"));
}

// Changing any single prompt field, the prompt order, the prompt count or the path makes
// categories unequal, which is what keeps a cache tied to its exact record.
TEST(RemoteRecords, CacheEqualityCoversEveryPromptField) {
    const auto base = category("c");
    EXPECT_EQ(base, category("c"));
    std::vector<std::function<void(RemoteCategory&)>> changes = {
        [](auto& c) { c.prompts[1].version = "2"; },
        [](auto& c) { c.prompts[0].description = ""; },
        [](auto& c) { c.prompts[0].name += " "; },
        [](auto& c) { c.prompts[0].path = "emails/other.md"; },
        [](auto& c) { std::swap(c.prompts[0], c.prompts[1]); },
        [](auto& c) { c.prompts.pop_back(); },
        [](auto& c) { c.path.push_back("More"); },
    };
    // An index rather than a range loop, so a failure names which change went unnoticed.
    for (size_t i = 0; i < changes.size(); ++i) {
        auto changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << "change " << i;
    }
}

// Points the data home at a fresh temporary container for each test.
class RemoteCacheFiles : public ::testing::Test {
protected:
    std::filesystem::path cacheFile(const std::string& name) const {
        // The expected cache location, used to check file names and to write files past the cache
        // functions.
        return std::filesystem::path(temporary_.container()) / "remote-prompt-cache" / name;
    }

    testing_support::TemporaryContainer temporary_;
    // Members initialise in declaration order, so temporary_ exists before lookUpHere is called on
    // it; swapping the two lines would break that.
    testing_support::ScopedEnvironment dataHome_ = temporary_.lookUpHere();
};

TEST_F(RemoteCacheFiles, CatalogIsReadBackOnlyWhileValid) {
    // Before any write there is no cached catalog.
    EXPECT_EQ(readCachedCatalog(), std::nullopt);
    RemoteCatalog catalog{1, {category("a"), category("b")}};
    ASSERT_TRUE(writeCachedCatalog(catalog));
    // cacheFile("") ends in a slash, so its parent_path is the remote-prompt-cache directory
    // itself.
    EXPECT_EQ(remoteCacheDirectory(), cacheFile("").parent_path().string());
    EXPECT_EQ(readCachedCatalog(), catalog.categories);

    // A file that decodes but no longer validates is not used.
    catalog.categories[1].id = "a";
    // Written directly, bypassing writeCachedCatalog, to store a catalog that function would not
    // produce.
    ASSERT_TRUE(platform::writeFileAtomically(cacheFile("catalog.json"), encodeRemoteCatalog(catalog)));
    EXPECT_EQ(readCachedCatalog(), std::nullopt);
    // Truncated JSON that cannot be decoded also reads back as nothing.
    ASSERT_TRUE(platform::writeFileAtomically(cacheFile("catalog.json"), "{\"schemaVersion\":1,"));
    EXPECT_EQ(readCachedCatalog(), std::nullopt);
}

// A category file is found by id, but its items are returned only if the stored record equals the
// current one.
TEST_F(RemoteCacheFiles, CategoryIsUsedOnlyForTheSameRecord) {
    const auto current = category("emails");
    const std::vector<library::MarkdownItem> items = {{"welcome", "Prompt welcome", "Hello"},
                                                      {"follow-up", "F", "Again"}};
    ASSERT_TRUE(writeCachedCategory({current, items}));
    EXPECT_TRUE(std::filesystem::exists(cacheFile("category-emails.json")));
    EXPECT_EQ(readCachedCategory(current), items);

    auto newer = current;
    // A new version on one prompt is enough to make the stored items unusable.
    newer.prompts[1].version = "2";
    EXPECT_EQ(readCachedCategory(newer), std::nullopt);
    EXPECT_EQ(readCachedCategory(category("other")), std::nullopt);
}

// Files are written first; then a relative XDG_DATA_HOME and an unset HOME leave no usable
// directory, so writes fail and even those files are not read.
TEST_F(RemoteCacheFiles, WithoutContainerWritesFailAndReadsGiveNothing) {
    ASSERT_TRUE(writeCachedCatalog({1, {category("a")}}));
    ASSERT_TRUE(writeCachedCategory({category("a"), {}}));
    testing_support::ScopedEnvironment relativeDataHome("XDG_DATA_HOME", "relative");
    testing_support::ScopedEnvironment noHome("HOME", std::nullopt);
    // All calls happen while the altered environment is in effect; the checks follow.
    const auto directory = remoteCacheDirectory();
    const auto catalogWrite = writeCachedCatalog({1, {}});
    const auto categoryWrite = writeCachedCategory({category("a"), {}});
    const auto catalogRead = readCachedCatalog();
    const auto categoryRead = readCachedCategory(category("a"));

    EXPECT_EQ(directory, std::nullopt);
    ASSERT_FALSE(catalogWrite);
    // The catalog write fails with this exact error value, not just any failure.
    EXPECT_EQ(catalogWrite.error(), public_library_error::make("Shared cache directory unavailable."));
    EXPECT_FALSE(categoryWrite);
    EXPECT_EQ(catalogRead, std::nullopt);
    EXPECT_EQ(categoryRead, std::nullopt);
}

}  // namespace
