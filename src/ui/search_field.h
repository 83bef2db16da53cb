#pragma once

class QLineEdit;

namespace ui {

// Makes `field` a "Search prompts" field with a clear button; screen readers name both.
void setUpSearchField(QLineEdit* field);

}  // namespace ui
