#pragma once

#include <QWidget>

#include <string_view>

class QLabel;

namespace ui {

// The band at the top of the editor and the help sheet: a badge with a symbol, a title
// and a subtitle on the deep blue → accent blue → navy gradient.
class GradientHeader : public QWidget {
    Q_OBJECT

public:
    GradientHeader(std::string_view symbol, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
};

}  // namespace ui
