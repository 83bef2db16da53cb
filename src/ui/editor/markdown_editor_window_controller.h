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
    explicit MarkdownEditorWindowController(QObject* parent = nullptr);
    ~MarkdownEditorWindowController() override;

    // With a window already open, that window comes to the front and nothing else happens.
    // The window belongs to `parentWindow`: it stays above it and goes with it.
    void show(const MarkdownEditor& editor, QWidget* parentWindow, EditorActions::SaveAction save,
              EditorActions::ReloadAction reload, std::function<void()> onClose);

    MarkdownEditorView* window() const { return window_; }
    void bringForward() const;

    // Closes the window as its close button does. True when no window is open any more;
    // otherwise the window asks first, and `afterClose` runs once it has closed. A user
    // who keeps editing (or a save that fails) drops it.
    bool requestClose(std::function<void()> afterClose);

signals:
    // A requestClose left the window open.
    void closeDeclined();

private:
    void place(QWidget* parentWindow);
    void windowWillClose();

    QPointer<MarkdownEditorView> window_;
    std::function<void()> onClose_;
    std::function<void()> afterClose_;
};

}  // namespace ui
