#pragma once

#include "ui/view_records.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QMessageBox;
class QWidget;

namespace ui {

struct ConfirmationText {
    QString title;
    QString message;
    QString destructiveButton;

    bool operator==(const ConfirmationText&) const = default;
};

// The question for what is pending; a folder removal wins over a file. None when nothing is.
std::optional<ConfirmationText> confirmationText(const std::optional<std::string>& pendingFolderRemoval,
                                                 const std::optional<PendingDeletion>& pendingDeletion);

// A window-modal question over `parent`: `onConfirm` for the destructive button,
// `onCancel` for "Cancel" and for every other way of dismissing it. Deletes itself.
QMessageBox* showConfirmationDialog(QWidget* parent, const ConfirmationText& text, std::function<void()> onConfirm,
                                    std::function<void()> onCancel);

}  // namespace ui
