#pragma once

#include <expected>
#include <string>

namespace base {

// The one error value of the product: what the user sees is always `message`.
struct Error {
    std::string domain;
    int code = 0;
    std::string message;

    bool operator==(const Error&) const = default;
};

inline constexpr const char* posixDomain = "POSIX";

template <typename T>
using Result = std::expected<T, Error>;

// Domain posixDomain, the errno value and strerror's text.
Error posixError(int errnoValue);

inline std::unexpected<Error> failure(Error error) { return std::unexpected(std::move(error)); }

}  // namespace base
