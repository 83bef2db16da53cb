// The row layout's quick answer must be the one a full measurement gives, near the edge too.
#include "ui/line_fit.h"
#include "ui/appearance.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

TEST(LineFit, AnswersAsTheShapedWidthDoesAtEveryWidthAroundIt) {
    const QFont font = ui::typeFont(ui::TypeStyle::caption);
    const ui::LineFit fit(font);
    const QFontMetrics metrics(font);
    const QString texts[] = {
        QString(),
        QStringLiteral("A short description of prompt 7 that tells what it is for and when to use it."),
        // Kerning pairs and ligatures, which a sum of single advances does not see.
        QStringLiteral("AVAVAV WAVE To Ty Yo LT PA office affluent ffi fl"),
        QStringLiteral("AVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAV"),
        QStringLiteral("Café, naïve façade — «déjà vu» ½ × ÷"),
        QStringLiteral("tab\tin\tthe\tmiddle"),
        QStringLiteral("soft\u00ADhyphen\u00ADated"),
        QStringLiteral("中文描述和 English mixed"),
        QStringLiteral("وصف عربي قصير"),
        QStringLiteral("emoji \U0001F600 inside"),
    };
    for (const auto& text : texts) {
        const int advance = metrics.horizontalAdvance(text);
        for (const int width :
             {0, advance / 2, advance - 9, advance - 1, advance, advance + 1, advance + 9, advance * 2}) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(width));
            EXPECT_EQ(fit.fitsOneLine(text, width), advance <= width);
        }
    }
}
