#pragma once

#include "base/error.h"

#include <simdjson.h>
#include <string>
#include <string_view>

// Strict decoding of JSON documents into records, with errors that say what was
// wrong and where: their text reaches users (for example as a browser warning).
namespace json {

inline constexpr const char* domain = "JSON";
enum Code : int { invalidSyntax = 1, wrongShape = 2 };

// Arrays and objects nested deeper than this are refused, by Wayrelay's reader as well.
inline constexpr int maximumDepth = 512;

// Parses `bytes`; they are copied first unless simdjson::SIMDJSON_PADDING spare capacity
// follows them (platform::readFile can leave it).
base::Result<simdjson::dom::element> parse(simdjson::dom::parser& parser, const std::string& bytes);

// The value of `key`; of its last occurrence when the object holds it more than once, as
// Wayrelay and JavaScript read such an object.
simdjson::simdjson_result<simdjson::dom::element> lastValue(simdjson::dom::object object, std::string_view key);

base::Error shapeError(std::string message);

std::string_view typeName(simdjson::dom::element_type type);

// "a string", "an array" … for messages.
std::string describeExpected(simdjson::dom::element_type type);

// Reads `object[key]` as `type`; `where` names the object for the message.
// A missing key or a value of another type (null included) is an error.
base::Result<simdjson::dom::element> required(simdjson::dom::object object, std::string_view key,
                                              simdjson::dom::element_type type, std::string_view where);
base::Result<std::string_view> requiredString(simdjson::dom::object object, std::string_view key,
                                              std::string_view where);

// `element` as `type`, with `what` naming it in the message.
base::Result<simdjson::dom::element> expect(simdjson::dom::element element, simdjson::dom::element_type type,
                                            std::string_view what);

}  // namespace json
