#pragma once

#include "library/library_store.h"
#include "support/temporary_container.h"
#include "ui/content_view.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

// Lets the store's thread run every operation sent so far and applies their results.
inline void settle(ui::ContentView& view) {
    const QDeadlineTimer deadline(30'000);
    while (!view.storeIdle() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(view.storeIdle()) << "the store's thread did not finish";
}

// A container in a temporary data home, the user's folders beside it, and a window
// state over both. The public catalog points at a closed local port.
class ContentViewTest : public ::testing::Test {
protected:
    testing_support::TemporaryContainer temporary_;
    const fs::path root_ = temporary_.root();
    testing_support::ScopedEnvironment dataHome_ = temporary_.lookUpHere();
    const std::string container_ = temporary_.container();
    library::LibraryStore store_{container_, std::nullopt};
    ui::LiveLibrary library_{store_};
    std::unique_ptr<ui::ContentView> view_ = makeView();

    void settle() { ::settle(*view_); }
    // Loads the library as the window's first step does; false when that failed.
    bool load() {
        view_->loadLibrary();
        settle();
        return !view_->error();
    }

    std::unique_ptr<ui::ContentView> makeView() {
        public_library::PublicLibraryConnection offline;
        offline.host = QStringLiteral("127.0.0.1");
        offline.port = 9;
        return std::make_unique<ui::ContentView>(library_, "1.2.3", offline);
    }

    // A folder of Markdown files under the root.
    fs::path folder(const std::string& name, const std::vector<std::string>& files = {}) {
        const auto path = root_ / "folders" / name;
        fs::create_directories(path);
        for (const auto& file : files) testing_support::writeText(path / file, "# " + file + "\n");
        return path;
    }

    // Links a folder through the store, as another program would, and returns its id.
    std::string link(const fs::path& path, library::Category category = std::nullopt) {
        auto id = store_.addFolder(path, category);
        EXPECT_TRUE(id) << id.error().message;
        return id ? *id : std::string();
    }

    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& folder : view_->folders()) names.push_back(folder.name);
        return names;
    }

    std::vector<std::string> visibleNames() const {
        std::vector<std::string> names;
        for (const auto* item : view_->visibleItems()) names.push_back(item->name);
        return names;
    }
};
