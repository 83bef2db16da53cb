#pragma once

#include "safari_extension/browser_protocol.h"

// The host reads the shared files as generic JSON and takes only the keys it needs:
// a folder or item without them is left out instead of making the file unreadable.
// The whole file must still be valid JSON, down to the contents it does not send.
class HostSharedFilesReader final : public BrowserProtocol::SharedFilesReader {
public:
    std::string_view containerUnavailableWarning() const override;
    std::expected<std::vector<BrowserProtocol::FolderEntry>, std::string> folderEntries(
        const std::string& foldersFile) override;
    std::expected<std::optional<std::vector<BrowserProtocol::ItemEntry>>, std::string> folderItems(
        const std::string& foldersFile, const std::optional<std::string>& folderID) override;
    std::expected<std::vector<BrowserProtocol::ItemEntry>, std::optional<std::string>> legacyItems(
        const std::string& libraryFile) override;
};
