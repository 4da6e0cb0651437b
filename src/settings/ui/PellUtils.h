// The one message box routine of the program, and small helpers every window shares.
#pragma once

#include <QMessageBox>
#include <QString>

// A modal box with the text, the caption (the application's title when empty), the icon
// and the buttons; returns the button pressed. Texts are translated by the caller.
QMessageBox::StandardButton ShowMessageBox(
    QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The lower-case extension of a file name, without its dot.
QString LowerExtension(const QString& fileName);

// Gives the widget the keyboard focus when it can take it (shown and enabled); the editor
// takes it back this way after a tool bar box or the image was used.
void FocusIfPossible(QWidget* widget);
