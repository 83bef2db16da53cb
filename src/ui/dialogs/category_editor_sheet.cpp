/*
 * Builds the modal "Organize Folder" dialog: a path field seeded with the draft, an optional menu
 * of existing category paths, and Cancel and Save buttons. It keeps no result of its own. Every
 * user edit goes out through draftEdited, and the outcome goes out as saveRequested or
 * cancelRequested for the owner to apply.
 */
#include "ui/dialogs/category_editor_sheet.h"

#include "ui/appearance.h"
#include "ui/gradient_header.h"
#include "ui/plain_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

CategoryEditorSheet::CategoryEditorSheet(const QString& draft, const std::vector<std::string>& existingPaths,
                                         QWidget* parent)
    : QDialog(parent),
      pathField_(new QLineEdit),
      cancelButton_(new QPushButton(tr("Cancel"))),
      saveButton_(new QPushButton(tr("Save"))) {
    setWindowTitle(tr("Organize Folder"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(440);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(14);
    auto* title = makePlainLabel(tr("Organize Folder"));
    title->setFont(typeFont(TypeStyle::title2));
    stack->addWidget(title);
    auto* explanation = makePlainLabel(
        tr("Choose an existing category or enter a new path, such as Development / Java. Leave it blank to "
           "keep the folder at the top level."));
    explanation->setWordWrap(true);
    explanation->setForegroundRole(QPalette::PlaceholderText);
    stack->addWidget(explanation);

    pathField_->setPlaceholderText(tr("Category / Subcategory"));
    pathField_->setText(draft);
    stack->addWidget(pathField_);
    // textEdited fires only for user edits, not for setText, so the seeded draft is not echoed
    // back. This is also why the menu entries emit draftEdited themselves.
    connect(pathField_, &QLineEdit::textEdited, this, &CategoryEditorSheet::draftEdited);

    // With no existing paths, the button is never created and existingMenu_ stays null.
    if (!existingPaths.empty()) {
        existingMenu_ = new QToolButton;
        existingMenu_->setText(tr("Choose Existing Category"));
        existingMenu_->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(existingMenu_);
        for (const auto& path : existingPaths) {
            const QString text = QString::fromStdString(path);
            // Menu texts read "&" as a mnemonic; the path must show as typed.
            QString label = displayName(path);
            // Only the menu label is doubled: "R&D" becomes "R&&D" and shows with a single
            // ampersand. The captured text keeps the raw path for the field.
            menu->addAction(label.replace(u'&', QStringLiteral("&&")), this, [this, text] {
                pathField_->setText(text);
                emit draftEdited(text);
            });
        }
        existingMenu_->setMenu(menu);
        stack->addWidget(existingMenu_);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(saveButton_);
    // Save is the default button, so Enter in the path field saves. Cancel's autoDefault is off,
    // so focusing it does not take that role.
    saveButton_->setDefault(true);
    cancelButton_->setAutoDefault(false);
    stack->addLayout(buttons);

    // accept() does not emit rejected, so saving never also triggers cancelRequested.
    connect(saveButton_, &QPushButton::clicked, this, [this] {
        emit saveRequested();
        accept();
    });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::rejected, this, &CategoryEditorSheet::cancelRequested);
}

void CategoryEditorSheet::paintEvent(QPaintEvent*) { paintBodyGradient(this); }

}  // namespace ui
