#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <array>

namespace ui {

// Whether a text fits on one line of a font, answered as a full measurement would answer
// it, without shaping the text when the answer is clear: shaping every description of a
// long list is most of the time its rows take to lay out.
class LineFit {
public:
    explicit LineFit(const QFont& font);

    bool fitsOneLine(const QString& text, int width) const;
    const QFontMetrics& metrics() const { return metrics_; }

private:
    QFontMetrics metrics_;
    // Each Latin-1 character's advance; negative for those that need shaping.
    std::array<qreal, 256> advances_{};
};

}  // namespace ui
