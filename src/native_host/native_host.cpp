/*
 * Turns one decoded browser request into one reply, and runs the loop that reads requests and
 * writes replies over two file descriptors. The list and list-folder actions are answered even
 * without the shared container. Opening the manager needs the container, and any other action is
 * refused.
 */
#include "native_host/native_host.h"

#include "bridge/texts.h"
#include "native_host/native_messaging.h"
#include "native_host/open_manager.h"
#include "native_host/shared_files_reading.h"
#include "platform/container.h"

namespace native_host {

using namespace bridge;

Reply handleNativeRequest(const std::string& action, const std::optional<std::string>& folderID,
                          std::chrono::milliseconds launchTimeLimit) {
    const bool isList = action == listAction;
    const auto container = platform::containerDirectory();
    // Only the two listing actions go on without a container; they get the possibly empty lookup
    // passed to answerListRequest.
    if (!container && !isList && action != listFolderAction) return CommandResult::failure(text::hostContainerUnavailable);

    if (isList || action == listFolderAction) {
        HostSharedFilesReader reader;
        return answerListRequest(isList ? ListAction::list : ListAction::listFolder, folderID, container, reader);
    }
    if (action == openManagerAction) {
        const auto opened = openManagerFromHost(*container, launchTimeLimit);
        return opened ? CommandResult::success() : CommandResult::failure(opened.error());
    }
    return CommandResult::failure(text::unsupportedNativeAction);
}

void runNativeHost(int input, int output, std::chrono::milliseconds launchTimeLimit) {
    while (auto body = readNativeMessage(input)) {
        const auto request = decodeRequest(*body);
        const Reply reply = request ? handleNativeRequest(request->action, request->folderID, launchTimeLimit)
                                    : CommandResult::failure(text::invalidNativeMessage);
        // A request that does not decode still gets a failure reply and the loop goes on. Only a
        // failed write or the end of readable frames ends it.
        if (!writeNativeMessage(output, reply)) return;
    }
}

}  // namespace native_host
