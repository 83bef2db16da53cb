// Stands in for Safari's extension host: the message dictionary arrives as JSON on
// standard input, the reply dictionary leaves as compact JSON on standard output.
#include "safari_extension/safari_web_extension_handler.h"

#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <mutex>

namespace {

using namespace safari_extension;

class StandardStreamsContext : public ExtensionContext {
public:
    explicit StandardStreamsContext(std::string message) {
        ExtensionItem item;
        item.userInfo.emplace();
        (*item.userInfo)[extensionMessageKey] = std::move(message);
        items_.push_back(std::move(item));
    }

    const std::vector<ExtensionItem>& inputItems() const override { return items_; }

    void completeRequestReturningItems(std::vector<ExtensionItem> items) override {
        std::lock_guard guard(lock_);
        reply_.clear();
        if (!items.empty() && items.front().userInfo) reply_ = items.front().userInfo->at(extensionMessageKey);
        completed_ = true;
        changed_.notify_all();
    }

    // Waits for the reply, which a launch completion may send from another thread.
    std::string reply() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return completed_; });
        return reply_;
    }

private:
    std::vector<ExtensionItem> items_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool completed_ = false;
    std::string reply_;
};

}  // namespace

int main() {
    std::string message(std::istreambuf_iterator<char>(std::cin), {});
    auto context = std::make_shared<StandardStreamsContext>(std::move(message));
    SafariWebExtensionHandler().beginRequestWithExtensionContext(context);
    const auto reply = context->reply();
    std::fwrite(reply.data(), 1, reply.size(), stdout);
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
