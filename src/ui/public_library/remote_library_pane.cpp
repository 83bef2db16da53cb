/*
 * Builds the public library's detail pane and keeps it in step with the shared PublicLibraryState.
 * Each changed signal runs render, which redraws the breadcrumb, title, status, busy bar and hint
 * from the selected category, then calls renderItems. renderItems passes the ContentView's visible
 * items and the state's shared item list to the RemotePromptListModel. Clicks, activation and the
 * Copy shortcut turn a row into a MarkdownItem through the model, then either emit
 * previewRequested or copy it. Typing leaves the pane as searchEdited, and the window's text comes
 * back through setSearch.
 */
#include "ui/public_library/remote_library_pane.h"

#include "public_library/public_library_state.h"
#include "public_library/texts.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/eliding_label.h"
#include "ui/icon_service.h"
#include "ui/plain_text.h"
#include "ui/public_library/copy_remote_prompt.h"
#include "ui/public_library/remote_prompt_list_model.h"
#include "ui/public_library/remote_prompt_row.h"
#include "ui/search_field.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// Serves as the breadcrumb's root and as the title when no category path is shown; it is not
// passed through tr.
constexpr const char* libraryName = "Corvanti Library";

QLabel* plainLabel(QWidget* parent) { return makePlainLabel({}, parent); }

// Smaller type in the palette's placeholder colour, for lines that should recede behind the title
// and rows.
void makeSecondary(QWidget* widget, TypeStyle style) {
    widget->setFont(typeFont(style));
    widget->setForegroundRole(QPalette::PlaceholderText);
}

// A symbol-only button, so its tooltip also serves as its accessible name.
QToolButton* smallBorderedButton(std::string_view symbol, const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(symbolIcon(symbol));
    button->setIconSize({14, 14});
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    return button;
}

}  // namespace

RemoteLibraryPane::RemoteLibraryPane(ContentView& contentView, QWidget* parent)
    : QWidget(parent),
      contentView_(contentView),
      state_(contentView.remote()),
      breadcrumb_(new ElidingLabel(Qt::ElideMiddle, this)),
      title_(plainLabel(this)),
      help_(smallBorderedButton("questionmark.circle", tr("Instructions"), this)),
      refresh_(smallBorderedButton("arrow.clockwise", tr("Refresh Corvanti Library"), this)),
      search_(new QLineEdit(this)),
      status_(plainLabel(this)),
      progress_(new QProgressBar(this)),
      hint_(plainLabel(this)),
      list_(new QListView(this)),
      model_(new RemotePromptListModel(this)),
      count_(plainLabel(this)) {
    makeSecondary(breadcrumb_, TypeStyle::caption);
    title_->setFont(typeFont(TypeStyle::title2));

    auto* cloud = plainLabel(this);
    cloud->setPixmap(symbolIcon("cloud").pixmap(14, 14));
    auto* readOnly = plainLabel(this);
    readOnly->setText(tr("Official prompts · Read-only"));
    makeSecondary(readOnly, TypeStyle::subheadline);
    connect(help_, &QToolButton::clicked, this, &RemoteLibraryPane::instructionsRequested);
    // Refresh reloads the whole catalog, and render disables this button while that load runs.
    connect(refresh_, &QToolButton::clicked, this, [this] { state_.loadRemoteCatalog(); });

    setUpSearchField(search_);
    // textEdited fires only for user edits, so setSearch's setText does not come back out as
    // searchEdited.
    connect(search_, &QLineEdit::textEdited, this, &RemoteLibraryPane::searchEdited);

    status_->setWordWrap(true);
    makeSecondary(status_, TypeStyle::caption);
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setMaximumSize(80, 6);
    progress_->setAccessibleName(tr("Loading prompts"));
    hint_->setText(
        tr("Browse official prompts for Corvanti Hubline and Corvanti Apps when the public catalog is available."));
    hint_->setWordWrap(true);
    makeSecondary(hint_, TypeStyle::body);

    auto* rows = new RemotePromptRow(list_);
    list_->setModel(model_);
    list_->setItemDelegate(rows);
    list_->setFrameShape(QFrame::NoFrame);
    list_->viewport()->setAutoFillBackground(false);
    list_->setResizeMode(QListView::Adjust);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Row heights differ, so a long category is measured in batches between events: its
    // first rows are painted at once and the window answers while the rest are measured.
    list_->setLayoutMode(QListView::Batched);
    list_->setMouseTracking(true);
    list_->setAccessibleName(tr("Prompts"));
    // Shared by the delegate's name and eye clicks and by the view's activation. An invalid index
    // asks for nothing.
    auto previewRow = [this](const QModelIndex& index) {
        if (index.isValid()) emit previewRequested(model_->item(index.row()));
    };
    connect(rows, &RemotePromptRow::previewRequested, this, previewRow);
    connect(list_, &QListView::activated, this, previewRow);
    connect(rows, &RemotePromptRow::copyRequested, this,
            [this](const QModelIndex& index) { copyRemotePrompt(model_->item(index.row())); });
    // With WidgetShortcut, Copy fires only while the list itself has focus, so the search field
    // keeps its own Copy.
    auto* copyCurrent = new QShortcut(QKeySequence::Copy, list_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copyCurrent, &QShortcut::activated, this, [this] {
        if (const auto current = list_->currentIndex(); current.isValid())
            copyRemotePrompt(model_->item(current.row()));
    });

    makeSecondary(count_, TypeStyle::caption);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    header->addWidget(cloud);
    header->addWidget(readOnly);
    header->addStretch();
    header->addWidget(help_);
    header->addWidget(refresh_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(breadcrumb_);
    layout->addWidget(title_);
    layout->addLayout(header);
    layout->addWidget(search_);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addWidget(hint_);
    layout->addWidget(list_, 1);
    layout->addWidget(count_);

    connect(&state_, &public_library::PublicLibraryState::changed, this, &RemoteLibraryPane::render);
    // The first render makes the pane match the state before any changed signal arrives.
    render();
}

void RemoteLibraryPane::setSearch(const QString& search) {
    // The text is set only when it differs, so the window echoing the user's own typing does not
    // reset the field. The rows are refreshed either way.
    if (search != search_->text()) search_->setText(search);
    renderItems();
}

void RemoteLibraryPane::render() {
    const public_library::RemoteCategory* category = state_.selectedRemoteCategory();
    // Example: with category path {a, b}, the breadcrumb reads the library name / a / b, each
    // level shown through displayName, and the title shows b.
    QStringList crumbs{QString::fromLatin1(libraryName)};
    if (category)
        for (const auto& level : category->path) crumbs.append(displayName(level));
    breadcrumb_->setText(crumbs.join(QStringLiteral(" / ")));
    title_->setText(category && !category->path.empty() ? displayName(category->path.back())
                                                        : QString::fromLatin1(libraryName));

    refresh_->setEnabled(!state_.remoteCatalogLoading());
    status_->setText(
        QCoreApplication::translate(public_library::text::statusContext, state_.remoteItemsStatus().c_str()));
    status_->setVisible(!state_.remoteItemsStatus().empty());
    // The busy bar shows only when items are loading, remoteItemsCacheRead holds and no items
    // exist yet. A reload over rows already listed leaves it hidden.
    progress_->setVisible(state_.remoteItemsLoading() && state_.remoteItemsCacheRead() && state_.remoteItems().empty());
    // The hint appears only at the library root, where no category is selected.
    hint_->setVisible(category == nullptr);
    renderItems();
}

void RemoteLibraryPane::renderItems() {
    // While a linked folder is shown, the window's rows are that folder's.
    if (!state_.remoteSelected()) return;
    // The row pointers come from the window's filtered list, and the shared item list handed over
    // with them keeps those items alive in the model.
    const auto visible = contentView_.visibleItems();
    model_->setItems(state_.sharedRemoteItems(), visible);
    // %n chooses the plural form from the visible count, e.g. "1 prompt" or "12 prompts", not from
    // the category's total.
    count_->setText(tr("%n prompts", nullptr, int(visible.size())));
}

}  // namespace ui
