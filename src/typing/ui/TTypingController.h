// The typing aids on the editor: the corrections of each word-ending key (capitals, second
// space, autoreplacement), the ten quick texts, the autotext and its automatic insertion at a
// new image, and the two commands that open the autoreplacement list. The main window owns
// one; its commands are registered in the window's command registry.
#pragma once

#include "TEditAutoCorrectionsForm.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>

#include <functional>

class QAction;
class QMenu;
class QSoundEffect;
class QTextEdit;
class QWidget;
class TCommandRegistry;
class TPellAutoReplaceBase;
class TSettingsManager;
struct TFormState;

// The Scroll Lock reader, and the image-follow rule's reading of the caret's line.
struct TypingControllerHooks {
    std::function<bool()> scrollLockOn;  // empty: never on
    // Records the caret's line as the main window's current line (after the autotext).
    std::function<void()> recordCurrentLine;
};

class TTypingController : public QObject {
    Q_OBJECT
public:
    // The store may be null (no SQLite): the autoreplacement then finds nothing.
    TTypingController(QTextEdit* editor, TSettingsManager& settings, TPellAutoReplaceBase* store,
                      TFormState& state, TCommandRegistry& commands, TypingControllerHooks hooks,
                      QWidget* window);
    ~TTypingController() override;

    // Handles one typed character before the editor inserts it; false swallows it.
    bool EditorKeyPress(QChar key);
    // At the window's close: the use counts still queued are written; those that cannot be
    // are reported in one message.
    void SaveCountsAtClose();

    void InsertQuickText(int slot);
    void SetQuickTextFromSelection(int slot);
    void InsertAutoText();
    // The image navigation calls this after it loaded a new image and was asked to insert:
    // the autotext goes in when the setting says so and Scroll Lock is off.
    bool InsertAutoTextOnNewImage();

    // The editor's pop-up menu opens: the quick-text commands get their texts as captions,
    // the empty slots leave the "&Insert quick text" submenu, and "S&et quick text" is
    // enabled only with a selection. Both submenus are found in the registry by name.
    void EditPopupPopup();
    // The pop-up closed: every quick-text command is shown again, since Qt disables the
    // shortcut of a hidden action and Alt+N must work the moment its slot gets a text.
    void EditPopupClosed();

    // The autoreplacement list (one non-modal instance), optionally filled from the selection.
    TEditAutoCorrectionsForm* ShowAutoReplaceList();
    void AddSelectionToReplacements();
    TEditAutoCorrectionsForm* AutoReplaceListForm() const { return m_listForm; }

    const QList<QAction*>& InsertTextActions() const { return m_insertTextActions; }
    const QList<QAction*>& SetTextActions() const { return m_setTextActions; }
    QAction* InsertFilenamActn() const { return m_insertFilenamActn; }
    QAction* AutoTextDlgAction() const { return m_autoTextDlgAction; }
    QAction* AddReplacementAction() const { return m_addReplacementAction; }

signals:
    // The project timer was resumed by typing; the main window updates its display.
    void projectTimerResumed();
    // A word was corrected or replaced (one signal per replacement).
    void corrected();
    // The list window's Help button, with its help context.
    void helpRequested(int context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString wordEndingAt(int end) const;
    void replaceWord(int end, int oldLength, const QString& newText, int caret,
                     const QTextCharFormat& caretFormat);
    void warn();
    void insertAtCaret(const QString& text);
    QString selectionAsPlainText() const;
    void registerCommands();

    QTextEdit* m_editor;
    TSettingsManager& m_settings;
    TPellAutoReplaceBase* m_store;
    TFormState& m_state;
    TCommandRegistry& m_commands;
    TypingControllerHooks m_hooks;
    QWidget* m_window;
    QSoundEffect* m_sound = nullptr;
    QPointer<TEditAutoCorrectionsForm> m_listForm;

    QList<QAction*> m_insertTextActions;
    QList<QAction*> m_setTextActions;
    QAction* m_insertFilenamActn = nullptr;
    QAction* m_autoTextDlgAction = nullptr;
    QAction* m_addReplacementAction = nullptr;
};
