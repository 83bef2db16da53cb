#pragma once

#include "ui/dialogs/category_editor_sheet.h"
#include "ui/dialogs/help_sheet.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

namespace ui {

class ContentView;

// Shows the confirmation, the "Organize Folder" sheet and the help sheet over the main
// window while the window's state asks for them, and hands their answers back to it.
class DialogPresenter : public QObject {
    Q_OBJECT

public:
    DialogPresenter(ContentView& contentView, QWidget* window);

    QMessageBox* confirmation() const { return confirmation_; }
    CategoryEditorSheet* categorySheet() const { return categorySheet_; }
    QuillaryHelpSheet* helpSheet() const { return helpSheet_; }

private:
    void present();

    ContentView& contentView_;
    QWidget* window_;
    QPointer<QMessageBox> confirmation_;
    QPointer<CategoryEditorSheet> categorySheet_;
    QPointer<QuillaryHelpSheet> helpSheet_;
};

}  // namespace ui
