#include "ui/editor/markdown_editor_window_controller.h"

#include "ui/editor/editor_rules.h"
#include "ui/editor/spell_checker.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace ui {

MarkdownEditorWindowController::MarkdownEditorWindowController(QObject* parent) : QObject(parent) {}

MarkdownEditorWindowController::~MarkdownEditorWindowController() {
    // The manager window is going away; its close action must not run on it.
    if (window_) {
        disconnect(window_, nullptr, this, nullptr);
        delete window_;
    }
}

void MarkdownEditorWindowController::show(const MarkdownEditor& editor, QWidget* parentWindow, SaveAction save,
                                          std::function<void()> onClose) {
    if (window_) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    onClose_ = std::move(onClose);

    QPointer<MarkdownEditorWindowController> self(this);
    auto saveAndClose = [self, save = std::move(save)](const std::string& name, const std::string& content) {
        auto result = save(name, content);
        if (result && self && self->window_) self->window_->closeSaved();
        return result;
    };
    auto cancel = [self] {
        if (self && self->window_) self->window_->close();
    };
    window_ =
        new MarkdownEditorView(editor, std::move(saveAndClose), std::move(cancel), SpellChecker::forUserLanguage());
    connect(window_, &MarkdownEditorView::closing, this, &MarkdownEditorWindowController::windowWillClose);
    place(parentWindow);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void MarkdownEditorWindowController::place(QWidget* parentWindow) {
    if (parentWindow == nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), window_->size());
            frame.moveCenter(screen->availableGeometry().center());
            window_->move(frame.topLeft());
        }
        return;
    }
    parentWindow = parentWindow->window();
    window_->winId();
    if (parentWindow->windowHandle() != nullptr)
        window_->windowHandle()->setTransientParent(parentWindow->windowHandle());
    // The window manager draws the same decorations around both windows.
    const QRect parentFrame = parentWindow->frameGeometry();
    const QRect parentContent = parentWindow->geometry();
    const QMargins decorations(parentContent.left() - parentFrame.left(), parentContent.top() - parentFrame.top(),
                               parentFrame.right() - parentContent.right(),
                               parentFrame.bottom() - parentContent.bottom());
    const QSize minimumFrame = editorMinimumContentSize.grownBy(decorations);
    const QRect frame = editorFrame(parentFrame, minimumFrame);
    window_->setGeometry(frame.marginsRemoved(decorations));
}

void MarkdownEditorWindowController::windowWillClose() {
    if (window_) {
        disconnect(window_, nullptr, this, nullptr);
        window_->deleteLater();
        window_ = nullptr;
    }
    auto onClose = std::exchange(onClose_, nullptr);
    if (onClose) onClose();
}

}  // namespace ui
