#pragma once

#include <QStyledItemDelegate>

namespace ui {

// Paints a file row: the edit button, the document icon, the name, "{n} chars", the
// trash button and, during a drag, the insertion marker.
class FileRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 38;

    enum class Part { none, edit, name, fileArea, trash };

    explicit FileRowDelegate(QObject* parent = nullptr);

    // The parts of a row's rectangle; the gaps between them belong to the file area.
    static QRect editRect(const QRect& row);
    static QRect trashRect(const QRect& row);
    static QRect nameRect(const QRect& row, const QFontMetrics& metrics, const QString& name);
    static Part partAt(const QRect& row, const QFontMetrics& metrics, const QString& name, const QPoint& point);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace ui
