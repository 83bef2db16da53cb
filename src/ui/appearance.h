#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <string>
#include <string_view>

// Colours, type styles and icons shared by every window.
class QWidget;

namespace ui {

inline QColor deepBlue() { return QColor::fromRgbF(0.09f, 0.17f, 0.38f); }
inline QColor accentBlue() { return QColor::fromRgbF(0.22f, 0.42f, 0.85f); }
inline QColor navy() { return QColor::fromRgbF(0.075f, 0.12f, 0.21f); }
inline QColor logoOutline() { return QColor::fromRgbF(0.2f, 0.44f, 0.78f); }

enum class TypeStyle { largeTitle, title2, headline, subheadline, body, caption };
// The application font scaled to one of the named type styles.
QFont typeFont(TypeStyle style);

// The headers' band: deepBlue → accentBlue → navy, top-leading to bottom-trailing.
void paintHeaderGradient(QWidget* widget);
// The body behind a window's content: window background → accentBlue at 10 % → window background.
void paintBodyGradient(QWidget* widget);

// The directory that holds our own icons and the logo (Contents/Resources of the bundle).
void setResourceDirectory(std::string directory);
const std::string& resourceDirectory();
QString resourcePath(std::string_view name);

}  // namespace ui
