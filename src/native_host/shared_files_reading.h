#pragma once

#include "bridge/browser_protocol.h"

namespace native_host {

// The host reads the shared files as generic JSON and takes only the keys it needs:
// a folder or item without them is left out instead of making the file unreadable.
// The whole file must still be valid JSON, down to the contents it does not send.
class HostSharedFilesReader final : public bridge::SharedFilesReader {
public:
    std::string_view containerUnavailableWarning() const override;
    std::expected<std::vector<bridge::FolderEntry>, std::string> folderEntries(const std::string& foldersFile) override;
    std::expected<std::optional<std::vector<bridge::ItemEntry>>, std::string> folderItems(
        const std::string& foldersFile, const std::optional<std::string>& folderID) override;
    std::expected<std::vector<bridge::ItemEntry>, std::optional<std::string>> legacyItems(
        const std::string& libraryFile) override;
};

}  // namespace native_host
