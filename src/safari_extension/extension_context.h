#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace safari_extension {

// The part of Safari's extension machinery that the handler talks to: the request
// arrives as the items of a context, and the reply goes back through the same context.

// The key under which Safari puts the page script's message in an item's userInfo.
inline constexpr const char* extensionMessageKey = "message";

struct ExtensionItem {
    // Each value as JSON text; none when the item has no userInfo.
    std::optional<std::map<std::string, std::string>> userInfo;
};

class ExtensionContext {
public:
    virtual ~ExtensionContext() = default;
    virtual const std::vector<ExtensionItem>& inputItems() const = 0;
    // Ends the request; called once, possibly from another thread.
    virtual void completeRequestReturningItems(std::vector<ExtensionItem> items) = 0;
};

}  // namespace safari_extension
