#pragma once

#include "platform/error.h"

#include <simdjson.h>
#include <string>
#include <string_view>

// Strict decoding of JSON documents into records, with errors that say what was
// wrong and where: their text reaches users (for example as a browser warning).
namespace json {

inline constexpr const char* domain = "JSON";
enum Code : int { invalidSyntax = 1, wrongShape = 2 };

// Parses `bytes`; they are copied first unless simdjson::SIMDJSON_PADDING spare capacity
// follows them (platform::readFile can leave it).
platform::Result<simdjson::dom::element> parse(simdjson::dom::parser& parser, const std::string& bytes);

platform::Error shapeError(std::string message);

std::string_view typeName(simdjson::dom::element_type type);

// "a string", "an array" … for messages.
std::string describeExpected(simdjson::dom::element_type type);

// Reads `object[key]` as `type`; `where` names the object for the message.
// A missing key or a value of another type (null included) is an error.
platform::Result<simdjson::dom::element> required(simdjson::dom::object object, std::string_view key,
                                                  simdjson::dom::element_type type, std::string_view where);
platform::Result<std::string_view> requiredString(simdjson::dom::object object, std::string_view key,
                                                  std::string_view where);

// `element` as `type`, with `what` naming it in the message.
platform::Result<simdjson::dom::element> expect(simdjson::dom::element element, simdjson::dom::element_type type,
                                                std::string_view what);

}  // namespace json
