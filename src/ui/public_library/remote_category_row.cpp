/*
 * A delegate that sizes and paints category rows, telling leaves from groups by whether the model
 * returns a LeafIDRole value. Leaves use the item font and padding, with a filled rounded
 * background when selected or an outline when focused. Groups use a medium-weight subheadline font
 * with smaller vertical padding and no background.
 */
#include "ui/public_library/remote_category_row.h"

#include "ui/public_library/remote_category_tree_model.h"
#include "ui/public_library/remote_library_style.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

constexpr int iconSize = 16;
constexpr int spacing = 6;
constexpr int leafHorizontalPadding = 7;
constexpr int leafVerticalPadding = 5;
constexpr int groupVerticalPadding = 2;
constexpr qreal cornerRadius = 6;

// A group's LeafIDRole is an empty QVariant, so validity tells the two kinds apart.
bool isLeaf(const QModelIndex& index) { return index.data(RemoteCategoryTreeModel::LeafIDRole).isValid(); }

QFont groupFont(const QFont& base) {
    QFont font = remote_style::subheadline(base);
    font.setWeight(QFont::Medium);
    return font;
}

}  // namespace

QSize RemoteCategoryRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool leaf = isLeaf(index);
    const QFontMetrics metrics(leaf ? option.font : groupFont(option.font));
    const int padding = leaf ? leafVerticalPadding : groupVerticalPadding;
    // The width is the horizontal padding on both sides, the icon, the gap and the title.
    const int width = 2 * leafHorizontalPadding + iconSize + spacing + metrics.horizontalAdvance(index.data().toString());
    // The height is the taller of text and icon plus vertical padding: a 16 px icon beside 14 px
    // text with leaf padding 5 gives 26.
    return {width, std::max(metrics.height(), iconSize) + 2 * padding};
}

void RemoteCategoryRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool leaf = isLeaf(index);
    // Only leaves can show selection; a group is never drawn selected.
    const bool selected = leaf && index.data(RemoteCategoryTreeModel::SelectedRole).toBool();
    const QString title = index.data().toString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    QRect content = option.rect;
    if (leaf) {
        if (selected) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(option.rect), cornerRadius, cornerRadius);
            painter->fillPath(shape, remote_style::accentBlue());
        } else if (option.state.testFlag(QStyle::State_HasFocus)) {
            QPainterPath shape;
            // The half-pixel inset keeps the one-pixel outline inside the row rectangle so its
            // edges are not clipped.
            shape.addRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
            painter->setPen(remote_style::accentBlue());
            painter->drawPath(shape);
        }
        // Leaves inset their icon and text; groups start at the left edge of the rectangle.
        content.adjust(leafHorizontalPadding, 0, -leafHorizontalPadding, 0);
    }

    const QFont font = leaf ? option.font : groupFont(option.font);
    const QColor text = selected ? QColor(Qt::white) : option.palette.color(QPalette::Text);
    // The icon is centred vertically in the row.
    const QRect icon(content.left(), content.center().y() - iconSize / 2, iconSize, iconSize);
    const QIcon symbol = remote_style::symbol(leaf ? "folder.fill" : "folder");
    (selected ? remote_style::tinted(symbol, text, iconSize) : symbol).paint(painter, icon);

    // The label starts one gap past the icon. Its width is clamped at zero for very narrow rows.
    const QRect label(icon.right() + 1 + spacing, content.top(), std::max(0, content.right() - icon.right() - spacing),
                      content.height());
    painter->setFont(font);
    painter->setPen(text);
    painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(font).elidedText(title, Qt::ElideRight, label.width()));
    painter->restore();
}

}  // namespace ui
