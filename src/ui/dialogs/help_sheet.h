#pragma once

#include "ui/dialogs/help_guides.h"

#include <QDialog>

#include <functional>
#include <string>

class QTabWidget;

namespace ui {

// The help sheet: a header and the step-by-step guides, in tabs when the browser set-up
// guides are shown beside the instructions. "Close" and Escape run `onClose`.
class QuillaryHelpSheet : public QDialog {
    Q_OBJECT

public:
    QuillaryHelpSheet(const QString& title, const QString& subtitle, std::string symbol, const QStringList& steps,
                      bool showsBrowserSetupTabs, std::function<void()> onClose, QWidget* parent = nullptr);

    // The sheet the main window shows.
    static QuillaryHelpSheet* makeInstructions(std::function<void()> onClose, QWidget* parent);

    // None without the browser set-up tabs.
    QTabWidget* tabs() const { return tabs_; }
    HelpTab selectedTab() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTabWidget* tabs_ = nullptr;
};

}  // namespace ui
