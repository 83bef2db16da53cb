/*
 * Parses a whole JSON document with simdjson's DOM parser and keeps only its top-level string and
 * number members, in two maps looked up by key. A missing key gives none, so a member of any other
 * type reads the same as an absent one.
 */
#include "json/flat_object.h"

#include <simdjson.h>

#include <set>

namespace json {

std::optional<std::string> FlatObject::string(std::string_view key) const {
    const auto found = strings.find(key);
    if (found == strings.end()) return std::nullopt;
    return found->second;
}

std::optional<double> FlatObject::number(std::string_view key) const {
    const auto found = numbers.find(key);
    if (found == numbers.end()) return std::nullopt;
    return found->second;
}

std::optional<FlatObject> readFlatObject(const std::string& bytes) {
    // If the string's spare capacity already covers simdjson's padding, the parser reads the bytes
    // in place. Otherwise the last argument asks it to copy them.
    const bool padded = bytes.capacity() - bytes.size() >= simdjson::SIMDJSON_PADDING;
    simdjson::dom::parser parser;
    simdjson::dom::object object;
    // Any parse error, or a document whose root is not an object, gives none.
    if (parser.parse(bytes.data(), bytes.size(), !padded).get(object)) return std::nullopt;
    FlatObject flat;
    std::set<std::string_view> seen;
    for (const auto [key, value] : object) {
        // The first occurrence of a key wins, even if a later one has another type. The views in
        // `seen` point into the parser, which outlives the loop.
        if (!seen.insert(key).second) continue;
        std::string name(key);
        switch (value.type()) {
            case simdjson::dom::element_type::STRING:
                flat.strings.emplace(std::move(name), value.get_string().value_unsafe());
                break;
            case simdjson::dom::element_type::DOUBLE:
                flat.numbers.emplace(std::move(name), value.get_double().value_unsafe());
                break;
            case simdjson::dom::element_type::INT64:
                // Integers are stored as doubles, which hold them exactly only up to 2^53 in
                // magnitude.
                flat.numbers.emplace(std::move(name), static_cast<double>(value.get_int64().value_unsafe()));
                break;
            case simdjson::dom::element_type::UINT64:
                flat.numbers.emplace(std::move(name), static_cast<double>(value.get_uint64().value_unsafe()));
                break;
            default:
                break;
        }
    }
    return flat;
}

}  // namespace json
