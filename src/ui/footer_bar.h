#pragma once

#include <QLabel>
#include <QUrl>
#include <QWidget>

class QPushButton;

namespace ui {

class ContentView;

inline constexpr const char* promotionText = QT_TRANSLATE_NOOP("ui::PromotionLink",
                                                               "Corvanti Hubline — your team’s shared prompt hub\n"
                                                               "From $6 per user per month, billed annually\n"
                                                               "Free 14-day trial, no credit card required");

// A text that opens a web page when clicked and shows the pointing hand while hovered.
class PromotionLink : public QLabel {
    Q_OBJECT

public:
    explicit PromotionLink(QWidget* parent = nullptr);

signals:
    void activated();
    void hoveredChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The row under the split view: maker and version, "Check for Updates", and the
// promotion of the maker's other product.
class FooterBar : public QWidget {
    Q_OBJECT

public:
    FooterBar(ContentView& contentView, QWidget* parent = nullptr);

    QLabel* versionLabel() const { return versionLabel_; }
    QPushButton* updatesButton() const { return updatesButton_; }
    PromotionLink* promotionLink() const { return promotionLink_; }

    // "Check for Updates": the update page in the default browser; the outcome is not reported.
    void openUpdatesPage();

signals:
    // A link to open in the default browser.
    void openURL(const QUrl& url);

private:
    ContentView& contentView_;
    QLabel* versionLabel_;
    QPushButton* updatesButton_;
    PromotionLink* promotionLink_;
};

}  // namespace ui
