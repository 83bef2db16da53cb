#pragma once

namespace ui {

// Tells screen readers what our custom-painted widgets are: the logo tile is a picture and
// the editor a window of its own, not empty panels. Safe to call more than once.
void installAccessibleRoles();

}  // namespace ui
