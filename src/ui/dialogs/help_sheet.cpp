/*
 * Builds the fixed-size help dialog: a gradient header over either a single step list or a tab
 * widget with one step list per HelpTab, plus a Close button. stepList turns a list of strings
 * into a captioned scroll area of StepRow widgets. Each row pairs a drawn StepNumber badge with
 * wrapped text. The dialog reports its closing only through the optional onClose callback, which
 * runs on finished whether the sheet was closed by the button or by Escape.
 */
#include "ui/dialogs/help_sheet.h"

#include "ui/appearance.h"
#include "ui/gradient_header.h"
#include "ui/plain_text.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

class StepNumber : public QWidget {
public:
    // A fixed 23×23 square. paintEvent fills a rounded accent shape and centres the number in bold
    // white 13-pixel text.
    StepNumber(int number, QWidget* parent) : QWidget(parent), number_(number) { setFixedSize(23, 23); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(rect(), 7, 7);
        painter.fillPath(shape, accentBlue());
        QFont bold = font();
        bold.setPixelSize(13);
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
    }

private:
    int number_;
};

class StepRow : public QWidget {
public:
    // selectable lets the reader select and copy the step text with mouse or keyboard. Otherwise
    // the label ignores all text interaction.
    StepRow(int number, const QString& text, bool selectable, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("helpStep"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 5, 10, 5);
        row->setSpacing(9);
        // Top alignment keeps the badge level with the first line when the text wraps onto several
        // lines.
        row->addWidget(new StepNumber(number, this), 0, Qt::AlignTop);
        auto* label = makePlainLabel(text, this);
        QFont stepFont = label->font();
        stepFont.setPixelSize(15);
        label->setFont(stepFont);
        label->setWordWrap(true);
        label->setContentsMargins(0, 2, 0, 0);
        label->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                  : Qt::NoTextInteraction);
        row->addWidget(label, 1);
    }

protected:
    // Fills a rounded rectangle with the palette's Base colour, so each step stands out as a card
    // inside the list.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(rect(), 8, 8);
        painter.fillPath(shape, palette().color(QPalette::Base));
    }
};

QWidget* stepList(const QStringList& steps, bool selectable) {
    auto* list = new QWidget;
    auto* stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(7);
    // A free function has no tr, so the heading is translated explicitly in the sheet's own
    // context.
    auto* heading = makePlainLabel(QCoreApplication::translate("ui::QuillaryHelpSheet", "STEP-BY-STEP GUIDE"));
    QFont caption = typeFont(TypeStyle::caption);
    caption.setBold(true);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    heading->setFont(caption);
    heading->setForegroundRole(QPalette::PlaceholderText);
    stack->addWidget(heading);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("helpSteps"));
    // A resizable widget makes the rows follow the viewport width, so labels wrap. The horizontal
    // bar is off and the vertical one always on, which keeps the width the same whether or not the
    // list overflows.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("#helpSteps { border: 1px solid rgba(56, 107, 217, 46); border-radius: 12px; }"));
    auto* rows = new QWidget;
    auto* rowStack = new QVBoxLayout(rows);
    rowStack->setContentsMargins(1, 1, 1, 1);
    rowStack->setSpacing(3);
    // Numbers start at 1, so a three-string list gets badges 1, 2 and 3. The trailing stretch
    // keeps short lists packed at the top.
    for (int i = 0; i < steps.size(); ++i) rowStack->addWidget(new StepRow(i + 1, steps[i], selectable, rows));
    rowStack->addStretch(1);
    scroll->setWidget(rows);
    stack->addWidget(scroll, 1);
    return list;
}

}  // namespace

QuillaryHelpSheet::QuillaryHelpSheet(const QString& title, const QString& subtitle, std::string symbol,
                                     const QStringList& steps, bool showsBrowserSetupTabs,
                                     std::function<void()> onClose, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(660, 470);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(new GradientHeader(symbol, title, subtitle));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(13, 13, 13, 13);
    body->setSpacing(7);
    if (showsBrowserSetupTabs) {
        tabs_ = new QTabWidget;
        // Tabs are added in enum order, so each tab's index equals its HelpTab value, which
        // selectedTab relies on.
        for (auto tab : {HelpTab::instructions, HelpTab::safari, HelpTab::chrome, HelpTab::firefox}) {
            auto* page = new QWidget;
            auto* pageLayout = new QVBoxLayout(page);
            pageLayout->setContentsMargins(8, 8, 8, 8);
            const bool setupTab = tab != HelpTab::instructions;
            // The instructions tab shows the caller's steps without selection. The setup tabs take
            // their lists from helpGuide and make their text selectable.
            pageLayout->addWidget(stepList(tab == HelpTab::instructions ? steps : helpGuide(tab), setupTab));
            tabs_->addTab(page, helpTabLabel(tab));
        }
        body->addWidget(tabs_, 1);
    } else {
        body->addWidget(stepList(steps, false), 1);
    }

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    auto* close = new QPushButton(tr("Close"));
    close->setDefault(true);
    close->setStyleSheet(
        QStringLiteral("QPushButton { background: rgb(56, 107, 217); color: white; border-radius: 6px; "
                       "padding: 5px 14px; }"));
    closeRow->addWidget(close);
    body->addLayout(closeRow);
    root->addLayout(body, 1);

    // Escape rejects the dialog, as "Close" does.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // finished fires for accept and reject alike, so onClose runs for every way the sheet closes.
    // An empty function is skipped.
    connect(this, &QDialog::finished, this, [onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
}

QuillaryHelpSheet* QuillaryHelpSheet::makeInstructions(std::function<void()> onClose, QWidget* parent) {
    // Always built with the setup tabs, using the instructions guide as the first tab's steps.
    return new QuillaryHelpSheet(tr("Quillary Instructions"), tr("Create, manage, and insert your Markdown context"),
                                 "book.closed", helpGuide(HelpTab::instructions), true, std::move(onClose), parent);
}

HelpTab QuillaryHelpSheet::selectedTab() const {
    // Without tabs there is only the single instructions list, so instructions is reported.
    return tabs_ ? static_cast<HelpTab>(tabs_->currentIndex()) : HelpTab::instructions;
}

void QuillaryHelpSheet::paintEvent(QPaintEvent*) { paintBodyGradient(this); }

}  // namespace ui
