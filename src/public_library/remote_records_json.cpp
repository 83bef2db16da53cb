/*
 * Converts the catalog document and the category cache files to and from JSON: simdjson's DOM for
 * reading, JsonWriter for writing. Each decoder parses the root object, then reads every field
 * through small helpers that return a Result. The first error stops the whole document and names
 * its place with 1-based positions, such as "Category 2, prompt 3". Catalog and cache share
 * writeCategory and decodeCategory, so a cache file's category has the same shape as a catalog
 * entry. Absent optional fields are left out when writing and read back as absent, so encoding and
 * then decoding gives equal records.
 */
#include "public_library/remote_records_json.h"

#include "json/reading.h"
#include "json/writer.h"
#include "library/records_json.h"

#include <cmath>
#include <limits>

namespace public_library {

using base::failure;
using base::Result;
using simdjson::dom::element_type;

namespace {

// simdjson DOM values point into the parser's memory, so the caller owns the parser and keeps it
// alive while the returned object is in use. value_unsafe is only reached after expect has checked
// the type.
Result<simdjson::dom::object> parseObject(simdjson::dom::parser& parser, const std::string& json,
                                          std::string_view what) {
    auto root = json::parse(parser, json);
    if (!root) return failure(root.error());
    auto object = json::expect(*root, element_type::OBJECT, what);
    if (!object) return failure(object.error());
    return object->get_object().value_unsafe();
}

Result<simdjson::dom::object> requiredObject(simdjson::dom::object object, std::string_view key,
                                             std::string_view where) {
    auto value = json::required(object, key, element_type::OBJECT, where);
    if (!value) return failure(value.error());
    return value->get_object().value_unsafe();
}

Result<simdjson::dom::array> requiredArray(simdjson::dom::object object, std::string_view key, std::string_view where) {
    auto value = json::required(object, key, element_type::ARRAY, where);
    if (!value) return failure(value.error());
    return value->get_array().value_unsafe();
}

// A missing key and null both mean absent.
Result<std::optional<std::string>> optionalString(simdjson::dom::object object, std::string_view key,
                                                  std::string_view where) {
    simdjson::dom::element value;
    // A lookup error of any kind is treated like a missing key. A present value that is neither
    // null nor a string fails, and the message names the key.
    if (object.at_key(key).get(value) != simdjson::SUCCESS || value.is_null()) return std::optional<std::string>();
    auto text = json::expect(value, element_type::STRING, std::string(where) + ": \"" + std::string(key) + "\"");
    if (!text) return failure(text.error());
    return std::optional<std::string>(text->get_string().value_unsafe());
}

// A whole number; an integral floating-point value such as 1.0 counts as one.
Result<std::int64_t> requiredInteger(simdjson::dom::object object, std::string_view key, std::string_view where) {
    // First takes an exact int64. Otherwise it takes a double with no fractional part whose
    // magnitude is below 2^63, so the cast stays in range. For example, 3.0 gives 3, while 2.5 and
    // 1e19 fail with the shape error.
    auto value = json::required(object, key, element_type::INT64, where);
    if (!value) return failure(value.error());
    if (std::int64_t integer; value->get_int64().get(integer) == simdjson::SUCCESS) return integer;
    if (double real;
        value->get_double().get(real) == simdjson::SUCCESS && std::trunc(real) == real && std::fabs(real) < 0x1p63)
        return static_cast<std::int64_t>(real);
    return failure(json::shapeError(std::string(where) + ": \"" + std::string(key) + "\" must be a whole number."));
}

Result<RemotePrompt> decodePrompt(simdjson::dom::element element, const std::string& where) {
    auto checked = json::expect(element, element_type::OBJECT, where);
    if (!checked) return failure(checked.error());
    const auto object = checked->get_object().value_unsafe();
    RemotePrompt prompt;
    // Each pair points at the field to fill, so one loop checks and copies all three required
    // strings. The first missing or non-string key fails the prompt.
    for (auto [key, field] : {std::pair{"id", &prompt.id}, {"name", &prompt.name}, {"path", &prompt.path}}) {
        auto text = json::requiredString(object, key, where);
        if (!text) return failure(text.error());
        field->assign(*text);
    }
    for (auto [key, field] : {std::pair{"description", &prompt.description}, {"version", &prompt.version}}) {
        auto text = optionalString(object, key, where);
        if (!text) return failure(text.error());
        *field = std::move(*text);
    }
    return prompt;
}

Result<RemoteCategory> decodeCategory(simdjson::dom::object object, const std::string& where) {
    RemoteCategory category;
    auto id = json::requiredString(object, "id", where);
    if (!id) return failure(id.error());
    category.id = *id;

    auto path = requiredArray(object, "path", where);
    if (!path) return failure(path.error());
    // size()+1 is the 1-based index of the current element, because every accepted element is
    // appended before the next one is checked. An empty "path" or "prompts" array is accepted
    // here.
    for (auto element : *path) {
        auto text = json::expect(element, element_type::STRING,
                                 where + ": \"path\" element " + std::to_string(category.path.size() + 1));
        if (!text) return failure(text.error());
        category.path.emplace_back(text->get_string().value_unsafe());
    }

    auto prompts = requiredArray(object, "prompts", where);
    if (!prompts) return failure(prompts.error());
    for (auto element : *prompts) {
        auto prompt = decodePrompt(element, where + ", prompt " + std::to_string(category.prompts.size() + 1));
        if (!prompt) return failure(prompt.error());
        category.prompts.push_back(std::move(*prompt));
    }
    return category;
}

// Keys are written in the order id, path, prompts. Description and version are written only when
// present, which optionalString reads back as absent.
void writeCategory(json::JsonWriter& writer, const RemoteCategory& category) {
    writer.beginObject().key("id").string(category.id).key("path").beginArray();
    for (const auto& element : category.path) writer.string(element);
    writer.endArray().key("prompts").beginArray();
    for (const auto& prompt : category.prompts) {
        writer.beginObject()
            .key("id")
            .string(prompt.id)
            .key("name")
            .string(prompt.name)
            .key("path")
            .string(prompt.path);
        if (prompt.description) writer.key("description").string(*prompt.description);
        if (prompt.version) writer.key("version").string(*prompt.version);
        writer.endObject();
    }
    writer.endArray().endObject();
}

}  // namespace

std::string encodeRemoteCatalog(const RemoteCatalog& catalog) {
    std::string out;
    json::JsonWriter writer(out);
    writer.beginObject().key("schemaVersion").number(catalog.schemaVersion).key("categories").beginArray();
    for (const auto& category : catalog.categories) writeCategory(writer, category);
    writer.endArray().endObject();
    return out;
}

// The parser is local. Every decoded string is copied into a std::string before it returns, so the
// result does not depend on the parser. Each category element is checked to be an object here,
// because decodeCategory takes an object.
Result<RemoteCatalog> decodeRemoteCatalog(const std::string& json) {
    simdjson::dom::parser parser;
    auto root = parseObject(parser, json, "The prompt catalog");
    if (!root) return failure(root.error());
    RemoteCatalog catalog;
    auto schemaVersion = requiredInteger(*root, "schemaVersion", "The prompt catalog");
    if (!schemaVersion) return failure(schemaVersion.error());
    catalog.schemaVersion = *schemaVersion;
    auto categories = requiredArray(*root, "categories", "The prompt catalog");
    if (!categories) return failure(categories.error());
    for (auto element : *categories) {
        const auto where = "Category " + std::to_string(catalog.categories.size() + 1);
        auto object = json::expect(element, element_type::OBJECT, where);
        if (!object) return failure(object.error());
        auto category = decodeCategory(object->get_object().value_unsafe(), where);
        if (!category) return failure(category.error());
        catalog.categories.push_back(std::move(*category));
    }
    return catalog;
}

std::string encodeRemoteCache(const RemoteCache& cache) {
    std::string out;
    json::JsonWriter writer(out);
    writer.beginObject().key("category");
    writeCategory(writer, cache.category);
    writer.key("items").beginArray();
    std::string textBuffer;
    // One textBuffer is shared by every writeItem call in this document.
    for (const auto& item : cache.items) writeItem(writer, item, textBuffer);
    writer.endArray().endObject();
    return out;
}

// The category is decoded the same way as a catalog entry, but errors are labelled "The cached
// category". The items go to library::decodeItemArray, with "The category cache, " as the prefix
// of its messages.
Result<RemoteCache> decodeRemoteCache(const std::string& json) {
    simdjson::dom::parser parser;
    auto root = parseObject(parser, json, "The category cache");
    if (!root) return failure(root.error());
    RemoteCache cache;
    auto category = requiredObject(*root, "category", "The category cache");
    if (!category) return failure(category.error());
    auto decodedCategory = decodeCategory(*category, "The cached category");
    if (!decodedCategory) return failure(decodedCategory.error());
    cache.category = std::move(*decodedCategory);
    auto items = requiredArray(*root, "items", "The category cache");
    if (!items) return failure(items.error());
    auto decodedItems = library::decodeItemArray(*items, "The category cache, ");
    if (!decodedItems) return failure(decodedItems.error());
    cache.items = std::move(*decodedItems);
    return cache;
}

}  // namespace public_library
