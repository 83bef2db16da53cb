/*
 * Tests the startup-notification helpers: the remove message, which quotes an id only when it
 * needs it, and the cutting of a message into 20-byte pieces.
 */
#include "app/startup_notification.h"

#include <gtest/gtest.h>

#include <string>

TEST(StartupNotification, RemoveMessageQuotesOnlyWhatNeedsIt) {
    struct Case {
        const char* id;
        const char* message;
    };
    // A plain id goes unquoted; a space forces quotes; a quote or backslash inside them gets a
    // backslash.
    for (const auto& c : {
             Case{"gnome-shell-1234-host-app-0_TIME56789", "remove: ID=gnome-shell-1234-host-app-0_TIME56789"},
             Case{"with space", "remove: ID=\"with space\""},
             Case{"a\"b\\c", "remove: ID=\"a\\\"b\\\\c\""},
         })
        EXPECT_EQ(app::startupRemoveMessage(c.id), c.message) << c.id;
}

TEST(StartupNotification, PiecesCarryTheMessageAndItsNulIn20Bytes) {
    // The count is length / 20 + 1, because the closing NUL needs room: 19 gives 1 piece, 20 gives
    // 2 and 45 gives 3, with the rest filled with zero bytes.
    for (const size_t length : {0u, 19u, 20u, 21u, 45u}) {
        const std::string message(length, 'x');
        const auto pieces = app::startupMessagePieces(message);
        ASSERT_EQ(pieces.size(), length / 20 + 1) << length;
        std::string joined;
        for (const auto& piece : pieces) joined.append(piece.data(), piece.size());
        EXPECT_EQ(joined.substr(0, length), message);
        EXPECT_EQ(joined.find_first_not_of('\0', length), std::string::npos) << length;
    }
}
