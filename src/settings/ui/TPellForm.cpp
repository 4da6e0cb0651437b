/*
 * Translates a window's texts once at set-up, then again whenever an event filter sees the
 * window's language change.
 */
#include "TPellForm.h"

#include <QEvent>
#include <QWidget>

void TPellForm::InitPellForm(QWidget* window) {
    // The window is the watcher's QObject parent and deletes it, so no pointer is kept here.
    new PellFormLanguageWatcher(window, this);
    RefreshTranslation();
}

PellFormLanguageWatcher::PellFormLanguageWatcher(QWidget* window, TPellForm* form)
    : QObject(window), m_form(form) {
    window->installEventFilter(this);
}

bool PellFormLanguageWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LanguageChange && watched == parent())
        m_form->RefreshTranslation();
    return QObject::eventFilter(watched, event);
}
