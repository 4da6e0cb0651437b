/*
 * Runs a QInputDialog on the stack; `exec` blocks until it closes, and `text` is assigned after
 * acceptance alone.
 */
#include "InputQuery.h"

#include <QInputDialog>

bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& text) {
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(text);
    if (box.exec() != QDialog::Accepted)
        return false;
    text = box.textValue();
    return true;
}
