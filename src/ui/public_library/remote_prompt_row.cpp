/*
 * An item delegate that draws each prompt row: a document symbol, the name, up to two lines of
 * description, and eye and copy symbols at the right. geometry lays these out from the option and
 * the model's DescriptionRole, and both paint and hit testing use it, so a click is judged against
 * the same rectangles that were drawn. sizeHint uses cached font metrics to choose one or two
 * description lines. A left-button release on the name or the eye emits previewRequested, and one
 * on the copy symbol emits copyRequested. Tooltip events over the two symbols name their action.
 */
#include "ui/public_library/remote_prompt_row.h"

#include "ui/appearance.h"
#include "ui/icon_service.h"
#include "ui/public_library/remote_prompt_list_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <optional>

namespace ui {

namespace {

constexpr int verticalPadding = 5;
constexpr int horizontalPadding = 6;
// The symbols are 16 pixels square, and textWidth reserves room for three of them.
constexpr int iconSize = 16;
constexpr int spacing = 8;
constexpr int descriptionSpacing = 3;

struct RowGeometry {
    QRect icon;
    QRect name;
    QRect description;
    QRect preview;
    QRect copy;
};

// The model gives an invalid QVariant when there is no description, so an empty optional here
// means no description line at all.
std::optional<QString> descriptionOf(const QModelIndex& index) {
    const auto value = index.data(RemotePromptListModel::DescriptionRole);
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

// Line breaks in a description end a line rather than print as boxes.
QString withLineSeparators(QString text) {
    // \r\n is replaced first so it becomes one separator, not two.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator).replace(u'\r', QChar::LineSeparator);
    return text;
}

bool hasLineBreaks(const QString& description) { return description.contains(u'\n') || description.contains(u'\r'); }

int descriptionLines(const QString& description, const QFontMetrics& metrics, int width) {
    // Two lines for any explicit break or for text wider than one line, and never more, since
    // drawDescription elides past the second.
    return hasLineBreaks(description) || metrics.horizontalAdvance(description) > width ? 2 : 1;
}

// The width left for the name and the description in a row of `rowWidth`.
int textWidth(int rowWidth) { return std::max(0, rowWidth - 2 * horizontalPadding - 3 * iconSize - 3 * spacing); }

// `lines` of description, none when the prompt has none.
int textHeight(const QFontMetrics& name, const QFontMetrics& caption, int lines) {
    // Example: no description gives only the name's height; two lines add 3 plus two caption line
    // spacings.
    if (lines == 0) return name.height();
    return name.height() + descriptionSpacing + lines * caption.lineSpacing();
}

RowGeometry geometry(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QRect area = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    RowGeometry row;
    // Copy sits at the right edge and the eye one icon plus spacing to its left, both centred
    // vertically.
    row.copy = QRect(area.right() - iconSize + 1, area.center().y() - iconSize / 2, iconSize, iconSize);
    row.preview = row.copy.translated(-(iconSize + spacing), 0);
    row.icon = QRect(area.left(), area.center().y() - iconSize / 2, iconSize, iconSize);

    const int textLeft = row.icon.right() + 1 + spacing;
    // Uses the same textWidth rule as sizeHint, so painting and measuring agree on where a
    // description wraps.
    const int width = textWidth(option.rect.width());
    const QFontMetrics nameMetrics(option.font);
    const QFontMetrics captionMetrics(typeFont(TypeStyle::caption));
    const auto description = descriptionOf(index);
    const int height = textHeight(nameMetrics, captionMetrics,
                                  description ? descriptionLines(*description, captionMetrics, width) : 0);
    const int descriptionHeight = height - nameMetrics.height() - descriptionSpacing;
    // The text block is centred on the row, so it stays in the middle however tall the row is.
    const int top = area.center().y() - height / 2;

    // The name's rectangle is only as wide as its text, so a click to the right of a short name
    // falls to none rather than preview.
    const int nameWidth = std::min(width, nameMetrics.horizontalAdvance(index.data().toString()));
    row.name = QRect(textLeft, top, nameWidth, nameMetrics.height());
    if (description)
        row.description = QRect(textLeft, row.name.bottom() + 1 + descriptionSpacing, width, descriptionHeight);
    return row;
}

void drawDescription(QPainter* painter, const QRect& rect, const QString& description, const QFont& font) {
    const QString text = withLineSeparators(description);
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption wrapping;
    // Breaking anywhere keeps a long unbroken word from running past the first line.
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    // Only two lines are laid out; whatever follows goes into the second line's elision.
    QTextLine first = layout.createLine();
    if (first.isValid()) first.setLineWidth(rect.width());
    QTextLine second = layout.createLine();
    if (second.isValid()) second.setLineWidth(rect.width());
    layout.endLayout();

    painter->setFont(font);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    QRect line(rect.left(), rect.top(), rect.width(), metrics.lineSpacing());
    if (!first.isValid()) return;
    // Trimmed so that a trailing space or separator left by the wrap does not shift the line.
    painter->drawText(line, flags, text.mid(first.textStart(), first.textLength()).trimmed());
    if (!second.isValid()) return;
    // Whatever does not fit in two lines ends the second one with an ellipsis.
    QString rest = text.mid(second.textStart());
    // Separators become spaces, so the second line stays a single run that can be elided.
    rest.replace(QChar::LineSeparator, u' ');
    line.translate(0, metrics.lineSpacing());
    painter->drawText(line, flags, metrics.elidedText(rest.trimmed(), Qt::ElideRight, rect.width()));
}

}  // namespace

QSize RemotePromptRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Asked for every row of a long list: only what decides the height, fonts measured once.
    if (!metrics_ || metrics_->font != option.font) metrics_.emplace(option.font, typeFont(TypeStyle::caption));
    // The rows fill the view's width, which decides where a description wraps.
    int width = option.rect.width();
    // Without an item view behind the option, the option's own rectangle sets the width.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) width = view->viewport()->width();
    const auto description = descriptionOf(index);
    int lines = 0;
    if (description)
        lines = hasLineBreaks(*description) || !metrics_->caption.fitsOneLine(*description, textWidth(width)) ? 2 : 1;
    const int height = textHeight(metrics_->name, metrics_->caption.metrics(), lines);
    // A row is never shorter than its icon. Example: a 14-pixel name with no description still
    // gives 16 + 2·5 = 26.
    return {width, std::max(height, iconSize) + 2 * verticalPadding};
}

void RemotePromptRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem row = option;
    // initStyleOption fills in text, state and palette from the model, so the panel is drawn
    // selected or hovered like other item views.
    initStyleOption(&row, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Only the panel background comes from the style; the text and symbols are drawn below.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, widget);

    const auto parts = geometry(row, index);
    const bool selected = row.state.testFlag(QStyle::State_Selected);
    const QColor text = row.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    // Symbols are rendered at the device pixel ratio so they stay sharp on high-density screens.
    const qreal scale = painter->device()->devicePixelRatioF();
    const QColor symbolColour = row.palette.color(selected ? QPalette::HighlightedText : QPalette::ButtonText);
    // The document symbol is accent blue and switches to the highlighted text colour on a selected
    // row.
    painter->drawPixmap(parts.icon, symbolPixmap("doc.text", iconSize, scale, selected ? text : accentBlue()));
    painter->drawPixmap(parts.preview, symbolPixmap("eye", iconSize, scale, symbolColour));
    painter->drawPixmap(parts.copy, symbolPixmap("doc.on.doc", iconSize, scale, symbolColour));
    painter->setPen(text);
    painter->setFont(row.font);
    painter->drawText(
        parts.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(row.font).elidedText(index.data().toString(), Qt::ElideRight, parts.name.width() + 1));
    if (const auto description = descriptionOf(index)) {
        painter->setPen(selected ? text : row.palette.color(QPalette::PlaceholderText));
        drawDescription(painter, parts.description, *description, typeFont(TypeStyle::caption));
    }
    painter->restore();
}

RemotePromptRow::Target RemotePromptRow::targetAt(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                  QPoint position) {
    const auto parts = geometry(option, index);
    // Checked in the order name, eye, copy; the icon, the description and empty space fall through
    // to none.
    if (parts.name.contains(position)) return Target::name;
    if (parts.preview.contains(position)) return Target::preview;
    if (parts.copy.contains(position)) return Target::copy;
    return Target::none;
}

bool RemotePromptRow::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            switch (targetAt(option, index, mouse->position().toPoint())) {
                case Target::name:
                case Target::preview:
                    emit previewRequested(index);
                    // Returning true consumes the release, so the base delegate does not handle it
                    // as well.
                    return true;
                case Target::copy:
                    emit copyRequested(index);
                    return true;
                case Target::none:
                    break;
            }
        }
    }
    // Other events and buttons go to the base delegate's default handling.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool RemotePromptRow::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip) {
        switch (targetAt(option, index, event->pos())) {
            case Target::preview:
                QToolTip::showText(event->globalPos(), tr("Preview prompt"), view);
                return true;
            case Target::copy:
                QToolTip::showText(event->globalPos(), tr("Copy prompt"), view);
                return true;
            default:
                // Over the name, the description or empty space, any earlier tooltip is hidden and
                // the event is still consumed, so the view shows no item tooltip.
                QToolTip::hideText();
                return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace ui
