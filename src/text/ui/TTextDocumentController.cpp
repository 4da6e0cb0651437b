// The life of the text file: which file the text belongs to, and every way of changing
// that without losing what the user typed.
#include "TTextDocumentController.h"

#include "DefaultTextFont.h"
#include "IniStorage.h"
#include "PellUtils.h"
#include "RtfReader.h"
#include "TCommandRegistry.h"
#include "TPellRichEdit.h"
#include "TRecoveryDialog.h"
#include "TRecoveryJournal.h"
#include "TSettingsManager.h"
#include "TextDocumentHost.h"
#include "TextFileNames.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

namespace {

// Keeps the trailing slash, so "/a/b.rtf" gives "/a/". A name without a slash has no folder and
// gives an empty string.
QString folderOf(const QString& fileName) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : fileName.left(slash + 1);
}

// Fills the %s placeholders in order; the values themselves are never searched.
QString fillPlaceholders(const QString& pattern, const QStringList& values) {
    // Two positions matter here: result grows, while from marks how far the pattern has been used
    // up. With the pattern "%s: %s" and the values "a" and "b" the result is "a: b".
    QString result;
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = pattern.indexOf(QLatin1String("%s"), from);
        // More values than placeholders: the surplus values are dropped.
        if (at < 0)
            break;
        result += pattern.mid(from, at - from) + value;
        from = at + 2;
    }
    // The rest of the pattern follows as it stands, including placeholders for which there was no
    // value.
    return result + pattern.mid(from);
}

// Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole name comes back.
QString nameOf(const QString& fileName) {
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

// Shared by the constructor, which reads the font, and SetDefaultFont, which writes it; both must
// use the same key.
const QString defaultFontKey = QStringLiteral("EditorDefaultFont");

}  // namespace

// The order counts: the recent files are loaded before the menu that lists them is filled, and the
// editor's font is set before its change signals are connected. The autosave timer gets its
// interval here but is started by UpdateAutoSave.
TTextDocumentController::TTextDocumentController(TPellRichEdit* editor, TSettingsManager* settings,
                                                 IniStorage* storage, TextDocumentHost* host,
                                                 QObject* parent)
    : QObject(parent), m_editor(editor), m_settings(settings), m_storage(storage), m_host(host) {
    m_recent.Load(*m_storage);
    const QString storedFont = m_storage->ReadString(defaultFontKey);
    m_defaultFont = DefaultTextFont::Resolve(storedFont);
    // Writes the font back when Resolve settled on another one than was stored, so the settings
    // name the font really in use.
    if (m_defaultFont.toString() != storedFont)
        m_storage->WriteString(defaultFontKey, m_defaultFont.toString());
    m_editor->document()->setDefaultFont(m_defaultFont);
    m_reopenMenu = new QMenu(m_host->HostWindow());
    m_reopenMenu->setObjectName(QStringLiteral("ReopenMenu"));
    m_reopenMenu->setTitle(tr("&Reopen"));
    fillReopenMenu();

    m_autoSaveTimer = new QTimer(this);
    m_autoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
    connect(m_autoSaveTimer, &QTimer::timeout, this, &TTextDocumentController::AutoSaveTimerTimer);
    SetTimerInterval();

    // The caption depends on the modified state as well as on the text, so both signals lead to
    // EditorChange.
    connect(m_editor, &QTextEdit::textChanged, this, &TTextDocumentController::EditorChange);
    connect(m_editor->document(), &QTextDocument::modificationChanged, this,
            &TTextDocumentController::EditorChange);
    m_host->HostWindow()->setAcceptDrops(true);
    // The filter sits on the window and on the editor's viewport, because a drag over the text is
    // delivered to the viewport. Without the second one the editor would handle dropped files
    // itself.
    m_host->HostWindow()->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);

    // The recovery files live beside the settings file, in the data folder.
    m_journal = new TRecoveryJournal(
        m_editor->document(),
        TRecoveryJournal::FolderIn(QFileInfo(m_storage->FileName()).absolutePath()),
        [this] {
            // Evaluated when the journal asks, so it gives the state of that moment. An untitled
            // text gets an empty name instead of the "(new)" marker; savedDocumentOf and
            // restoreRecovered take an empty name to mean a text that was never saved.
            return RecoveryIdentity{NewFile ? QString() : EditFile(), m_settings->ProjectName(),
                                    m_editor->textCursor().position()};
        },
        this);
    connect(m_journal, &TRecoveryJournal::WriteFailed, this,
            &TTextDocumentController::journalWriteFailed);
    // A successful write ends the silence of journalWriteFailed, so a later failure is reported
    // again.
    connect(m_journal, &TRecoveryJournal::Written, this, [this] { m_toldJournalFailure = false; });
    connect(m_settings, &TSettingsManager::ProjectLoaded, this, [this] {
        if (m_host->IsStartingUp())
            return;
        // After the switch has loaded the project's text, which a restore replaces.
        const QString project = m_settings->ProjectName();
        // A zero timer runs once control is back in the event loop. The project name is captured
        // by value, so the offer concerns the project that was loaded even if the current name
        // changes before the timer fires.
        QTimer::singleShot(0, this, [this, project] {
            offerRecovery([project](const QString& p) {
                return p.compare(project, Qt::CaseInsensitive) == 0;
            });
        });
    });
}

// Stands in the settings as the file name of an untitled text and so appears in the caption. It is
// no path: code that needs a file or folder must test NewFile first.
QString TTextDocumentController::NewFileMarker() {
    return QCoreApplication::translate("TMainForm", "(new)");
}

// The name lives in the settings and the controller keeps no copy, so SetEditFile at once changes
// what the caption shows and where the next save goes.
QString TTextDocumentController::EditFile() const {
    return m_settings->EditFile();
}

bool TTextDocumentController::TextModified() const {
    return m_editor->Modified();
}

void TTextDocumentController::warn(const QString& text, const QString& caption) {
    ShowMessageBox(m_host->HostWindow(), text, caption, QMessageBox::Warning);
}

QMessageBox::StandardButton TTextDocumentController::ask(const QString& text,
                                                         const QString& caption,
                                                         QMessageBox::StandardButtons buttons) {
    return ShowMessageBox(m_host->HostWindow(), text, caption, QMessageBox::Question, buttons);
}

// ---------------------------------------------------------------------------------------
// Loading and pairing

void TTextDocumentController::SetDefaultFont(const QFont& font) {
    // Applies to texts started later and to the documents built for a recovery offer. The text now
    // open keeps its look.
    m_defaultFont = font;
    m_storage->WriteString(defaultFontKey, font.toString());
}

// Expects an empty document: a new cursor stands at position 0, so just the first block gets the
// format. The block format gives the empty paragraph its font, and the editor's current format
// applies to what is typed next.
void TTextDocumentController::applyNewTextFormat() {
    const QTextCharFormat format = DefaultTextFont::CharFormatOf(m_defaultFont);
    QTextCursor cursor(m_editor->document());
    cursor.setBlockCharFormat(format);
    m_editor->setCurrentCharFormat(format);
    m_settings->UseParaDefaults();
}

// Replaces the text without asking, so callers must have dealt with unsaved changes. With bound
// set, the text belongs to AFile although nothing is written yet; otherwise it is untitled and its
// first save goes through Save As.
void TTextDocumentController::startNewText(const QString& AFile, bool bound) {
    m_editor->ReleaseFile();
    m_editor->clear();
    applyNewTextFormat();
    if (bound) {
        // Listed under "&Reopen" once it exists on disk, at its first save.
        m_settings->SetEditFile(AFile);
        NewFile = false;
    } else {
        m_settings->SetEditFile(NewFileMarker());
        NewFile = true;
    }
    // Setting up the empty text is nothing the user could want to undo.
    m_editor->StartFreshHistory();
    // Clearing and formatting count as changes to the document, so the flag is reset after them.
    // Otherwise an empty new text would bring up the save question.
    m_editor->SetModified(false);
}

bool TTextDocumentController::EditorLoadFileOrNew(const QString& AFile, bool RestorePosition,
                                                  bool OpenAnother, bool IgnoreNotExisting) {
    // The plain text fallback stays off for this entry; pairing and recovery turn it on by calling
    // loadFileOrNew themselves.
    return loadFileOrNew(AFile, RestorePosition, OpenAnother, IgnoreNotExisting, false);
}

// False means the editor still holds its old text, because the file was in use or could not be
// read. True means the text was replaced, which includes a missing file: with IgnoreNotExisting an
// empty text is bound to that name silently, without it a warning comes first and the empty text
// is untitled. Unsaved changes are not asked about here.
bool TTextDocumentController::loadFileOrNew(const QString& AFile, bool RestorePosition,
                                            bool OpenAnother, bool IgnoreNotExisting,
                                            bool plainTextFallback) {
    const auto loadMessage = [&](const QString& reason) {
        return fillPlaceholders(tr("Cannot load textfile %s.\n%s"), {AFile, reason});
    };
    m_keepOriginalOf.clear();
    if (AFile.isEmpty()) {
        // An empty name never binds: a bound text must have a file to be saved to.
        startNewText(AFile, false);
    } else if (!QFileInfo::exists(AFile)) {
        if (!IgnoreNotExisting)
            warn(loadMessage(tr("It does not exist!")), tr("Error loading textfile"));
        startNewText(AFile, IgnoreNotExisting);
    } else if (m_editor->TestFileInUse(AFile)) {
        warn(loadMessage(tr("It is in use by another program!")), tr("Error loading textfile"));
        return false;
    } else {
        // Set by LoadFromFile through the pointer; it decides below whether the original must be
        // kept at the next save.
        bool readAsPlain = false;
        const TConvertResult loaded =
            m_editor->LoadFromFile(AFile, plainTextFallback, &readAsPlain);
        if (!loaded.Ok) {
            // The text in the editor stays as it was, with its own file.
            warn(loadMessage(loaded.Error), tr("Error loading textfile"));
            return false;
        }
        if (m_editor->document()->isEmpty()) {
            // An empty file starts like a new text bound to it.
            applyNewTextFormat();
            m_editor->StartFreshHistory();
        }
        // The name changes only after the load has succeeded, so a failed load cannot leave the
        // old text under the new file's name.
        m_settings->SetEditFile(AFile);
        NewFile = false;
        if (RestorePosition) {
            QTextCursor cursor = m_editor->textCursor();
            // characterCount includes the closing paragraph mark, so the last valid position is
            // one less. For "abc" the count is 4 and positions run from 0 to 3; a stored position
            // of 10 becomes 3.
            cursor.setPosition(std::clamp(m_settings->LastEditPos(), 0,
                                          m_editor->document()->characterCount() - 1));
            m_editor->setTextCursor(cursor);
            m_editor->ensureCursorVisible();
        }
        // A file opened with OpenAnother that has no rtf extension lends its content to an
        // untitled text. Saving then asks for a name instead of writing over that file, the hold
        // on it is released, and it is not added to the recent files.
        if (OpenAnother && TextFileNames::LowerExtension(AFile) != QLatin1String("rtf")) {
            NewFile = true;
            m_settings->SetEditFile(NewFileMarker());
            m_editor->ReleaseFile();
        } else {
            addRecent(AFile);
        }
        m_editor->SetModified(false);
        if (readAsPlain) {
            // DoActualTextSave compares this name with its target and makes a backup even when
            // backups are switched off.
            m_keepOriginalOf = AFile;
            tellReadAsPlainText(AFile);
        }
    }
    // Every load that succeeds ends editable. A caller that wants a read-only text must set that
    // afterwards, as OpenTextFile does.
    SetReadOnly(false);
    UpdateCaption();
    return true;
}

void TTextDocumentController::tellReadAsPlainText(const QString& fileName) {
    if (m_toldReadAsPlain.contains(fileName))
        return;
    // Remembered before the box is shown, so walking back and forth through the images brings the
    // message once per file name.
    m_toldReadAsPlain.insert(fileName);
    ShowMessageBox(m_host->HostWindow(),
                   tr("The textfile %1 is not in rich text format. It was opened as plain "
                      "text.\nWhen it is saved, the original is kept as %2.")
                       .arg(fileName, TextFileNames::BackupFileName(fileName)),
                   tr("Textfile opened as plain text"), QMessageBox::Information);
}

// Works out the text file that belongs to the picture and loads it. A pair that does not exist yet
// gives an empty text bound to that name, without a warning; the file appears at its first save.
// Replaces the current text without asking, so callers settle unsaved changes beforehand.
bool TTextDocumentController::EditorSyncPicFile(const QString& APicFile) {
    QString paired;
    if (m_settings->SeparateDir()) {
        // A save folder that does not exist is replaced in the settings by the picture's own
        // folder: for "/p/a.jpg" that is "/p/".
        if (!QFileInfo(m_settings->RtfSaveDir()).isDir())
            m_settings->SetRtfSaveDir(folderOf(APicFile));
        paired = TextFileNames::PairedTextFile(APicFile, true, m_settings->RtfSaveDir());
    } else {
        paired = TextFileNames::PairedTextFile(APicFile, false, QString());
    }
    // A paired file that is not RTF still opens, as plain text: one odd file must not
    // stop the walk through the images.
    const bool ok = loadFileOrNew(paired, false, false, true, true);
    if (ok)
        m_settings->SetEditFile(paired);
    return ok;
}

// Tells whether the move to another picture may go on. False means the current text must stay: the
// user cancelled, a save failed or the paired text could not be loaded.
bool TTextDocumentController::LoadPictTextStep(const QString& APicFile) {
    // When texts are not tied to pictures, or during start-up, the move is allowed and the text is
    // left alone.
    if (!m_settings->EachPhotoApart() || m_host->IsStartingUp())
        return true;
    // Silent saving needs a file to write to. An untitled text would open the Save As dialog, so
    // the user is asked first even when questions are switched off.
    if (!m_settings->SaveDontAsk() || NewFile) {
        if (TextModified()) {
            const auto answer =
                ask(tr("The text in the current file has changed.\nSave this file?"),
                    tr("Save file?"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (answer == QMessageBox::Cancel)
                return false;
            // Covers a failed write as well as a cancelled Save As dialog; in both cases the
            // changes exist only in the editor.
            if (answer == QMessageBox::Yes && !DoTextSave())
                return false;
            if (answer == QMessageBox::No)
                m_journal->TextDiscarded();
        }
    } else if (TextModified() && !DoTextSave()) {
        // A silent save that failed has shown its message; the text must not be replaced.
        return false;
    }
    return EditorSyncPicFile(APicFile);
}

// Checks after a text was opened whether it still matches the current picture, and lets the user
// decide if not. Nothing happens without a picture or when texts are not tied to pictures.
void TTextDocumentController::SyncFiles() {
    const QString pict = m_settings->PictFile();
    if (!m_settings->EachPhotoApart() || pict.isEmpty())
        return;
    const QString text = EditFile();
    bool namesDiffer = false;
    if (!m_settings->SeparateDir()) {
        // Without a separate folder the whole paths must agree: "/p/a.jpg" goes with "/p/a.rtf"
        // but not with "/t/a.rtf".
        namesDiffer = TextFileNames::RemoveExtension(pict) != TextFileNames::RemoveExtension(text);
    } else {
        // With a separate folder the paths are bound to differ, so just the names are compared;
        // the text's folder is checked in the next step.
        namesDiffer = TextFileNames::RemoveExtension(nameOf(pict)) !=
                      TextFileNames::RemoveExtension(nameOf(text));
        if (!namesDiffer && folderOf(text) != m_settings->RtfSaveDir()) {
            const auto answer = ask(
                tr("The directory path of the current textfile is not the same as\nthe selected "
                   "save directory in advanced options.\nChoose yes if you want to change te "
                   "path of the current textfile.\nWhen you choose no the path will not be "
                   "changed for this file\nbut new files will use the selected path."),
                tr("Pathnames are different"), QMessageBox::Yes | QMessageBox::No);
            // Loading the paired file replaces the text, so unsaved changes are settled first.
            // Cancelling there leaves text and file name as they were.
            if (answer == QMessageBox::Yes && SaveQuestion())
                EditorSyncPicFile(pict);
            // The names already agree at this point, so the question about different names does
            // not apply, whatever was answered.
            return;
        }
    }
    if (!namesDiffer)
        return;
    const auto answer = ask(
        tr("You have chosen the option \"Use the same name for each image\nand its "
           "corresponding textfile\" but the filenames of the current\nimage and text are "
           "different.\nDo you want to change the name of the current textfile to that of "
           "the\nphoto then choose yes.\nWhen you choose no the forementioned option will be "
           "disabled and\nwhen you choose cancel no changes will be made."),
        tr("Filenames are different"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        // Replacing a modified text asks first, as every other replacement does.
        if (SaveQuestion())
            EditorSyncPicFile(pict);
    } else if (answer == QMessageBox::No) {
        // Switching the option off makes LoadPictTextStep leave the text alone when the picture
        // changes. Cancel changes neither option nor text, so the question can come up again.
        m_settings->SetEachPhotoApart(false);
    }
}

// ---------------------------------------------------------------------------------------
// Saving

bool TTextDocumentController::DoTextSave() {
    // The dialogs of a save run an event loop, so another save can be requested meanwhile. That
    // request returns false, which callers read as not saved.
    if (m_saving)
        return false;
    m_saving = true;
    // Resets the flag on every way out; if it stayed set, all later calls of DoTextSave and the
    // autosave would be refused.
    const auto done = qScopeGuard([this] { m_saving = false; });
    return NewFile ? DoSaveAs() : DoActualTextSave();
}

// A locked file gets advice on what to do, worded for the backup or for the text itself, whichever
// was held. Other failures show the detail that came with the result.
QString TTextDocumentController::saveFailureReason(const TextSaveResult& result) const {
    if (!result.InUse)
        return result.Detail;
    return result.Result == TextSaveResult::BackupFailed
               ? tr("The old backup is in use by another program. Close it there and then try "
                    "to save again.")
               : tr("It is in use by another program. Close it there and then try to save "
                    "again.");
}

// Writes to the name in the settings, so that must be a real path: DoTextSave sends untitled texts
// to DoSaveAs, which sets the name first. True means the file was written. After a failure the
// message has been shown and the modified flag is untouched.
bool TTextDocumentController::DoActualTextSave() {
    const QString file = EditFile();
    // The names must match, because only writing over the file that was read as plain text would
    // lose the original. If "/p/a.rtf" was read that way and is saved as "/p/b.rtf", the backup
    // setting alone decides.
    const bool keepOriginal = !m_keepOriginalOf.isEmpty() && m_keepOriginalOf == file;
    const TextSaveResult result =
        m_editor->SaveToFile(file, m_settings->MakeBackup() || keepOriginal);
    if (result.Result == TextSaveResult::BackupFailed) {
        warn(tr("Couldn't make the backup %1. Your file was not saved!\n%2")
                 .arg(TextFileNames::BackupFileName(file), saveFailureReason(result)),
             tr("Error making backup"));
        return false;
    }
    if (!result.Ok()) {
        warn(tr("Couldn't save file %1.\n%2").arg(file, saveFailureReason(result)),
             tr("Error saving file"));
        return false;
    }
    // Cleared after a successful write, so a failed attempt still makes the backup next time. From
    // here on the file holds what the editor wrote and the ordinary backup setting applies.
    if (keepOriginal)
        m_keepOriginalOf.clear();
    // Must come before UpdateCaption, which reads this flag to decide on "(Modified)".
    m_editor->SetModified(false);
    addRecent(EditFile());
    UpdateCaption();
    return true;
}

// A bound text proposes its own full path. An untitled one gets a name from its first line or from
// the picture, by the DefaultNameOfFile setting; DoSaveAs uses just the name part.
QString TTextDocumentController::proposedSaveName() const {
    if (!NewFile)
        return EditFile();
    // The first line as the editor shows it, wrapped or not.
    const QTextBlock first = m_editor->document()->begin();
    // The whole paragraph is the fallback for when it has not been laid out yet. With a layout, a
    // long paragraph is cut to the part that stands on its first line on screen.
    QString line = first.text();
    if (const QTextLayout* layout = first.layout(); layout && layout->lineCount() > 0) {
        const QTextLine shown = layout->lineAt(0);
        line = line.mid(shown.textStart(), shown.textLength());
    }
    const QString fromLine = TextFileNames::CleanFileName(line);
    const QString fromImage = TextFileNames::RemoveExtension(nameOf(m_settings->PictFile()));
    // A name that is only the extension would make a hidden file: the other source, then
    // "untitled", take its place.
    QString name = m_settings->DefaultNameOfFile() == 1 ? fromImage : fromLine;
    // The preferred source gave nothing, for example an empty first line or no picture, so the
    // other one is tried. With the setting at 1 and the picture "/p/beach.jpg" the result is
    // "beach.rtf"; without a picture the first line is used.
    if (name.trimmed().isEmpty())
        name = m_settings->DefaultNameOfFile() == 1 ? fromLine : fromImage;
    if (name.trimmed().isEmpty())
        name = tr("untitled");
    return name + QStringLiteral(".rtf");
}

QString TTextDocumentController::saveDialogFolder() const {
    if (!NewFile)
        return folderOf(EditFile());
    // An untitled text is offered a place beside its pages, never the folder the program
    // happened to be started from.
    if (m_settings->SeparateDir() && QFileInfo(m_settings->RtfSaveDir()).isDir())
        return m_settings->RtfSaveDir();
    // The picture's folder comes second, after the separate save folder. Folders are tested for
    // existence because a picture may lie on a drive that is gone.
    const QString pict = m_settings->PictFile();
    if (!pict.isEmpty() && QFileInfo(folderOf(pict)).isDir())
        return folderOf(pict);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is the last resort when there is no documents folder.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

bool TTextDocumentController::DoSaveAs() {
    // Called from DoTextSave the flag is already set, and it must remain set until that method
    // ends. Restoring the former value instead of false serves both that case and a direct call.
    const bool wasSaving = m_saving;
    // Set while the dialog is open, so that an autosave tick does not start a second save.
    m_saving = true;
    const auto done = qScopeGuard([this, wasSaving] { m_saving = wasSaving; });

    QFileDialog dialog(m_host->HostWindow());
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({tr("Rich Text files") + QStringLiteral(" (*.rtf)")});
    // A name typed without an extension gets this one: "letter" becomes "letter.rtf".
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    const QString folder = saveDialogFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    // The folder is set separately above, so only the bare name is passed.
    dialog.selectFile(nameOf(proposedSaveName()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;

    // The name is bound before writing because DoActualTextSave takes its target from the
    // settings.
    const QString chosen = dialog.selectedFiles().constFirst();
    m_settings->SetEditFile(chosen);
    NewFile = false;
    const bool ok = DoActualTextSave();
    // DoActualTextSave refreshes the caption on success only, but the name in it has changed
    // either way.
    UpdateCaption();
    return ok;
}

// Binds the text to a file without writing anything. The caller must already have put the current
// text there, since the modified flag is cleared and closing would no longer ask.
void TTextDocumentController::AdoptSavedFile(const QString& fileName) {
    m_keepOriginalOf.clear();
    m_settings->SetEditFile(fileName);
    NewFile = false;
    m_editor->SetModified(false);
    addRecent(fileName);
    UpdateCaption();
}

// Builds a title such as "Title - /p/a.rtf (Modified)". For an unmodified text it also resets
// ModifiedCaptionSet, which makes EditorChange react to the next edit.
void TTextDocumentController::UpdateCaption() {
    QString caption = m_host->CaptionTitle() + QStringLiteral(" - ") + EditFile();
    if (TextModified())
        caption += QLatin1Char(' ') + tr("(Modified)");
    else
        ModifiedCaptionSet = false;
    m_host->HostWindow()->setWindowTitle(caption);
}

// Runs at every change of the text, so it stops work once the caption shows "(Modified)". The flag
// takes the real state: if the text does not count as modified yet, the next signal tries again.
void TTextDocumentController::EditorChange() {
    if (!ModifiedCaptionSet) {
        UpdateCaption();
        ModifiedCaptionSet = TextModified();
    }
}

// ---------------------------------------------------------------------------------------
// Opening

bool TTextDocumentController::SaveQuestion() {
    // True tells the caller that the text may be replaced, false that the action must be dropped.
    // An unmodified text passes without a question.
    if (!TextModified())
        return true;
    const auto answer =
        ask(tr("The text in the current file has changed.\nSave this file?"), tr("Save file?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    // Choosing Yes and then cancelling Save As, or a failed write, gives false as well, so the
    // text is not replaced.
    if (answer == QMessageBox::Yes)
        return DoTextSave();
    // The user gave up these changes on purpose, so the journal is told.
    m_journal->TextDiscarded();
    return true;
}

// Used for recent and dropped files. The file stays bound whatever its extension, unlike in
// OpenTextFile, which turns a file without the rtf extension into an untitled text.
void TTextDocumentController::OpenEditorFile(const QString& aFile) {
    if (!SaveQuestion())
        return;
    EditorLoadFileOrNew(aFile, false, false, false);
    SyncFiles();
    m_host->EditorSelectionChange();
}

void TTextDocumentController::OpenTextFile(const QString& fileName, bool readOnly) {
    if (!SaveQuestion())
        return;
    EditorLoadFileOrNew(fileName, false, true, false);
    SyncFiles();
    // Must follow the load, which switches the editor back to editable.
    SetReadOnly(readOnly);
    m_host->EditorSelectionChange();
}

void TTextDocumentController::DoFileOpen() {
    QFileDialog dialog(m_host->HostWindow());
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString imageMasks = QStringLiteral(
        "*.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.png *.ppm *.pgm *.pbm *.psd *.pdd *.psp *.pcd");
    // The order matters: the first entry is preselected and the second is recognised below as the
    // image filter.
    const QStringList filters = {
        tr("Rich Text files") + QStringLiteral(" (*.rtf)"),
        tr("Image files") + QStringLiteral(" (") + imageMasks + QLatin1Char(')'),
        tr("All files") + QStringLiteral(" (*)")};
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.constFirst());
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    // An untitled text has the marker as its name, from which no folder can be taken; the dialog
    // then starts in its default folder.
    const QString folder = NewFile ? QString() : folderOf(EditFile());
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    // Qt's own dialog has no read-only box: it gets one below its file name row.
    auto* readOnly = new QCheckBox(tr("Open as &read-only"), &dialog);
    readOnly->setObjectName(QStringLiteral("ReadOnlyBox"));
    // Adds a row spanning all columns. This depends on Qt's own dialog using a grid layout, and is
    // one reason why the native dialog is switched off above.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;

    const QString chosen = dialog.selectedFiles().constFirst();
    const bool imagesChosen = dialog.selectedNameFilter() == filters[1];
    // The image filter sends any choice to the picture side, and a file the host knows as an image
    // goes there under every filter. The read-only box has effect for texts only.
    if (!imagesChosen && !m_host->IsImageFile(chosen))
        OpenTextFile(chosen, readOnly->isChecked());
    else
        m_host->OpenPicture(chosen);
}

void TTextDocumentController::FileHistoryClick(int index) {
    // The index counts from 0, one less than the number in the menu. An index outside the list is
    // ignored.
    if (index >= 0 && index < m_recent.Items().size())
        OpenEditorFile(m_recent.Items()[index]);
}

void TTextDocumentController::DragDropHandlerDrop(const QStringList& files) {
    if (files.isEmpty())
        return;
    // Of several dropped files only the first is opened, as a picture or as a text.
    const QString first = files.constFirst();
    if (m_host->IsImageFile(first))
        m_host->OpenPicture(first);
    else
        OpenEditorFile(first);
}

bool TTextDocumentController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // Qt derives the enter and move events from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        // Drags without URLs, such as text moved inside the editor, fall through to the default
        // handling. The same test guards the drop itself.
        if (m_dropsAccepted && drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            // Returning true keeps the event from the widget, which would otherwise decide for
            // itself whether to accept the drag.
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (m_dropsAccepted && drop->mimeData()->hasUrls()) {
            QStringList files;
            for (const QUrl& url : drop->mimeData()->urls()) {
                // Web addresses are skipped. If nothing local remains, DragDropHandlerDrop gets an
                // empty list and does nothing.
                if (url.isLocalFile())
                    files.append(url.toLocalFile());
            }
            drop->acceptProposedAction();
            // Opening may ask questions; let the drag finish first.
            QTimer::singleShot(0, this, [this, files] { DragDropHandlerDrop(files); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Recent files, read-only, autosave

void TTextDocumentController::addRecent(const QString& fileName) {
    // A copy to compare with: the settings are written and the menu is rebuilt only when the list
    // really changed, not at every save of the same file.
    const QStringList before = m_recent.Items();
    m_recent.Add(fileName);
    if (m_recent.Items() != before) {
        m_recent.Save(*m_storage);
        fillReopenMenu();
    }
}

void TTextDocumentController::fillReopenMenu() {
    m_reopenMenu->clear();
    const QStringList& items = m_recent.Items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString label = items[i];
        // A single ampersand in a menu text marks a shortcut letter and disappears. Doubled,
        // "R&D.rtf" shows up as written.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action =
            m_reopenMenu->addAction(QString::number(i + 1) + QLatin1Char(' ') + label);
        // The position is captured, not the name. That works because addRecent refills the menu
        // whenever the list changes, so entries and list stay in step.
        connect(action, &QAction::triggered, this,
                [this, i] { FileHistoryClick(static_cast<int>(i)); });
    }
    m_reopenMenu->setEnabled(!items.isEmpty());
    // The menu's own action is its entry in the parent menu; disabling it greys out "Reopen" while
    // the list is empty.
    m_reopenMenu->menuAction()->setEnabled(!items.isEmpty());
}

// The captions and hints are only marked for translation here. The handlers capture this
// controller, so it must exist as long as the commands can be triggered.
void TTextDocumentController::RegisterCommands(TCommandRegistry& commands) {
    constexpr const char* kFile = "FileActions";
    commands.Register({.name = "FileNewActn",
                       .category = kFile,
                       .caption = QT_TR_NOOP("&New rtf textfile"),
                       .hint = QT_TR_NOOP("Create new rtf textfile"),
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_N),
                       .icon = "document-new"},
                      [this] { FileNewActnExecute(); });
    commands.Register({.name = "FileOpenActn",
                       .category = kFile,
                       .caption = QT_TR_NOOP("&Open rtf textfile..."),
                       .hint = QT_TR_NOOP("Open textfile in rich text format"),
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O),
                       .icon = "document-open"},
                      [this] { FileOpenActnExecute(); });
    commands.Register({.name = "FileSaveActn",
                       .category = kFile,
                       .caption = QT_TR_NOOP("&Save rtf textfile"),
                       .hint = QT_TR_NOOP("Save a textfile in rich text format"),
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_S),
                       .icon = "document-save"},
                      [this] { FileSaveActnExecute(); });
    commands.Register({.name = "FileSaveAsActn",
                       .category = kFile,
                       .caption = QT_TR_NOOP("Save &as..."),
                       .hint = QT_TR_NOOP("Save rtf textfile under another name"),
                       .shortcut = QKeySequence(Qt::Key_F2),
                       .icon = "document-save-as"},
                      [this] { FileSaveAsActnExecute(); });
    // Ctrl+N stands beside both captions; FileNewActn binds it (one key, one action).
    commands.Register(
        {.name = "FileCloseTextFileActn",
         .category = kFile,
         .caption = QT_TR_NOOP("Close rtf &textfile"),
         .hint = QT_TR_NOOP("Close the current rtf textfile (same as new rtf textfile)"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_N),
         .shortcutShownOnly = true},
        [this] { FileNewActnExecute(); });
    // The action is kept so that SetReadOnly can tick it when the state changes by other ways,
    // such as a load. It starts with the editor's present state.
    m_readOnlyAction = commands.Register({.name = "actToggleReadOnly",
                                          .category = "EditActions",
                                          .caption = QT_TR_NOOP("Read Only"),
                                          .checkable = true,
                                          .checked = m_editor->isReadOnly()},
                                         [this](bool readOnly) { SetReadOnly(readOnly); });
    commands.RegisterMenu(QStringLiteral("ReopenMenu"), m_reopenMenu);
}

// The one place that changes the read-only state, keeping editor, background, command tick and
// host in agreement. Calling the editor's setReadOnly directly would leave the others behind.
void TTextDocumentController::SetReadOnly(bool readOnly) {
    m_editor->setReadOnly(readOnly);
    QPalette palette = m_editor->palette();
    // Both colours come from the style's standard palette, not from the editor's current one, so
    // switching back restores the normal background however often the state has changed.
    palette.setColor(QPalette::Base, readOnly ? m_editor->style()->standardPalette().color(
                                                    QPalette::Inactive, QPalette::Highlight)
                                              : m_editor->style()->standardPalette().color(
                                                    QPalette::Active, QPalette::Base));
    m_editor->setPalette(palette);
    // The action does not exist before RegisterCommands has run.
    if (m_readOnlyAction)
        m_readOnlyAction->setChecked(readOnly);
    m_host->ReadOnlyChanged(readOnly);
}

void TTextDocumentController::SetTimerInterval() {
    // The setting is in minutes and the timer wants milliseconds: 5 gives 300000.
    m_autoSaveTimer->setInterval(m_settings->AutoSaveInterval() * 60000);
}

// To be called when the autosave settings have changed. Starting a timer that already runs begins
// its interval anew.
void TTextDocumentController::UpdateAutoSave() {
    SetTimerInterval();
    if (m_settings->DoAutoSave())
        m_autoSaveTimer->start();
    else
        m_autoSaveTimer->stop();
}

void TTextDocumentController::AutoSaveTimerTimer() {
    // A Save As dialog opened by a tick must not be joined by another one.
    if (m_inAutoSave || m_saving)
        return;
    m_inAutoSave = true;
    // The time spent in a save or its dialog does not count towards the next interval; the guard
    // below starts the timer afresh.
    m_autoSaveTimer->stop();
    const auto done = qScopeGuard([this] {
        m_inAutoSave = false;
        // Read again at the end, since the setting may have been switched off while a dialog was
        // open.
        if (m_settings->DoAutoSave())
            m_autoSaveTimer->start();
    });
    // An untitled text opens the Save As dialog here, because DoTextSave has no file to write to.
    if (TextModified())
        DoTextSave();
    // Comes after the text, since Save As may just have put a new file name into the settings. It
    // happens at every tick that gets here, even when the text is unchanged.
    m_settings->SaveSettings();
    m_storage->Flush();
}

// ---------------------------------------------------------------------------------------
// Recovery of unsaved changes

void TTextDocumentController::journalWriteFailed(const QString& file, const QString& reason) {
    // While writing keeps failing one message is enough. The flag is cleared by the journal's
    // Written signal.
    if (m_toldJournalFailure)
        return;
    m_toldJournalFailure = true;
    warn(tr("The unsaved changes of your text could not be kept safe in\n%1\n%2\n\nSave your "
            "text to keep it safe.")
             .arg(file, reason),
         tr("Recovery file not written"));
}

void TTextDocumentController::OfferRecovery() {
    // Texts of a project that was deleted since would never be offered otherwise.
    const QString current = m_settings->ProjectName();
    // Accepts the current project, ignoring case, and named projects that the settings no longer
    // list. Texts without a project are offered only while no project is current, and those of
    // other existing projects wait until that project is loaded.
    offerRecovery([&](const QString& project) {
        return project.compare(current, Qt::CaseInsensitive) == 0 ||
               (!project.isEmpty() && m_settings->ProjectIndex(project) < 0);
    });
}

void TTextDocumentController::reportDamaged(const QList<RecoveryDamaged>& damaged) {
    QStringList lines;
    for (const RecoveryDamaged& file : damaged) {
        // An empty KeptAs means the file could not be moved, so its original path is shown.
        // Passing both values in one arg call keeps a "%2" inside a file name from being taken for
        // a placeholder.
        lines << (file.KeptAs.isEmpty() ? tr("%1 (%2); it could not be moved and stays where it is")
                                              .arg(file.File, file.Error)
                                        : tr("%1 (%2)").arg(file.KeptAs, file.Error));
    }
    warn(tr("A recovery file of unsaved text is damaged and cannot be offered. It was kept "
            "aside, not deleted:\n\n%1")
             .arg(lines.join(QLatin1Char('\n'))),
         tr("Damaged recovery file"));
}

// Gives the recovery dialog the saved version to set beside the recovered one. A null result comes
// with the reason in note; on success note is left untouched.
std::unique_ptr<QTextDocument> TTextDocumentController::savedDocumentOf(const QString& textFile,
                                                                        QString* note) const {
    if (textFile.isEmpty()) {
        *note = tr("The text was never saved");
        return {};
    }
    if (!QFileInfo::exists(textFile)) {
        *note = tr("The text file does not exist");
        return {};
    }
    // The file is read into a document of its own, so the text in the editor is not disturbed. It
    // gets the same default font as the recovered text, which keeps the two comparable.
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(m_defaultFont);
    const TConvertResult read = m_editor->ReadFile(textFile, doc.get(), true);
    if (!read.Ok) {
        *note = tr("The text file cannot be read: %1").arg(read.Error);
        return {};
    }
    return doc;
}

void TTextDocumentController::offerRecovery(
    const std::function<bool(const QString& project)>& wanted) {
    // A project opened from within an offer is offered after it.
    if (m_offeringRecovery)
        return;
    // The dialogs below run an event loop in which another offer could be triggered. The flag
    // keeps two rounds from working on the same recovery files.
    m_offeringRecovery = true;
    const auto done = qScopeGuard([this] { m_offeringRecovery = false; });

    const RecoveryStore store(m_journal->Folder());
    const RecoveryScanResult scan = store.Scan(wanted);
    if (!scan.Damaged.isEmpty())
        reportDamaged(scan.Damaged);
    for (const RecoveryOffer& offer : scan.Offers) {
        // Each offer is first read into a separate document for the dialog. The editor changes
        // only if the user chooses to restore.
        auto recovered = std::make_unique<QTextDocument>();
        recovered->setDefaultFont(m_defaultFont);
        RtfReader::Read(offer.Rtf, recovered.get());
        QString note;
        std::unique_ptr<QTextDocument> saved = savedDocumentOf(offer.Header.TextFile, &note);
        // Both documents pass into the dialog's ownership and are gone from the local pointers.
        // The saved one may be null; note then says why.
        TRecoveryDialog dialog(offer, std::move(recovered), std::move(saved), note,
                               m_host->HostWindow());
        dialog.exec();
        switch (dialog.Chosen()) {
            case TRecoveryDialog::Restore:
                if (restoreRecovered(offer))
                    break;
                // A restore that was cancelled or failed is treated as kept for later, so the
                // recovery file is not discarded.
                [[fallthrough]];
            case TRecoveryDialog::KeepForLater:
                store.KeepForLater(offer);
                break;
            case TRecoveryDialog::Discard:
                store.Discard(offer);
                break;
        }
    }
}

// True means the text is in the editor, has been written to this run's journal and the old
// recovery file was discarded. With false the caller keeps the offer.
bool TTextDocumentController::restoreRecovered(const RecoveryOffer& offer) {
    // The text in the editor is replaced: its own changes are asked about first.
    if (!SaveQuestion())
        return false;
    // The saved file is loaded first so that the text is bound to its name again, and the
    // recovered content then takes the place of what was loaded. A file that has disappeared gives
    // an empty text under the old name; an empty name gives an untitled text.
    const QString textFile = offer.Header.TextFile;
    if (textFile.isEmpty())
        startNewText(QString(), false);
    else if (!loadFileOrNew(textFile, false, false, true, true))
        return false;
    const RtfReadResult read = RtfReader::Read(offer.Rtf, m_editor->document());
    if (!read.Ok)
        return false;
    // The restored text is the starting point: undo must not take it back to the file.
    m_editor->StartFreshHistory();
    // The recovered text is not in its file yet, so it must count as modified. Otherwise it could
    // be replaced without a question, and the autosave would pass it over.
    m_editor->SetModified(true);
    QTextCursor cursor = m_editor->textCursor();
    // The caret was stored for the recovered text, but is still limited to the document: with 4
    // characters counted, a caret of 9 becomes 3 and a negative one 0.
    cursor.setPosition(
        std::clamp(offer.Header.Caret, 0, m_editor->document()->characterCount() - 1));
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
    UpdateCaption();
    // The old recovery file goes only once this run's journal holds the text.
    m_journal->SnapshotNow();
    // Waits for the write and also checks that the file is there. Until both hold, the old
    // recovery file may be the only copy on disk.
    if (!m_journal->WaitUntilWritten() || !QFileInfo::exists(m_journal->CurrentFile()))
        return false;
    RecoveryStore(m_journal->Folder()).Discard(offer);
    return true;
}
