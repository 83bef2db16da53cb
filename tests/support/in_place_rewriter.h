#pragma once

#include <atomic>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testing_support {

// Another program that rewrites a file in place, as an editor or a sync tool may: through one
// descriptor, version after version of the same size, never truncating, until it goes.
class InPlaceRewriter {
public:
    InPlaceRewriter(const std::string& path, std::vector<std::string> versions)
        : versions_(std::move(versions)),
          fd_(::open(path.c_str(), O_WRONLY)),
          thread_([this] { run(); }) {}
    ~InPlaceRewriter() {
        done_ = true;
        thread_.join();
        ::close(fd_);
    }

private:
    void run() {
        for (size_t n = 0; !done_; ++n) {
            const auto& text = versions_[n % versions_.size()];
            for (size_t at = 0; at < text.size();) {
                const auto written = ::pwrite(fd_, text.data() + at, text.size() - at, static_cast<off_t>(at));
                if (written <= 0) return;
                at += static_cast<size_t>(written);
            }
        }
    }

    std::vector<std::string> versions_;
    int fd_;
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

}  // namespace testing_support
