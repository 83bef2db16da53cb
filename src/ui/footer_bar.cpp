/*
 * Builds the strip at the bottom of the main window and its clickable promotion label. Both
 * actions end as a URL sent through the openURL signal rather than opened here. The label reports
 * hover on enter, leave and hide. It reports activation on a left release inside it or on Return,
 * Enter or Space. The bar passes hover straight to ContentView and builds both URLs from
 * ContentView's app type and version.
 */
#include "ui/footer_bar.h"

#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/web_links.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

PromotionLink::PromotionLink(QWidget* parent) : QLabel(parent) {
    // Plain text shows the promotion literally, even if a translation holds characters that look
    // like markup.
    setTextFormat(Qt::PlainText);
    setText(tr(promotionText));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMaximumWidth(300);
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets Tab and clicks reach the label, so keyPressEvent can activate it from the
    // keyboard.
    setFocusPolicy(Qt::StrongFocus);
    setForegroundRole(QPalette::Link);
    setAccessibleName(tr(promotionText));
}

// Qt sets and restores a widget's cursor itself, so the pointer cannot be left changed;
// the hover state is still reported to the window.
void PromotionLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    emit hoveredChanged(true);
}

void PromotionLink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit hoveredChanged(false);
}

void PromotionLink::hideEvent(QHideEvent* event) {
    QLabel::hideEvent(event);
    // A hidden label can no longer be under the pointer, so the hover is reported as ended here
    // too.
    emit hoveredChanged(false);
}

void PromotionLink::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the label, so pressing and then dragging off it cancels the
    // activation, as on a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit activated();
    QLabel::mouseReleaseEvent(event);
}

void PromotionLink::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit activated();
        return;
    }
    QLabel::keyPressEvent(event);
}

void PromotionLink::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    // A label draws no focus mark of its own.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
    const QFontMetrics metrics(font());
    // The frame fits the text plus 8 pixels and sits at the right, like the text. Its width is
    // capped at the widget width less 2 so the 1-pixel inset stays inside. For example, text 120
    // wide in a label 300 wide gives a frame 128 wide starting at x 171.
    const int width = std::min(metrics.horizontalAdvance(text()) + 8, this->width() - 2);
    painter.drawRoundedRect(QRectF(this->width() - width - 1, 1, width, height() - 2), 4, 4);
}

FooterBar::FooterBar(ContentView& contentView, QWidget* parent) : QWidget(parent), contentView_(contentView) {
    setFont(typeFont(TypeStyle::caption));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    auto* left = new QVBoxLayout;
    left->setSpacing(5);
    versionLabel_ = new QLabel(this);
    versionLabel_->setTextFormat(Qt::PlainText);
    versionLabel_->setText(
        tr("Developed by Corvanti LLC · Version %1").arg(QString::fromStdString(contentView_.version())));
    versionLabel_->setForegroundRole(QPalette::PlaceholderText);
    updatesButton_ = new QPushButton(tr("Check for Updates"), this);
    updatesButton_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    left->addWidget(versionLabel_);
    left->addWidget(updatesButton_, 0, Qt::AlignLeft);
    row->addLayout(left);
    row->setAlignment(left, Qt::AlignVCenter);
    row->addStretch(1);
    promotionLink_ = new PromotionLink(this);
    row->addWidget(promotionLink_, 0, Qt::AlignRight | Qt::AlignVCenter);

    connect(updatesButton_, &QPushButton::clicked, this, &FooterBar::openUpdatesPage);
    connect(promotionLink_, &PromotionLink::activated, this, [this] {
        // Unlike the updates URL, the trial URL also carries the operating system version.
        emit openURL(trialURL({contentView_.appType(), contentView_.version()}, operatingSystemVersion()));
    });
    connect(promotionLink_, &PromotionLink::hoveredChanged, &contentView_, &ContentView::setHublineLinkHovered);
}

void FooterBar::openUpdatesPage() { emit openURL(updatesURL({contentView_.appType(), contentView_.version()})); }

}  // namespace ui
