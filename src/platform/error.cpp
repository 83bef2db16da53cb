/*
 * Builds POSIX-domain errors from errno values with strerror's text.
 */
#include "platform/error.h"

#include <cstring>

namespace platform {

Error posixError(int errnoValue) { return Error{posixDomain, errnoValue, std::strerror(errnoValue)}; }

}  // namespace platform
