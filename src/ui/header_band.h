#pragma once

#include <QWidget>

namespace ui {

// The band across the top of the main window: logo and title on the brand gradient.
class HeaderBand : public QWidget {
    Q_OBJECT

public:
    explicit HeaderBand(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The "CorvantiLogo" resource on its white rounded tile.
class LogoTile : public QWidget {
    Q_OBJECT

public:
    explicit LogoTile(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
