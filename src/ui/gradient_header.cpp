/*
 * Lays out a header widget with a square symbol badge, a white title and a dimmer subtitle, and
 * paints the shared header gradient behind them. The badge is a private widget that draws its
 * symbol through the icon service in white on a translucent rounded square. Only the title label
 * is kept as a member, so title() can read it back.
 */
#include "ui/gradient_header.h"

#include "ui/appearance.h"
#include "ui/icon_service.h"
#include "ui/plain_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ui {

namespace {

class Badge : public QWidget {
public:
    Badge(std::string_view symbol, QWidget* parent) : QWidget(parent), symbol_(symbol) { setFixedSize(52, 52); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(rect(), 12, 12);
        painter.fillPath(shape, QColor(255, 255, 255, 38));
        // The 26-pixel icon in the 52-pixel badge leaves a 13-pixel margin on every side, which
        // centres it.
        const QRect iconRect(13, 13, 26, 26);
        // White like the rest of the band.
        const QPixmap pixmap = symbolPixmap(symbol_, iconRect.width(), devicePixelRatioF(), Qt::white);
        painter.drawPixmap(iconRect, pixmap);
    }

private:
    std::string symbol_;
};

}  // namespace

GradientHeader::GradientHeader(std::string_view symbol, const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent),
      title_(makePlainLabel(title)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(22, 22, 22, 22);
    row->setSpacing(14);
    // The badge is parented to the header, so Qt deletes it together with the header.
    row->addWidget(new Badge(symbol, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    title_->setFont(typeFont(TypeStyle::title2));
    title_->setStyleSheet(QStringLiteral("color: white;"));
    auto* subtitleLabel = makePlainLabel(subtitle);
    subtitleLabel->setFont(typeFont(TypeStyle::subheadline));
    subtitleLabel->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 209);"));
    texts->addWidget(title_);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts);
    row->addStretch(1);
    // The fixed vertical policy keeps the band at its layout height while it stretches across the
    // width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString GradientHeader::title() const { return title_->text(); }

void GradientHeader::paintEvent(QPaintEvent*) { paintHeaderGradient(this); }

}  // namespace ui
