// Renders the file list during a drag, the editor with a misspelt word, the confirmation,
// the "Organize Folder" sheet and the help sheet into PNGs, for checking them by eye. The
// library is the one in $XDG_DATA_HOME; its first folder is shown.
#include "library/library_store.h"
#include "platform/container.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/dialogs/dialog_presenter.h"
#include "ui/editor/markdown_editor_view.h"
#include "ui/editor/markdown_editor_window_controller.h"
#include "ui/editor/markdown_text_area.h"
#include "ui/editor/spelling_highlighter.h"
#include "ui/main_window.h"
#include "ui/translations.h"

#include <QApplication>
#include <QEventLoop>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

namespace {

bool save(QWidget* widget, const QString& path) {
    QApplication::processEvents();
    if (widget != nullptr && widget->grab().save(path)) return true;
    std::fprintf(stderr, "render_file_states: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_file_states RESOURCE_DIR OUTPUT_DIR\n");
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    ui::setResourceDirectory(argv[1]);
    // In the language the environment asks for, as the app speaks it.
    ui::installTranslations(QUILLARY_TRANSLATIONS_DIR);
    const QString out = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');

    const auto container = platform::containerDirectory();
    if (!container) {
        std::fprintf(stderr, "render_file_states: no container directory\n");
        return 1;
    }
    library::LibraryStore store(*container);
    ui::LiveLibrary library(store);
    ui::ContentView contentView(library, "1.0.0");
    ui::MainWindow window(contentView);
    window.resize(1040, 700);
    QEventLoop started;
    QObject::connect(&window, &ui::MainWindow::started, &started, &QEventLoop::quit);
    window.show();
    QTimer::singleShot(10000, &started, &QEventLoop::quit);
    started.exec();
    while (!contentView.storeIdle()) QApplication::processEvents();
    if (contentView.folders().empty() || contentView.folders().front().items.size() < 3) {
        std::fprintf(stderr, "render_file_states: the first folder needs three files\n");
        return 1;
    }
    contentView.selectFolder(contentView.folders().front().id);
    const auto items = contentView.folders().front().items;
    bool written = true;

    // A drag of the first file, hovering the lower half of the third.
    contentView.beginFileDrag(items[0].id);
    contentView.setFileInsertion(ui::FileInsertion{items[2].id, ui::FileInsertion::Position::after});
    written &= save(&window, out + "file-list-drag.png");
    contentView.setFileInsertion(std::nullopt);

    contentView.requestFileDeletion(items[1].id);
    auto* presenter = window.findChild<ui::DialogPresenter*>();
    written &= save(presenter->confirmation(), out + "confirmation.png");
    contentView.cancelPendingAction();
    if (presenter->confirmation()) presenter->confirmation()->close();

    contentView.beginCategoryEdit(contentView.folders().front().id);
    written &= save(presenter->categorySheet(), out + "organize-folder.png");
    presenter->categorySheet()->reject();

    contentView.showInstructions(true);
    written &= save(presenter->helpSheet(), out + "help-sheet.png");
    presenter->helpSheet()->reject();

    contentView.editFile(items[0].id);
    // The file is read on the store's thread; the editor opens once it is.
    while (!contentView.storeIdle()) QApplication::processEvents();
    auto* editor = window.editorWindow().window();
    if (editor == nullptr) return 1;
    editor->textArea()->setPlainText(QStringLiteral(
        "# Review\n\nPlease reveiw the following diff for `std::move` misuse and unclear names.\n"
        "See https://example.com/guide for the house style.\n\n```cpp\nauto x = std::move(valu);\n```\n"));
    while (!editor->textArea()->highlighter().checkedAll()) QApplication::processEvents();
    written &= save(editor, out + "editor-spelling.png");
    return written ? 0 : 1;
}
