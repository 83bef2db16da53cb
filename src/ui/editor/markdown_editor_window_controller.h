#pragma once

#include "ui/editor/markdown_editor_view.h"
#include "ui/view_records.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace ui {

// Owns the one editor window of a manager window: shows it, places it over its parent
// and runs the close action exactly once when it closes, however it closes.
class MarkdownEditorWindowController : public QObject {
    Q_OBJECT

public:
    using SaveAction = MarkdownEditorView::SaveAction;

    explicit MarkdownEditorWindowController(QObject* parent = nullptr);
    ~MarkdownEditorWindowController() override;

    // With a window already open, that window comes to the front and nothing else happens.
    void show(const MarkdownEditor& editor, QWidget* parentWindow, SaveAction save, std::function<void()> onClose);

    MarkdownEditorView* window() const { return window_; }

private:
    void place(QWidget* parentWindow);
    void windowWillClose();

    QPointer<MarkdownEditorView> window_;
    std::function<void()> onClose_;
};

}  // namespace ui
