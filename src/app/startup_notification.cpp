/*
 * Completes a launcher's start-up feedback for the running app's window when a second start hands
 * over its activation. On Wayland the activation token is placed in the environment. On X11 a
 * freedesktop "remove" message is built, split into 20-byte pieces and sent to the root window as
 * client messages. The first piece goes under the BEGIN atom and the rest under the continuation
 * atom.
 */
#include "app/startup_notification.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstring>
#include <xcb/xcb.h>

namespace app {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // With only_if_exists set to 0 the server creates the atom if needed. A failed request gives a
    // null reply, which becomes XCB_ATOM_NONE.
    auto* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // xcb replies are malloc'ed and belong to the caller.
    std::free(reply);
    return result;
}

// Sent to the root window from a window of ours, as the protocol asks of a message's sender.
void sendStartupMessage(xcb_connection_t* connection, xcb_window_t sender, const std::string& message) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    // Nothing is sent unless both atoms exist, so a receiver never gets a message without its
    // first piece.
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) return;
    bool first = true;
    for (const auto& piece : startupMessagePieces(message)) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        // std::exchange returns true only on the first pass and clears the flag, so only piece one
        // is sent under begin.
        event.type = std::exchange(first, false) ? begin : more;
        std::memcpy(event.data.data8, piece.data(), piece.size());
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
    // Without a flush the events could sit in xcb's buffer.
    xcb_flush(connection);
}

}  // namespace

std::string startupRemoveMessage(std::string_view startupID) {
    // A value with a space, a quote or a backslash is quoted, and the last two escaped.
    const bool quoted = startupID.find_first_of(" \"\\") != std::string_view::npos;
    std::string message = "remove: ID=";
    if (quoted) message += '"';
    for (const char c : startupID) {
        if (quoted && (c == '"' || c == '\\')) message += '\\';
        message += c;
    }
    if (quoted) message += '"';
    return message;
}

std::vector<std::array<char, 20>> startupMessagePieces(std::string_view message) {
    std::vector<std::array<char, 20>> pieces;
    // For example, 25 characters give length 26 and two pieces, the second with 5 bytes and 15
    // NULs. Exactly 20 characters give a second piece of NULs only, which carries the terminator.
    // An empty message gives one all-NUL piece.
    const size_t length = message.size() + 1;  // the NUL ends the message
    for (size_t offset = 0; offset < length; offset += 20) {
        std::array<char, 20> piece{};
        // The inner min keeps the subtraction from wrapping once the offset passes the text, which
        // leaves count at 0.
        const size_t count = std::min<size_t>(20, message.size() - std::min(offset, message.size()));
        std::memcpy(piece.data(), message.data() + offset, count);
        pieces.push_back(piece);
    }
    return pieces;
}

void takeActivation(const bridge::Activation& activation, QWindow* window) {
    if (!window) return;
    if (!activation.activationToken.empty() && QGuiApplication::platformName() == QLatin1String("wayland"))
        // Qt's Wayland client activates the next window it raises with this token.
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activation.activationToken));
    if (activation.startupID.empty()) return;
    // The X11 interface is null on other platforms. winId creates the native window if it does not
    // exist yet.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        sendStartupMessage(x11->connection(), xcb_window_t(window->winId()),
                           startupRemoveMessage(activation.startupID));
}

}  // namespace app
