// The one input box of the program: a modal box with a caption, a prompt and a line of text.
#pragma once

#include <QString>

class QWidget;

// Shows the box starting with `text`; on OK `text` holds what the user typed and the result
// is true, on Cancel it stays as it was and the result is false.
bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& text);
