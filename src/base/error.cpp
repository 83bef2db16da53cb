/*
 * Wraps an errno value with strerror's text as a POSIX error.
 */
#include "base/error.h"

#include <cstring>

namespace base {

Error posixError(int errnoValue) { return Error{posixDomain, errnoValue, std::strerror(errnoValue)}; }

}  // namespace base
