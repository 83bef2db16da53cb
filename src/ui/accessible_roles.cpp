/*
 * Gives screen readers roles for two custom widget classes by registering one accessibility
 * factory. The factory returns null for any other class or non-widget object, which leaves those
 * objects to Qt's default interfaces.
 */
#include "ui/accessible_roles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace ui {

namespace {

QAccessibleInterface* accessibleWithRole(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("ui::LogoTile")) return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == QLatin1String("ui::MarkdownEditorView") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

void installAccessibleRoles() {
    // The function-local static runs installFactory on the first call only, so later calls do not
    // register the factory again.
    static const bool installed = (QAccessible::installFactory(accessibleWithRole), true);
    Q_UNUSED(installed);
}

}  // namespace ui
