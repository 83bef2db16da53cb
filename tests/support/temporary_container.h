#pragma once

#include "support/test_environment.h"

#include <filesystem>
#include <string>

namespace testing_support {

// A temporary directory whose data home holds the shared container, made for its owner only as
// the programs make it; removed with everything in it. The programs look the container up through
// XDG_DATA_HOME: `lookUpHere` sets it for this process, `environmentEntry` for a child's.
class TemporaryContainer {
public:
    TemporaryContainer() {
        std::filesystem::create_directories(container_);
        std::filesystem::permissions(container_, std::filesystem::perms::owner_all);
    }

    const std::string& root() const { return root_.path(); }
    std::string operator/(const std::string& name) const { return root_ / name; }
    const std::string& dataHome() const { return dataHome_; }
    const std::string& container() const { return container_; }

    ScopedEnvironment lookUpHere() const { return {"XDG_DATA_HOME", dataHome_}; }
    std::string environmentEntry() const { return "XDG_DATA_HOME=" + dataHome_; }

private:
    TempDir root_;
    std::string dataHome_ = root_ / "data";
    std::string container_ = dataHome_ + "/group.com.corvanti.quillary";
};

}  // namespace testing_support
