// Which file the editor's text belongs to: loading, pairing with the shown image, saving
// with backups, the caption, the recent files, autosave, dropped files, and the recovery
// journal that keeps unsaved changes safe from a crash.
#pragma once

#include "RecoveryStore.h"
#include "TRecentFiles.h"
#include "TextFileSaver.h"

#include <QFont>
#include <QMessageBox>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

class IniStorage;
class QAction;
class QMenu;
class QTextDocument;
class QTimer;
class TCommandRegistry;
class TPellRichEdit;
class TRecoveryJournal;
class TSettingsManager;
class TextDocumentHost;

class TTextDocumentController : public QObject {
    Q_OBJECT
public:
    TTextDocumentController(TPellRichEdit* editor, TSettingsManager* settings, IniStorage* storage,
                            TextDocumentHost* host, QObject* parent = nullptr);

    // Registers the file commands, the read-only command and the "&Reopen" list.
    void RegisterCommands(TCommandRegistry& commands);

    // True while the text has no file name; saving then asks for one.
    bool NewFile = true;
    // The caption already carries the modified mark.
    bool ModifiedCaptionSet = false;

    // The translated marker of an untitled text.
    static QString NewFileMarker();
    QString EditFile() const;
    bool TextModified() const;

    bool EditorLoadFileOrNew(const QString& AFile, bool RestorePosition, bool OpenAnother,
                             bool IgnoreNotExisting);
    bool EditorSyncPicFile(const QString& APicFile);
    // The text step that showing an image runs first; false abandons the image change.
    bool LoadPictTextStep(const QString& APicFile);
    void SyncFiles();

    bool DoTextSave();
    bool DoActualTextSave();
    bool DoSaveAs();
    // The text now belongs to a file just written with its content (an RTF export): its
    // name, no longer modified, listed under "&Reopen".
    void AdoptSavedFile(const QString& fileName);
    void UpdateCaption();
    void EditorChange();

    // "The text ... has changed. Save this file?": false when the user cancelled or the
    // save failed.
    bool SaveQuestion();
    void OpenEditorFile(const QString& aFile);
    void OpenTextFile(const QString& fileName, bool readOnly);
    void DoFileOpen();

    // Also the handler of "Close rtf &textfile": closing the text starts a new one.
    void FileNewActnExecute() { OpenEditorFile(QString()); }
    void FileOpenActnExecute() { DoFileOpen(); }
    void FileSaveActnExecute() { DoTextSave(); }
    void FileSaveAsActnExecute() { DoSaveAs(); }
    void FileHistoryClick(int index);
    void DragDropHandlerDrop(const QStringList& files);
    // Drops count from the end of the window's first showing on.
    void SetDropsAccepted(bool accepted) { m_dropsAccepted = accepted; }

    // The editor takes no typing; shown by its colour and the read-only command's tick.
    void SetReadOnly(bool readOnly);

    // The font every new text starts in; kept in the settings file.
    QFont DefaultFont() const { return m_defaultFont; }
    void SetDefaultFont(const QFont& font);

    const TRecentFiles& RecentFiles() const { return m_recent; }
    // The "&Reopen" submenu, kept in step with the list.
    QMenu* ReopenMenu() const { return m_reopenMenu; }

    QTimer* AutoSaveTimer() const { return m_autoSaveTimer; }
    void SetTimerInterval();
    // Starts or stops the timer as DoAutoSave says.
    void UpdateAutoSave();
    void AutoSaveTimerTimer();

    // Offers the texts a previous run left unsaved (of the current project, or of a project
    // that no longer exists), once the window is on the screen.
    void OfferRecovery();
    TRecoveryJournal* Journal() const { return m_journal; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool loadFileOrNew(const QString& AFile, bool RestorePosition, bool OpenAnother,
                       bool IgnoreNotExisting, bool plainTextFallback);
    void startNewText(const QString& AFile, bool bound);
    // The default font and the paragraph defaults, on an empty text.
    void applyNewTextFormat();
    void tellReadAsPlainText(const QString& fileName);
    QString saveFailureReason(const TextSaveResult& result) const;
    QString saveDialogFolder() const;
    void addRecent(const QString& fileName);
    void fillReopenMenu();
    QString proposedSaveName() const;
    void warn(const QString& text, const QString& caption);
    void offerRecovery(const std::function<bool(const QString& project)>& wanted);
    bool restoreRecovered(const RecoveryOffer& offer);
    // The text file's content for the recovery dialog; null with the reason in *note.
    std::unique_ptr<QTextDocument> savedDocumentOf(const QString& textFile, QString* note) const;
    void reportDamaged(const QList<RecoveryDamaged>& damaged);
    void journalWriteFailed(const QString& file, const QString& reason);
    QMessageBox::StandardButton ask(const QString& text, const QString& caption,
                                    QMessageBox::StandardButtons buttons);

    TPellRichEdit* m_editor;
    TSettingsManager* m_settings;
    IniStorage* m_storage;
    TextDocumentHost* m_host;
    TRecentFiles m_recent;
    QMenu* m_reopenMenu = nullptr;
    QAction* m_readOnlyAction = nullptr;
    QTimer* m_autoSaveTimer = nullptr;
    TRecoveryJournal* m_journal = nullptr;
    QFont m_defaultFont;
    // A paired file that was not RTF and was read as plain text: its original is kept as
    // the backup when it is first saved, whatever MakeBackup says.
    QString m_keepOriginalOf;
    QSet<QString> m_toldReadAsPlain;
    bool m_saving = false;
    bool m_inAutoSave = false;
    bool m_dropsAccepted = false;
    bool m_offeringRecovery = false;
    // A failing recovery file is told once, until writing works again.
    bool m_toldJournalFailure = false;
};
