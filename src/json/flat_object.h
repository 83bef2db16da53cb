#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace json {

// The string and number members of a JSON object: the form of the small files that
// programs leave each other (bundle info, old settings, the open request). Members of
// other types are left out; of a key given twice, the first counts.
struct FlatObject {
    std::map<std::string, std::string, std::less<>> strings;
    std::map<std::string, double, std::less<>> numbers;

    std::optional<std::string> string(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
};

// None unless `bytes` are a JSON object. They are copied first unless
// simdjson::SIMDJSON_PADDING spare capacity follows them (platform::readFile can leave it).
std::optional<FlatObject> readFlatObject(const std::string& bytes);

}  // namespace json
