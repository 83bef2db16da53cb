#pragma once

#include "safari_extension/extension_context.h"

#include <memory>

namespace safari_extension {

// Answers one Safari request from the shared files, decoded with the library's own
// strict record rules, and brings the app's manager window forward on request.
class SafariWebExtensionHandler {
public:
    // "list" and "listFolder" are answered before this returns; "openManager" is
    // answered either before it returns or, when the app had to be launched, from the
    // launch completion, which keeps `context` alive until then.
    void beginRequestWithExtensionContext(std::shared_ptr<ExtensionContext> context);
};

}  // namespace safari_extension
