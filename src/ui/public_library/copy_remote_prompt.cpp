#include "ui/public_library/copy_remote_prompt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ui {

void copyRemotePrompt(const library::MarkdownItem& item) {
    // Only text/plain: a paste target must not read the prompt as HTML or rich text.
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(item.content.text()));
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace ui
