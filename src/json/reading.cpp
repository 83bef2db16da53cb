/*
 * Wraps simdjson parsing with a fixed nesting limit and turns its failures into base errors. It
 * then offers lookups that check a field's presence and type, phrasing any mismatch as a sentence
 * that names the object and key. parse yields the root, lastValue finds a key, expect compares
 * types, required chains lastValue and expect, and requiredString also reads the string out.
 */
#include "json/reading.h"

#include <cerrno>
#include <optional>

namespace json {

using simdjson::dom::element_type;

base::Result<simdjson::dom::element> parse(simdjson::dom::parser& parser, const std::string& bytes) {
    // simdjson reads up to SIMDJSON_PADDING bytes past the end of its input; the parsed
    // document keeps copies of its strings, so a padded copy may go right after parsing.
    const bool padded = bytes.capacity() - bytes.size() >= simdjson::SIMDJSON_PADDING;
    // Allocating only when the parser's depth limit differs lets a parser reused across documents
    // set the limit once.
    if (parser.max_depth() != static_cast<size_t>(maximumDepth)) {
        // simdjson reports a failed allocation as MEMALLOC, which maps to ENOMEM; any other
        // failure becomes EINVAL.
        if (const auto error = parser.allocate(bytes.size(), maximumDepth))
            return base::failure(base::posixError(error == simdjson::MEMALLOC ? ENOMEM : EINVAL));
    }
    simdjson::dom::element root;
    // The last argument lets simdjson copy the bytes into a padded buffer when they lack spare
    // capacity. The returned root refers into the parser, so it stays usable only until that
    // parser parses again.
    const auto error = parser.parse(bytes.data(), bytes.size(), !padded).get(root);
    if (error)
        return base::failure(
            {domain, invalidSyntax, std::string("The data is not valid JSON: ") + simdjson::error_message(error)});
    return root;
}

simdjson::simdjson_result<simdjson::dom::element> lastValue(simdjson::dom::object object, std::string_view key) {
    std::optional<simdjson::dom::element> found;
    // Every field is visited and the last match wins, so for {"a":1,"a":2} the key "a" gives 2.
    for (const auto field : object)
        if (field.key == key) found = field.value;
    if (!found) return simdjson::NO_SUCH_FIELD;
    return simdjson::dom::element(*found);
}

base::Error shapeError(std::string message) { return {domain, wrongShape, std::move(message)}; }

// All three numeric kinds map to "number", so messages never distinguish integers from doubles.
std::string_view typeName(element_type type) {
    switch (type) {
        case element_type::ARRAY:
            return "array";
        case element_type::OBJECT:
            return "object";
        case element_type::INT64:
        case element_type::UINT64:
        case element_type::DOUBLE:
            return "number";
        case element_type::STRING:
            return "string";
        case element_type::BOOL:
            return "boolean";
        case element_type::NULL_VALUE:
            return "null";
    }
    return "value";
}

std::string describeExpected(element_type type) {
    const auto name = typeName(type);
    return (name == "array" || name == "object" ? "an " : "a ") + std::string(name);
}

base::Result<simdjson::dom::element> expect(simdjson::dom::element element, element_type type, std::string_view what) {
    const auto actual = element.type();
    // Any numeric kind satisfies any numeric request: when DOUBLE is wanted, a 3 parsed as INT64
    // still matches.
    const bool numberWanted =
        type == element_type::INT64 || type == element_type::UINT64 || type == element_type::DOUBLE;
    const bool matches = numberWanted ? typeName(actual) == "number" : actual == type;
    if (!matches)
        return base::failure(shapeError(std::string(what) + " must be " + describeExpected(type) + ", not " +
                                        (actual == element_type::NULL_VALUE ? "null" : describeExpected(actual)) +
                                        "."));
    return element;
}

base::Result<simdjson::dom::element> required(simdjson::dom::object object, std::string_view key, element_type type,
                                              std::string_view where) {
    simdjson::dom::element value;
    const std::string what = std::string(where) + ": \"" + std::string(key) + "\"";
    // get returns true on error, which here means the key is missing.
    if (lastValue(object, key).get(value)) return base::failure(shapeError(what + " is missing."));
    return expect(value, type, what);
}

base::Result<std::string_view> requiredString(simdjson::dom::object object, std::string_view key,
                                              std::string_view where) {
    auto value = required(object, key, element_type::STRING, where);
    if (!value) return base::failure(value.error());
    // required has already checked that the value is a string, so value_unsafe needs no second
    // check. The view points into the parser's memory.
    return std::string_view(value->get_string().value_unsafe());
}

}  // namespace json
