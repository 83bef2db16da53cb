#pragma once

#include "ui/line_fit.h"

#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <optional>

namespace ui {

// One prompt of the public library pane: its name, which opens the preview, up to two
// lines of description, and the preview and copy buttons. Texts are drawn as plain text.
class RemotePromptRow : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where a click at `position` lands in the row; for tests and the view's own clicks.
    enum class Target { none, name, preview, copy };
    static Target targetAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPoint position);

signals:
    void previewRequested(const QModelIndex& index);
    void copyRequested(const QModelIndex& index);

private:
    struct Metrics {
        Metrics(const QFont& font, const QFont& captionFont) : font(font), name(font), caption(captionFont) {}
        QFont font;
        QFontMetrics name;
        LineFit caption;
    };
    mutable std::optional<Metrics> metrics_;
};

}  // namespace ui
