#pragma once

#include <QString>
#include <QWidget>

namespace ui {

// One line of plain text that gives up its middle, not its ends, when it does not fit.
class MiddleElidedLabel : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    void setText(const QString& text);
    const QString& text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace ui
