/*
 * Keeps at most one editor view per controller in window_. show() creates it with a cancel action
 * that closes it, supplies a spell checker once one has loaded, places it over the parent window
 * and brings it forward. Each close goes through the view's closeEvent; its closing signal reaches
 * windowWillClose, which disconnects, deletes the view later and runs onClose_ and then
 * afterClose_, each taken out with std::exchange so each runs at most once. requestClose keeps
 * afterClose only when the close was held back; a later stayedOpen drops it and emits
 * closeDeclined.
 */
#include "ui/editor/markdown_editor_window_controller.h"

#include "ui/editor/editor_rules.h"
#include "ui/editor/markdown_text_area.h"
#include "ui/editor/spell_checker.h"
#include "ui/editor/spelling_highlighter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace ui {

MarkdownEditorWindowController::MarkdownEditorWindowController(QObject* parent) : QObject(parent) {}

MarkdownEditorWindowController::~MarkdownEditorWindowController() {
    // The manager window is going away; its close action must not run on it.
    if (window_) {
        // Disconnected first, so a closing signal sent while the view is deleted does not reach
        // windowWillClose or run onClose_.
        disconnect(window_, nullptr, this, nullptr);
        delete window_;
    }
}

void MarkdownEditorWindowController::show(const MarkdownEditor& editor, QWidget* parentWindow,
                                          EditorActions::SaveAction save, EditorActions::ReloadAction reload,
                                          std::function<void()> onClose) {
    if (window_) {
        bringForward();
        return;
    }
    onClose_ = std::move(onClose);
    QPointer<MarkdownEditorWindowController> self(this);
    // Captures a QPointer to the controller, so a cancel after the controller is gone does
    // nothing.
    auto cancel = [self] {
        if (self && self->window_) self->window_->close();
    };
    // A child window of the manager window: the desktop keeps it above the window it blocks.
    window_ = new MarkdownEditorView(editor, {std::move(save), std::move(reload), std::move(cancel)}, nullptr,
                                     parentWindow ? parentWindow->window() : nullptr);
    // Underlines follow once the dictionary has loaded; the window opens without waiting for it.
    SpellChecker::forUserLanguage(window_, [window = window_](std::shared_ptr<SpellChecker> checker) {
        // Spelling stays off until this callback hands the highlighter a checker.
        window->textArea()->highlighter().setChecker(std::move(checker));
    });
    connect(window_, &MarkdownEditorView::closing, this, &MarkdownEditorWindowController::windowWillClose);
    connect(window_, &MarkdownEditorView::stayedOpen, this, [this] {
        // closeDeclined is emitted only when a requestClose is pending; the exchange clears it, so
        // a second stayedOpen emits nothing.
        if (std::exchange(afterClose_, nullptr)) emit closeDeclined();
    });
    place(parentWindow);
    window_->show();
    bringForward();
}

void MarkdownEditorWindowController::bringForward() const {
    if (!window_) return;
    window_->raise();
    window_->activateWindow();
}

bool MarkdownEditorWindowController::requestClose(std::function<void()> afterClose) {
    if (!window_) return true;
    // Cleared before closing: a close that finishes or is refused synchronously then neither runs
    // nor reports a callback the caller never handed over.
    afterClose_ = nullptr;
    window_->close();
    // windowWillClose has already nulled window_ when the close went through at once.
    if (!window_) return true;
    afterClose_ = std::move(afterClose);
    bringForward();
    return false;
}

void MarkdownEditorWindowController::place(QWidget* parentWindow) {
    // Without a parent the window keeps its size and is centred on the primary screen's available
    // area.
    if (parentWindow == nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), window_->size());
            frame.moveCenter(screen->availableGeometry().center());
            window_->move(frame.topLeft());
        }
        return;
    }
    parentWindow = parentWindow->window();
    // The window manager draws the same decorations around both windows.
    const QRect parentFrame = parentWindow->frameGeometry();
    const QRect parentContent = parentWindow->geometry();
    // Frame 1200x900 with content inset 28 px at the top only gives decorations (0, 28, 0, 0), a
    // minimum frame of 600x468 and an editor frame of 984x738, so the content is 984x710.
    const QMargins decorations(parentContent.left() - parentFrame.left(), parentContent.top() - parentFrame.top(),
                               parentFrame.right() - parentContent.right(),
                               parentFrame.bottom() - parentContent.bottom());
    const QSize minimumFrame = editorMinimumContentSize.grownBy(decorations);
    const QRect frame = editorFrame(parentFrame, minimumFrame);
    // setGeometry places the content area, so the decorations are taken off the frame.
    window_->setGeometry(frame.marginsRemoved(decorations));
}

void MarkdownEditorWindowController::windowWillClose() {
    if (window_) {
        // No further signals from the view reach the controller once it has closed.
        disconnect(window_, nullptr, this, nullptr);
        window_->deleteLater();
        window_ = nullptr;
    }
    // onClose_ runs before a pending afterClose.
    auto onClose = std::exchange(onClose_, nullptr);
    if (onClose) onClose();
    if (auto afterClose = std::exchange(afterClose_, nullptr)) afterClose();
}

}  // namespace ui
