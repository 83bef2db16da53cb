/*
 * Walks a simdjson On-Demand value recursively to check that it, and everything it holds, is
 * grammatical JSON the app can also decode. validValue dispatches on the value's type. It recurses
 * through validArray and validObject, which call back into it for each element or field. It counts
 * depth so that deep nesting fails instead of exhausting the stack. A number is checked twice: its
 * raw token against the JSON number grammar, then by asking simdjson to convert it. Strings pass
 * unread, relying on the whole-document escape check done beforehand.
 */
#include "native_host/json_validation.h"

#include <cstdint>

namespace native_host {

namespace {

namespace ondemand = simdjson::ondemand;

// Trims only the four JSON whitespace characters from the end. "12 \n" becomes "12", while any
// other trailing byte stays and then fails the grammar check.
std::string_view withoutTrailingSpace(std::string_view token) {
    while (!token.empty() &&
           (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    return token;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The JSON number grammar, without limits on size or precision.
bool validNumber(std::string_view token) {
    // Traces: "-0.5e+3" passes as minus, a single zero, fraction digits, then a signed exponent.
    // "01" stops after the zero with i at 1 of 2, so a leading zero before digits fails. "1."
    // fails because a fraction needs a digit.
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < token.size() && isDigit(token[i])) ++i;
        return i > start;
    };
    if (i < token.size() && token[i] == '-') ++i;
    if (i < token.size() && token[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == token.size();
}

// A number the app's decoder can hold too: an integer in 64 bits (signed when negative),
// anything else a finite double. Both readers refuse the rest, 200,000 digits or 1e400.
bool representable(ondemand::value value) {
    const auto token = value.raw_json_token();
    // A token with no '.', 'e' or 'E' is an integer, read as int64 when negative and uint64
    // otherwise. So 18446744073709551615 passes, but -9223372036854775809 does not fit and fails.
    const bool integer = token.find_first_of(".eE") == std::string_view::npos;
    if (!integer) {
        double number;
        return value.get_double().get(number) == simdjson::SUCCESS;
    }
    if (token.starts_with('-')) {
        std::int64_t number;
        return value.get_int64().get(number) == simdjson::SUCCESS;
    }
    std::uint64_t number;
    return value.get_uint64().get(number) == simdjson::SUCCESS;
}

bool validArray(ondemand::array array, int depth) {
    for (auto element : array) {
        ondemand::value value;
        // An element that fails to load, or an invalid value, ends the walk at once. Depth is
        // passed on unchanged because validValue adds the level itself.
        if (std::move(element).get(value) != simdjson::SUCCESS || !validValue(value, depth)) return false;
    }
    return true;
}

bool validObject(ondemand::object object, int depth) {
    for (auto result : object) {
        ondemand::field field;
        std::string_view key;
        // The key's text is not used. Unescaping it makes the parser read and check it before the
        // value is walked.
        if (std::move(result).get(field) != simdjson::SUCCESS || field.unescaped_key().get(key) != simdjson::SUCCESS ||
            !validValue(field.value(), depth))
            return false;
    }
    return true;
}

}  // namespace

bool validValue(ondemand::value value, int depth) {
    // Depth is counted before the type is read. A top call with depth 0 allows 512 nested levels,
    // and the 513th fails.
    if (++depth > maximumDepth) return false;
    ondemand::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
        case ondemand::json_type::array: {
            ondemand::array array;
            return value.get_array().get(array) == simdjson::SUCCESS && validArray(array, depth);
        }
        case ondemand::json_type::object: {
            ondemand::object object;
            return value.get_object().get(object) == simdjson::SUCCESS && validObject(object, depth);
        }
        case ondemand::json_type::string:
            return true;  // its escapes were checked with the document
        case ondemand::json_type::number:
            return validNumber(withoutTrailingSpace(value.raw_json_token())) && representable(value);
        case ondemand::json_type::boolean: {
            bool flag;
            return value.get_bool().get(flag) == simdjson::SUCCESS;
        }
        case ondemand::json_type::null: {
            bool isNull = false;
            // The type alone does not prove the whole token is null, so is_null must both succeed
            // and answer true.
            return value.is_null().get(isNull) == simdjson::SUCCESS && isNull;
        }
    }
    // Reached only for a type outside the listed cases.
    return false;
}

}  // namespace native_host
