// The base of every window of the program: it brings the window's texts up in the current
// language when it is built and again, in place, whenever the language changes.
//
// Used as a second base beside the Qt window class:
//     class TOptionsForm : public QDialog, public TPellForm { ... };
// and the constructor ends with `InitPellForm(this)`, which translates the window once.
#pragma once

#include <QObject>

class QWidget;

class TPellForm {
public:
    virtual ~TPellForm() = default;

    // Re-applies every user-visible text of the window in the current language.
    virtual void RefreshTranslation() = 0;

protected:
    TPellForm() = default;
    // Call at the end of the window's constructor.
    void InitPellForm(QWidget* window);
};

// Watches a window for language changes and hands them to its form.
class PellFormLanguageWatcher : public QObject {
    Q_OBJECT
public:
    PellFormLanguageWatcher(QWidget* window, TPellForm* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPellForm* m_form;
};
