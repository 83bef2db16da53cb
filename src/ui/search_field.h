#pragma once

class QLineEdit;

namespace ui {

// Makes `field` a "Search prompts" field with a clear button over its text; screen readers
// name both.
void setUpSearchField(QLineEdit* field);

}  // namespace ui
