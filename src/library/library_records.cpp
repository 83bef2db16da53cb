#include "library/library_records.h"

namespace library {

std::string_view sortOrderValue(SortOrder order) {
    switch (order) {
        case SortOrder::ascending: return "ascending";
        case SortOrder::descending: return "descending";
        case SortOrder::custom: return "custom";
    }
    return "ascending";
}

std::optional<SortOrder> sortOrderFromValue(std::string_view value) {
    if (value == "ascending") return SortOrder::ascending;
    if (value == "descending") return SortOrder::descending;
    if (value == "custom") return SortOrder::custom;
    return std::nullopt;
}

namespace LibraryError {

platform::Error containerUnavailableError() { return make(containerUnavailable, "App Group container unavailable."); }

}  // namespace LibraryError

}  // namespace library
