// The typing aids on the editor: the corrections of each word-ending key (capitals, second
// space, autoreplacement), the ten quick texts, the autotext and its automatic insertion at a
// new image, and the two commands that open the autoreplacement list. The main window owns
// one, adds its actions to its menus and calls its entry points.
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
class TPellAutoReplaceBase;
class TSettingsManager;

// The main window's state the handler reads and writes, and its Scroll Lock reader.
struct TypingControllerHooks {
    std::function<bool()> scrollLockOn;  // empty: never on
    bool* correcting = nullptr;          // TMainForm::Correcting
    quint16* lastKeyPressed = nullptr;   // TMainForm::LastKeyPressed
    // Records the caret's line as the main window's current line (after the autotext).
    std::function<void()> recordCurrentLine;
};

class TTypingController : public QObject {
    Q_OBJECT
public:
    // The store may be null (no SQLite): the autoreplacement then finds nothing.
    TTypingController(QTextEdit* editor, TSettingsManager& settings, TPellAutoReplaceBase* store,
                      TypingControllerHooks hooks, QWidget* window);
    ~TTypingController() override;

    // Handles one typed character before the editor inserts it; false swallows it.
    bool EditorKeyPress(QChar key);

    void InsertQuickText(int slot);
    void SetQuickTextFromSelection(int slot);
    void InsertAutoText();
    // The image navigation calls this after it loaded a new image and was asked to insert:
    // the autotext goes in when the setting says so and Scroll Lock is off.
    bool InsertAutoTextOnNewImage();

    // Refreshes the captions and visibility of the quick-text commands and fills the two
    // submenus of the editor's context menu; call each time that menu opens.
    void FillQuickTextMenus(QMenu* insertMenu, QMenu* setMenu);
    // Adds the two filled submenus, "&Insert quick text" and "S&et quick text", to the
    // editor's context menu as it is being built.
    void AddQuickTextMenus(QMenu* contextMenu);

    // The autoreplacement list (one non-modal instance), optionally filled from the selection.
    TEditAutoCorrectionsForm* ShowAutoReplaceList();
    void AddSelectionToReplacements();
    TEditAutoCorrectionsForm* AutoReplaceListForm() const { return m_listForm; }

    const QList<QAction*>& InsertTextActions() const { return m_insertTextActions; }
    const QList<QAction*>& SetTextActions() const { return m_setTextActions; }
    QAction* InsertFilenamActn() const { return m_insertFilenamActn; }
    QAction* AutoTextDlgAction() const { return m_autoTextDlgAction; }
    QAction* AddReplacementAction() const { return m_addReplacementAction; }

    // Re-applies the actions' captions after a language change.
    void RefreshTranslation();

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
    void buildActions(QWidget* window);

    QTextEdit* m_editor;
    TSettingsManager& m_settings;
    TPellAutoReplaceBase* m_store;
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
