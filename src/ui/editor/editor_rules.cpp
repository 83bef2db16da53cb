#include "ui/editor/editor_rules.h"

#include "platform/text_ordering.h"

#include <QString>

#include <algorithm>

namespace ui {

namespace {

// As a file path has it: after the last dot of the last path component.
QString pathExtension(std::string_view name) {
    const auto component = name.substr(name.rfind('/') == std::string_view::npos ? 0 : name.rfind('/') + 1);
    const auto dot = component.rfind('.');
    if (dot == std::string_view::npos) return {};
    const auto extension = component.substr(dot + 1);
    return QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size())).toLower();
}

}  // namespace

std::string markdownFileName(std::string_view typedName) {
    std::string name(platform::trimWhitespaceAndNewlines(typedName));
    const auto extension = pathExtension(name);
    if (extension != u"md" && extension != u"markdown") name += ".md";
    return name;
}

bool canSaveName(std::string_view typedName) { return !platform::trimWhitespaceAndNewlines(typedName).empty(); }

QRect editorFrame(const QRect& parentFrame, const QSize& minimumFrameSize) {
    // In whole numbers: 1000 * 0.82 is a hair below 820 in floating point.
    const int width = std::max(minimumFrameSize.width(), parentFrame.width() * 82 / 100);
    const int height = std::max(minimumFrameSize.height(), parentFrame.height() * 82 / 100);
    QRect frame(0, 0, width, height);
    frame.moveCenter(parentFrame.center());
    return frame;
}

}  // namespace ui
