/*
 * Small helpers for windows: a message box that falls back on the `ApplicationTitle` property, a
 * file name's suffix, and a guarded focus change.
 */
#include "PellUtils.h"

#include <QApplication>
#include <QFileInfo>

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text,
                                           const QString& caption, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) {
    const QString title = qApp->property("ApplicationTitle").toString();
    QMessageBox box(icon, caption.isEmpty() ? title : caption, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString LowerExtension(const QString& fileName) {
    // The suffix starts after the last dot: `scan.tar.GZ` gives `gz`, and a name without a dot
    // gives an empty string.
    return QFileInfo(fileName).suffix().toLower();
}

void FocusIfPossible(QWidget* widget) {
    if (widget && widget->isVisible() && widget->isEnabled())
        widget->setFocus();
}
