/*
 * Builds the main window's top band: a logo tile beside a large title and a wrapping subtitle,
 * over the shared header gradient. The tile is a fixed square, sized as the logo plus padding on
 * each side and painted white with a rounded outline. The logo SVG resource is read again and
 * drawn into the tile on every paint.
 */
#include "ui/header_band.h"

#include "ui/appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int logoSize = 64;
constexpr int logoPadding = 8;
// 64 plus 8 on each side gives an 80-pixel square tile.
constexpr int tileSize = logoSize + 2 * logoPadding;
constexpr qreal tileRadius = 12;

}  // namespace

LogoTile::LogoTile(QWidget* parent) : QWidget(parent) {
    setFixedSize(tileSize, tileSize);
    setAccessibleName(tr("Corvanti logo"));
}

QSize LogoTile::sizeHint() const { return {tileSize, tileSize}; }

void LogoTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 keeps the 2-pixel outline, which is centred on the path, from being clipped
    // at the widget edge.
    const QRectF tile = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(tile, tileRadius, tileRadius);
    painter.fillPath(shape, Qt::white);
    // The SVG is drawn at the device's pixel ratio by the renderer, so it stays sharp on HiDPI screens.
    QSvgRenderer logo(resourcePath("CorvantiLogo.svg"));
    // A missing or unreadable SVG leaves the white tile and its outline with no logo.
    if (logo.isValid()) logo.render(&painter, QRectF(logoPadding, logoPadding, logoSize, logoSize));
    painter.setPen(QPen(logoOutline(), 2));
    painter.drawPath(shape);
}

HeaderBand::HeaderBand(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(22, 22, 22, 22);
    row->setSpacing(16);
    row->addWidget(new LogoTile(this), 0, Qt::AlignVCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("Corvanti AI Quillary"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(typeFont(TypeStyle::largeTitle));
    title->setStyleSheet(QStringLiteral("color: white;"));
    auto* subtitle = new QLabel(
        tr("Organize your prompts and explore the Corvanti Library. Available in Chrome, Chromium and Firefox."), this);
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 82%);"));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    // A stretch of 1 gives the text column the rest of the row's width, which the subtitle can
    // wrap across.
    row->addLayout(titles, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HeaderBand::paintEvent(QPaintEvent*) { paintHeaderGradient(this); }

}  // namespace ui
