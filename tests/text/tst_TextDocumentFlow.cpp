// The text file as a user meets it in the real main window: texts bound to images, the
// questions before a text is replaced, saving with backups, the caption, the recent list,
// autosave and files that are in use or broken.
#include "FileDialogAnswerer.h"
#include "IniFile.h"
#include "MessageBoxAnswerer.h"
#include "ParagraphDefaults.h"
#include "QuilIniConverter.h"
#include "RtfReader.h"
#include "TMainForm.h"
#include "TTextDocumentController.h"
#include "TTextFileLock.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

// Caption checks build the full title from this string and compare it exactly, so the version here
// has to match the one the window shows.
const QString kTitle = QStringLiteral("Quillan 2.6.0 BETA");

// A file that cannot be opened gives an empty array, the same as an empty file. Comparing against
// non-empty content therefore also proves that the file exists.
QByteArray readFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the file back through RtfReader, the same reader the paragraph test uses for its
// reference. A failed read gives a marker and not an empty string, so it cannot pass for a text
// that is really empty.
QString rtfText(const QString& name) {
    QTextDocument doc;
    if (!RtfReader::Read(readFile(name), &doc).Ok)
        return QStringLiteral("<unreadable>");
    return doc.toPlainText();
}

// The text goes into the RTF unescaped, so it must hold no backslash or brace, and characters
// outside Latin-1 are lost. A failing QVERIFY leaves only this helper; the calling test runs on.
// The QFile destructor closes the file, so the content is on disk when the helper returns.
void writeRtf(const QString& name, const QString& text) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi " + text.toLatin1() + "}");
}

void writeBytes(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The family fontconfig names for "serif", asked the way a user would.
QString fcMatchSerif() {
    // If fc-match cannot be started, the output stays empty. The calling test checks for that
    // first, so a system without the tool fails there and not in a font comparison.
    QProcess fcMatch;
    fcMatch.start(QStringLiteral("fc-match"),
                  {QStringLiteral("-f"), QStringLiteral("%{family[0]}"), QStringLiteral("serif")});
    fcMatch.waitForFinished();
    return QString::fromUtf8(fcMatch.readAllStandardOutput());
}

}  // namespace

// Drives a real TMainForm through key presses, menu actions and controller calls, then checks
// files on disk, the caption and the settings. Qt Test calls init and cleanup around each test
// function and around each data row, so every row starts with a new folder and a new window. A
// slot named like a test plus "_data" supplies its rows; the two names must be changed together.
class tst_TextDocumentFlow : public QObject {
    Q_OBJECT
private:
    // Declared before the window so that it is destroyed after it: the window's settings and texts
    // lie in this folder. The folder of a finished test stays until the next init replaces it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm> m_window;

    // Gives an absolute path inside the temporary folder and does not check that anything is
    // there. Many tests rely on that, since they name files that do not exist yet.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // This and the next two accessors go through m_window, so they may not be called between a
    // reset of the window and the next startWindow.
    TTextDocumentController* text() const { return m_window->TextDocument(); }
    TSettingsManager* settings() const { return m_window->GlobalSettings(); }
    QTextEdit* editor() const { return m_window->Editor(); }

    // Builds the window on settings kept inside the temporary folder. A second call within one
    // test finds the settings file of the first run again, which the font test uses to simulate a
    // restart. The old window must be closed and reset before that.
    void startWindow() {
        IniLocatorInput in;
        in.appDataFolder = path(QStringLiteral("config"));
        in.programFolder = path(QStringLiteral("program"));
        // The tests compare captions and messages with English texts, so the language must not
        // follow the system.
        in.language = QStringLiteral("en");
        const IniLocatorResult r = LocateIniFile(in);
        QVERIFY(r.ok);
        m_location = r.location;
        m_window = std::make_unique<TMainForm>(r.location, CommandLineOptions{});
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // These are set after the start, so they override whatever the settings file holds. Each
        // test begins with backups on and with texts stored beside their images, and switches to
        // something else itself where it needs to.
        settings()->SetMakeBackup(true);
        settings()->SetSeparateDir(false);
    }
    // Shows an image the way the image side does: the text step, then the image is current.
    bool showImage(const QString& name) {
        // The text step comes first because it can refuse, for example when the user cancels the
        // save question. PictFile then keeps the old image, which textStepOfAnImageChange checks.
        // Only the path is used here: no test creates an image file.
        if (!text()->LoadPictTextStep(path(name)))
            return false;
        settings()->SetPictFile(path(name));
        return true;
    }
    // Sends real key events to the editor, so the modified state, the caption and the undo history
    // react as they do for a user. The text lands at the cursor, which is why tests move to the
    // end first when they want to append to a loaded text.
    void type(const QString& s) { QTest::keyClicks(editor(), s); }
    // Kept so that a test can open the settings file itself after the window is gone.
    IniLocation m_location;

private slots:
    // Runs once before the first init and points QStandardPaths at test locations, so the user's
    // own folders for settings and data stay out of play.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        startWindow();
    }
    // Runs after a failed test too, so the window may be missing or may hold unsaved typing. The
    // modified flag is cleared before the close so that there is no changed text left to ask
    // about.
    void cleanup() {
        if (m_window) {
            m_window->TextDocument()->SetDropsAccepted(false);
            editor()->document()->setModified(false);
            m_window->close();
        }
        m_window.reset();
    }

    void boundTextIsCreatedByTheFirstSave() {
        settings()->SetEachPhotoApart(true);
        QVERIFY(showImage(QStringLiteral("a.jpg")));
        QVERIFY(text()->EditorSyncPicFile(path(QStringLiteral("b.jpg"))));
        QCOMPARE(m_window->windowTitle(), kTitle + " - " + path(QStringLiteral("b.rtf")));
        // The text is bound to the name b.rtf before any such file exists. NewFile is false all
        // the same, and that is what lets Ctrl+S save without a dialog further down.
        QVERIFY(!QFile::exists(path(QStringLiteral("b.rtf"))));
        QVERIFY(!text()->NewFile);

        type(QStringLiteral("Line one"));
        QCOMPARE(m_window->windowTitle(),
                 kTitle + " - " + path(QStringLiteral("b.rtf")) + " (Modified)");
        // No answers are supplied because no file dialog may appear; the check on seen() after the
        // key press proves it.
        FileDialogAnswerer dialogs({});
        QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(dialogs.seen().empty());
        QCOMPARE(rtfText(path(QStringLiteral("b.rtf"))), QStringLiteral("Line one"));
        // A backup carries a tilde in front of its extension, so b.rtf becomes b.~rtf. Backups are
        // on here, but the first save has no earlier file to keep.
        QVERIFY(!QFile::exists(path(QStringLiteral("b.~rtf"))));  // no previous version
        QCOMPARE(m_window->windowTitle(), kTitle + " - " + path(QStringLiteral("b.rtf")));
        QCOMPARE(text()->RecentFiles().Items().value(0), path(QStringLiteral("b.rtf")));
    }

    // The first three columns set the scene, answer is the reply to the first message box, and the
    // rest is the expected result. goesOn is what showImage must return, and captions lists the
    // boxes in the order they must appear.
    void textStepOfAnImageChange_data() {
        QTest::addColumn<bool>("saveDontAsk");
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QString>("savedText");  // a.rtf afterwards
        QTest::addColumn<QStringList>("captions");

        const QString save = QStringLiteral("Save file?");
        const QString error = QStringLiteral("Error saving file");
        QTest::newRow("cancel keeps image and text")
            << false << false << false << QMessageBox::Cancel << false << "old"
            << QStringList{save};
        QTest::newRow("no drops the changes")
            << false << false << false << QMessageBox::No << true << "old" << QStringList{save};
        // The file holds "old" and "new" is typed at its end, so a save that went through leaves
        // "oldnew" in a.rtf. The rows that expect "old" are those where nothing was written.
        QTest::newRow("yes saves first")
            << false << false << false << QMessageBox::Yes << true << "oldnew" << QStringList{save};
        QTest::newRow("yes with a failed save keeps the text")
            << false << false << true << QMessageBox::Yes << false << "old"
            << QStringList{save, error};
        // NoButton stands for a question that must not come up; the empty caption list is what
        // checks it.
        QTest::newRow("SaveDontAsk saves silently")
            << true << false << false << QMessageBox::NoButton << true << "oldnew" << QStringList{};
        QTest::newRow("SaveDontAsk with a failed save keeps the text")
            << true << false << true << QMessageBox::NoButton << false << "old"
            << QStringList{error};
        // Saving silently needs a name. An untitled text has none, so the question appears in
        // spite of the setting, and No leaves a.rtf as it was.
        QTest::newRow("SaveDontAsk still asks for an untitled text")
            << true << true << false << QMessageBox::No << true << "old" << QStringList{save};
    }
    void textStepOfAnImageChange() {
        QFETCH(bool, saveDontAsk);
        QFETCH(bool, untitled);
        QFETCH(bool, locked);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, goesOn);
        QFETCH(QString, savedText);
        QFETCH(QStringList, captions);

        writeRtf(path(QStringLiteral("a.rtf")), QStringLiteral("old"));
        settings()->SetEachPhotoApart(true);
        settings()->SetSaveDontAsk(saveDontAsk);
        QVERIFY(showImage(QStringLiteral("a.jpg")));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("old"));
        // Loading an empty name replaces the text of a.rtf with an unnamed empty one. Only "new"
        // is then in the editor, and a.rtf can no longer be changed by a save of it.
        if (untitled)
            QVERIFY(text()->EditorLoadFileOrNew(QString(), false, false, false));
        editor()->moveCursor(QTextCursor::End);
        type(QStringLiteral("new"));
        const QString typed = editor()->toPlainText();

        if (locked) {
            // Something the save cannot replace now stands under the file's name.
            settings()->SetMakeBackup(false);
            QVERIFY(QFile::rename(path(QStringLiteral("a.rtf")), path(QStringLiteral("a.keep"))));
            // A folder under the name a.rtf cannot be opened as a file for writing, so the save
            // fails on any account. Backups were switched off above so that the error comes from
            // the save itself and not from the backup step, which has its own caption.
            QVERIFY(QDir().mkdir(path(QStringLiteral("a.rtf"))));
        }
        MessageBoxAnswerer boxes({answer, QMessageBox::Ok});
        FileDialogAnswerer dialogs({});
        QCOMPARE(showImage(QStringLiteral("b.jpg")), goesOn);
        // The real a.rtf is put back before the checks, because savedText is compared with its
        // content in the locked rows as well.
        if (locked) {
            QVERIFY(QDir().rmdir(path(QStringLiteral("a.rtf"))));
            QVERIFY(QFile::rename(path(QStringLiteral("a.keep")), path(QStringLiteral("a.rtf"))));
        }

        QStringList seen;
        for (const auto& box : boxes.seen())
            seen.append(box.caption);
        // Comparing the whole list checks the number and the order of the boxes, so an extra
        // question fails the test just like a missing one.
        QCOMPARE(seen, captions);
        QCOMPARE(rtfText(path(QStringLiteral("a.rtf"))), savedText);
        if (goesOn) {
            // There is no b.rtf on disk, so going on means an empty text already bound to that
            // name.
            QCOMPARE(text()->EditFile(), path(QStringLiteral("b.rtf")));
            QCOMPARE(editor()->toPlainText(), QString());
        } else {
            // A refused change must leave everything together: the typed text, its modified state
            // and the current image. If PictFile moved on alone, the text of a.jpg would stand
            // beside b.jpg.
            QCOMPARE(editor()->toPlainText(), typed);
            QVERIFY(text()->TextModified());
            QCOMPARE(settings()->PictFile(), path(QStringLiteral("a.jpg")));
        }
    }

    // The open text is other.rtf while the image p.jpg pairs with p.rtf. Yes follows the image, No
    // keeps the text and turns EachPhotoApart off, and Cancel keeps both the text and the setting.
    void syncFilesNameQuestion_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("editFile");
        QTest::addColumn<bool>("eachPhotoApart");
        QTest::newRow("yes opens the paired text") << QMessageBox::Yes << "p.rtf" << true;
        QTest::newRow("no switches the pairing off") << QMessageBox::No << "other.rtf" << false;
        QTest::newRow("cancel changes nothing") << QMessageBox::Cancel << "other.rtf" << true;
    }
    void syncFilesNameQuestion() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, editFile);
        QFETCH(bool, eachPhotoApart);
        writeRtf(path(QStringLiteral("other.rtf")), QStringLiteral("other"));
        settings()->SetEachPhotoApart(true);
        // The image is set directly, without the text step of showImage. That step would bind
        // p.rtf at once, and the names would not differ when other.rtf is opened.
        settings()->SetPictFile(path(QStringLiteral("p.jpg")));
        MessageBoxAnswerer boxes({answer});
        text()->OpenEditorFile(path(QStringLiteral("other.rtf")));
        QCOMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen()[0].caption, QStringLiteral("Filenames are different"));
        QCOMPARE(text()->EditFile(), path(editFile));
        QCOMPARE(settings()->EachPhotoApart(), eachPhotoApart);
    }

    void syncFilesAsksBeforeReplacingAModifiedText() {
        writeRtf(path(QStringLiteral("other.rtf")), QStringLiteral("other"));
        settings()->SetPictFile(path(QStringLiteral("p.jpg")));
        text()->OpenEditorFile(path(QStringLiteral("other.rtf")));
        type(QStringLiteral(" typed"));
        // The pairing is switched on only now. Had it been on when other.rtf was opened, the name
        // question would have come up there and used an answer meant for SyncFiles.
        settings()->SetEachPhotoApart(true);
        // the options dialog calls SyncFiles: Yes to the name question, then Cancel
        MessageBoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Cancel});
        text()->SyncFiles();
        QCOMPARE(boxes.seen().size(), size_t(2));
        QCOMPARE(boxes.seen()[1].caption, QStringLiteral("Save file?"));
        // Yes to the name question is not enough to lose typing: Cancel at the second box leaves
        // both the file name and the text as they were.
        QCOMPARE(text()->EditFile(), path(QStringLiteral("other.rtf")));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("other typed"));
    }

    void syncFilesPathQuestion() {
        QDir().mkpath(path(QStringLiteral("texts")));
        writeRtf(path(QStringLiteral("p.rtf")), QStringLiteral("beside"));
        // The text is opened beside its image while the settings already name another folder. The
        // file name p.rtf fits the image and only the folder differs, so the path question appears
        // instead of the name question.
        settings()->SetSeparateDir(true);
        settings()->SetRtfSaveDir(path(QStringLiteral("texts/")));
        settings()->SetPictFile(path(QStringLiteral("p.jpg")));
        text()->OpenEditorFile(path(QStringLiteral("p.rtf")));
        settings()->SetEachPhotoApart(true);
        MessageBoxAnswerer boxes({QMessageBox::Yes});
        text()->SyncFiles();
        QCOMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen()[0].caption, QStringLiteral("Pathnames are different"));
        // Yes moves the binding to the folder in the settings, although no p.rtf exists there; the
        // one beside the image was only the starting point.
        QCOMPARE(text()->EditFile(), path(QStringLiteral("texts/p.rtf")));
    }

    void separateDirThatVanishedFollowsTheImage() {
        settings()->SetEachPhotoApart(true);
        settings()->SetSeparateDir(true);
        settings()->SetRtfSaveDir(path(QStringLiteral("gone/")));
        QVERIFY(showImage(QStringLiteral("c.jpg")));
        // The folder "gone" is never created. The setting itself is rewritten to the image's
        // folder, with the closing slash that RtfSaveDir carries, and the text is bound there.
        QCOMPARE(settings()->RtfSaveDir(), m_dir->path() + QLatin1Char('/'));
        QCOMPARE(text()->EditFile(), path(QStringLiteral("c.rtf")));
    }

    // Each save keeps exactly one earlier version. From "v0", the first save writes "v01", and the
    // second writes "v012" and leaves "v01" as the backup. The third cannot replace the backup, so
    // it must stop before it touches a.rtf.
    void backupsAcrossTwoSavesAndALockedBackup() {
        writeRtf(path(QStringLiteral("a.rtf")), QStringLiteral("v0"));
        text()->OpenEditorFile(path(QStringLiteral("a.rtf")));
        editor()->moveCursor(QTextCursor::End);
        type(QStringLiteral("1"));
        QVERIFY(text()->DoTextSave());
        type(QStringLiteral("2"));
        QVERIFY(text()->DoTextSave());
        QCOMPARE(rtfText(path(QStringLiteral("a.rtf"))), QStringLiteral("v012"));
        QCOMPARE(rtfText(path(QStringLiteral("a.~rtf"))), QStringLiteral("v01"));

        TTextFileLock otherProgram;
        // The lock on the backup file plays the part of another program, although it is held by
        // this same process.
        QVERIFY(otherProgram.Hold(path(QStringLiteral("a.~rtf"))));
        type(QStringLiteral("3"));
        MessageBoxAnswerer boxes({QMessageBox::Ok});
        QVERIFY(!text()->DoTextSave());
        QCOMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen()[0].caption, QStringLiteral("Error making backup"));
        QCOMPARE(rtfText(path(QStringLiteral("a.rtf"))), QStringLiteral("v012"));
        QCOMPARE(rtfText(path(QStringLiteral("a.~rtf"))), QStringLiteral("v01"));
        // After the refused save the only copy of the "3" is in the editor, so the text has to
        // stay there and stay marked as modified.
        QCOMPARE(editor()->toPlainText(), QStringLiteral("v0123"));
        QVERIFY(m_window->windowTitle().endsWith(QStringLiteral("(Modified)")));
    }

    void saveAsProposesACleanedName_data() {
        QTest::addColumn<int>("defaultNameOfFile");
        QTest::addColumn<QString>("proposed");
        // For the typed line, the colon, the slash and the quotes are dropped while spaces and
        // parentheses stay: Letter: 3/4 ("copy") becomes Letter 34 (copy), and .rtf is added.
        QTest::newRow("from the first line") << 0 << "Letter 34 (copy).rtf";
        QTest::newRow("from the image") << 1 << "scan 7.rtf";
    }
    void saveAsProposesACleanedName() {
        QFETCH(int, defaultNameOfFile);
        QFETCH(QString, proposed);
        settings()->SetDefaultNameOfFile(defaultNameOfFile);
        // The image is set for both rows, so the first one also shows that an image does not win
        // over the first line when the setting is 0.
        settings()->SetPictFile(path(QStringLiteral("scan 7.jpg")));
        type(QStringLiteral("Letter: 3/4 (\"copy\")"));
        FileDialogAnswerer dialogs({path(QStringLiteral("saved.rtf"))});
        QVERIFY(text()->DoTextSave());
        QCOMPARE(dialogs.seen().size(), size_t(1));
        QCOMPARE(dialogs.seen()[0].proposed, proposed);
        QCOMPARE(text()->EditFile(), path(QStringLiteral("saved.rtf")));
        QVERIFY(!text()->NewFile);
        // The cleaning applies to the proposed name only; the saved text keeps its punctuation.
        QCOMPARE(rtfText(path(QStringLiteral("saved.rtf"))),
                 QStringLiteral("Letter: 3/4 (\"copy\")"));
    }

    // Opening f0 to f10 leaves the ten latest, f10 down to f1. Opening f5 again changes nothing,
    // and F10 then goes to the top and pushes out f1. The list ends as F10, f10, f9 and so on down
    // to f2, which puts f5 at index 6.
    void recentListKeepsTenExactNames() {
        for (int i = 0; i < 11; ++i) {
            writeRtf(path(QStringLiteral("f%1.rtf").arg(i)), QStringLiteral("x"));
            text()->OpenEditorFile(path(QStringLiteral("f%1.rtf").arg(i)));
        }
        text()->OpenEditorFile(path(QStringLiteral("f5.rtf")));  // already there: stays put
        writeRtf(path(QStringLiteral("F10.rtf")), QStringLiteral("y"));
        text()->OpenEditorFile(path(QStringLiteral("F10.rtf")));  // another file on Linux
        const QStringList items = text()->RecentFiles().Items();
        QCOMPARE(items.size(), 10);
        QCOMPARE(items[0], path(QStringLiteral("F10.rtf")));
        QCOMPARE(items[1], path(QStringLiteral("f10.rtf")));
        QCOMPARE(items[6], path(QStringLiteral("f5.rtf")));
        QCOMPARE(items[9], path(QStringLiteral("f2.rtf")));
        const QList<QAction*> entries = text()->ReopenMenu()->actions();
        QCOMPARE(entries.size(), 10);
        QCOMPARE(entries[0]->text(), QStringLiteral("1 ") + path(QStringLiteral("F10.rtf")));
        // The last entry is f2, which is already in the list and so keeps its place. That is why
        // F10 is still expected as Item_0 in the settings file below.
        entries[9]->trigger();
        QCOMPARE(text()->EditFile(), path(QStringLiteral("f2.rtf")));

        QVERIFY(m_window->close());
        // The settings file is read only after the window has closed and is gone, so the check
        // sees what was stored for the next start.
        m_window.reset();
        IniFile ini;
        QCOMPARE(ini.load(m_location.IniFilePath).status, IniFile::LoadStatus::Ok);
        QCOMPARE(
            ini.value(QStringLiteral("TMainForm\\TMainForm.FileHistory"), QStringLiteral("Item_0"))
                .value_or(QString()),
            path(QStringLiteral("F10.rtf")));
    }

    void fileInUseOrBrokenIsRefused_data() {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // The content is complete RTF, so the lock is the only reason left to refuse it. In the
        // other row two groups are opened and neither is closed, while nothing holds the file.
        QTest::newRow("in use") << true << QByteArray("{\\rtf1 theirs}")
                                << "It is in use by another program!";
        QTest::newRow("broken") << false << QByteArray("{\\rtf1 {\\b cut off")
                                << "The file is incomplete: it ends before its last group is "
                                   "closed.";
    }
    void fileInUseOrBrokenIsRefused() {
        QFETCH(bool, locked);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        writeRtf(path(QStringLiteral("mine.rtf")), QStringLiteral("mine"));
        text()->OpenEditorFile(path(QStringLiteral("mine.rtf")));
        type(QStringLiteral("+"));
        const QString typed = editor()->toPlainText();
        const QString name = path(QStringLiteral("theirs.rtf"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes the content out and releases the test's own handle before the lock is
        // taken or the file is loaded.
        file.close();
        TTextFileLock otherProgram;
        if (locked)
            QVERIFY(otherProgram.Hold(name));

        // No answers the save question for mine.rtf and Ok closes the error box. The typed text
        // must survive even after that No, because the new file turned out to be unusable and
        // there is nothing to replace it with.
        MessageBoxAnswerer boxes({QMessageBox::No, QMessageBox::Ok});
        text()->OpenEditorFile(name);
        QCOMPARE(boxes.seen().size(), size_t(2));
        QCOMPARE(boxes.seen()[1].caption, QStringLiteral("Error loading textfile"));
        QCOMPARE(boxes.seen()[1].text,
                 QStringLiteral("Cannot load textfile %1.\n%2").arg(name, reason));
        QCOMPARE(editor()->toPlainText(), typed);
        QCOMPARE(text()->EditFile(), path(QStringLiteral("mine.rtf")));
    }

    void plainTextFiles() {
        const QString notes = path(QStringLiteral("notes.txt"));
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Plain words\n");
        file.close();
        // through the open dialog: an untitled text
        text()->OpenTextFile(notes, false);
        // The dialog route brings in the words but not the name, so a later save cannot overwrite
        // notes.txt without asking for a name.
        QVERIFY(text()->NewFile);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Plain words\n"));
        // by name (recent list, drop): loaded under its own name, saved as plain text
        text()->OpenEditorFile(notes);
        QCOMPARE(text()->EditFile(), notes);
        editor()->moveCursor(QTextCursor::End);
        type(QStringLiteral("more"));
        QVERIFY(text()->DoTextSave());
        // Compared byte for byte: no RTF is written into a .txt file, and no line end is added
        // after the last word.
        QCOMPARE(readFile(notes), QByteArray("Plain words\nmore"));
    }

    void openDialogWithTheReadOnlyBox() {
        writeRtf(path(QStringLiteral("letter.rtf")), QStringLiteral("letter"));
        FileDialogAnswerer dialogs({path(QStringLiteral("letter.rtf"))});
        dialogs.setPrepare([](QFileDialog* dialog) {
            // The box is found by its object name, so that name must stay as it is in the dialog.
            // A QVERIFY in this lambda leaves only the lambda.
            auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("ReadOnlyBox"));
            QVERIFY(box);
            box->setChecked(true);
        });
        QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs.seen().size(), size_t(1));
        QCOMPARE(dialogs.seen()[0].objectName, QStringLiteral("OpenDialog"));
        QCOMPARE(text()->EditFile(), path(QStringLiteral("letter.rtf")));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("letter"));
        QVERIFY(editor()->isReadOnly());
        // any later load makes the editor writable again
        text()->OpenEditorFile(QString());
        // An empty name stands for a new untitled text, and that counts as a load too. Without the
        // reset, the new text could not be typed into.
        QVERIFY(!editor()->isReadOnly());
    }

    void droppedFileOpensAsText() {
        writeRtf(path(QStringLiteral("dropped.rtf")), QStringLiteral("dropped"));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path(QStringLiteral("dropped.rtf")))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &enter);
        // In a real drag, Qt delivers a drop only to a widget that accepted the enter event. The
        // test sends both events by hand, so it has to check the acceptance itself.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &drop);
        QVERIFY(drop.isAccepted());
        // QTRY_COMPARE keeps the event loop running while it waits, so the test holds whether the
        // file is opened during the drop or shortly after it.
        QTRY_COMPARE(text()->EditFile(), path(QStringLiteral("dropped.rtf")));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("dropped"));
    }

    void autosaveTick() {
        writeRtf(path(QStringLiteral("auto.rtf")), QStringLiteral("a"));
        text()->OpenEditorFile(path(QStringLiteral("auto.rtf")));
        settings()->SetDoAutoSave(true);
        text()->UpdateAutoSave();
        editor()->moveCursor(QTextCursor::End);
        type(QStringLiteral("b"));
        // The value serves only as a mark that can be found again in the settings file. It is set
        // before the interval is shortened, so the first tick already meets it together with the
        // typed "b".
        settings()->SetZoomStep(42);
        // Changing the interval of a running QTimer restarts it, so the next tick is due after one
        // millisecond instead of the normal wait.
        text()->AutoSaveTimer()->setInterval(1);
        QTRY_COMPARE(text()->TextModified(), false);
        QCOMPARE(rtfText(path(QStringLiteral("auto.rtf"))), QStringLiteral("ab"));
        IniFile ini;  // the settings file was written too
        QCOMPARE(ini.load(m_location.IniFilePath).status, IniFile::LoadStatus::Ok);
        QCOMPARE(
            ini.value(QStringLiteral("TMainForm"), QStringLiteral("ZoomStep")).value_or(QString()),
            QStringLiteral("42"));
        // A tick that has saved must leave the timer running, or autosave would work only once.
        QVERIFY(text()->AutoSaveTimer()->isActive());
    }

    void autosaveOfAnUntitledTextOpensOneDialog() {
        settings()->SetDoAutoSave(true);
        text()->UpdateAutoSave();
        type(QStringLiteral("untitled"));
        // a second tick arrives while the first one's Save As dialog is open
        bool timerStoppedMeanwhile = false;
        // The shot cannot fire before an event loop runs, and the first one to run is that of the
        // Save As dialog opened by the direct call below. It then calls the tick handler a second
        // time from inside the first.
        QTimer::singleShot(5, text(), [&] {
            timerStoppedMeanwhile = !text()->AutoSaveTimer()->isActive();
            text()->AutoSaveTimerTimer();
        });
        // An empty answer cancels a dialog. The second one is there so that an unwanted second
        // dialog would be closed and counted instead of blocking the test.
        FileDialogAnswerer dialogs({QString(), QString()});
        text()->AutoSaveTimerTimer();
        QCOMPARE(dialogs.seen().size(), size_t(1));
        QVERIFY(timerStoppedMeanwhile);
        QVERIFY(text()->TextModified());
        // The timer rests while the dialog is open and has to start again even though the user
        // cancelled and the text is still unsaved.
        QVERIFY(text()->AutoSaveTimer()->isActive());
    }

    void captionFollowsTheModifiedState() {
        QCOMPARE(m_window->windowTitle(), kTitle + QStringLiteral(" - (new)"));
        type(QStringLiteral("x"));
        QCOMPARE(m_window->windowTitle(), kTitle + QStringLiteral(" - (new) (Modified)"));
        FileDialogAnswerer dialogs({path(QStringLiteral("c.rtf"))});
        // F2 saves as well. For an untitled text the save goes through the dialog, and the caption
        // takes the chosen name and drops the modified mark at the same time.
        QTest::keyClick(m_window.get(), Qt::Key_F2);
        QCOMPARE(m_window->windowTitle(), kTitle + " - " + path(QStringLiteral("c.rtf")));
        type(QStringLiteral("y"));
        QCOMPARE(m_window->windowTitle(),
                 kTitle + " - " + path(QStringLiteral("c.rtf")) + " (Modified)");
    }

    // Loading a text, a new text and showing another image each start a fresh undo
    // history: undo never brings back the text of another file.
    void loadingOrTurningAPageStartsAFreshUndoHistory() {
        writeRtf(path(QStringLiteral("a.rtf")), QStringLiteral("old"));
        type(QStringLiteral("typed before"));
        QVERIFY(editor()->document()->isUndoAvailable());
        // One No for each of the three replacements below: opening a.rtf, showing b.jpg and
        // starting a new text. Each one meets a text with unsaved typing.
        MessageBoxAnswerer boxes({QMessageBox::No, QMessageBox::No, QMessageBox::No});
        text()->OpenEditorFile(path(QStringLiteral("a.rtf")));
        QVERIFY(!editor()->document()->isUndoAvailable());
        // The key is pressed although no undo is available, to show that it leaves the loaded text
        // alone.
        QTest::keySequence(editor(), QKeySequence::Undo);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("old"));

        settings()->SetEachPhotoApart(true);
        editor()->moveCursor(QTextCursor::End);
        type(QStringLiteral(" new"));
        QVERIFY(showImage(QStringLiteral("b.jpg")));
        QVERIFY(!editor()->document()->isUndoAvailable());
        QTest::keySequence(editor(), QKeySequence::Undo);
        QCOMPARE(editor()->toPlainText(), QString());

        type(QStringLiteral("page b"));
        text()->FileNewActnExecute();
        QVERIFY(!editor()->document()->isUndoAvailable());
        QVERIFY(!text()->TextModified());
    }

    // An untitled text is offered a real name, in a folder beside its pages or the user's
    // documents, never a hidden ".rtf" in the folder the program was started from.
    void untitledTextIsNeverOfferedAHiddenName_data() {
        QTest::addColumn<int>("defaultNameOfFile");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty first line") << 0 << ""
                                          << ""
                                          << "untitled.rtf";
        // Once the colon is gone only dots are left, which on Linux would make a hidden name, so
        // such a line counts as empty.
        QTest::newRow("first line of punctuation") << 0 << "...:"
                                                   << ""
                                                   << "untitled.rtf";
        QTest::newRow("empty first line, an image shown") << 0 << ""
                                                          << "scan 7.jpg"
                                                          << "scan 7.rtf";
        QTest::newRow("image name without an image") << 1 << "Letter"
                                                     << ""
                                                     << "Letter.rtf";
        QTest::newRow("image name, nothing at all") << 1 << ""
                                                    << ""
                                                    << "untitled.rtf";
    }
    void untitledTextIsNeverOfferedAHiddenName() {
        QFETCH(int, defaultNameOfFile);
        QFETCH(QString, firstLine);
        QFETCH(QString, image);
        QFETCH(QString, proposed);
        QDir().mkpath(path(QStringLiteral("started-here")));
        const QString before = QDir::currentPath();
        // The program seems to be started from an empty folder of its own, so that a proposal or a
        // stray file landing there can be told apart from the image's folder.
        QDir::setCurrent(path(QStringLiteral("started-here")));
        // an untouched new text is not modified
        QCOMPARE(m_window->windowTitle(), kTitle + QStringLiteral(" - (new)"));
        settings()->SetDefaultNameOfFile(defaultNameOfFile);
        settings()->SetPictFile(image.isEmpty() ? QString() : path(image));
        type(firstLine);
        // The line break marks the text as modified even when firstLine is empty, and it closes
        // the first line without adding to it.
        type(QStringLiteral("\r"));
        FileDialogAnswerer dialogs({QString()});
        QVERIFY(!text()->DoTextSave());
        // The working folder belongs to the whole process, so it is put back before the checks
        // that follow; a failing one leaves the test at once.
        QDir::setCurrent(before);
        QCOMPARE(dialogs.seen().size(), size_t(1));
        QCOMPARE(dialogs.seen()[0].proposed, proposed);
        QVERIFY(dialogs.seen()[0].directory != path(QStringLiteral("started-here")));
        if (!image.isEmpty())
            QCOMPARE(dialogs.seen()[0].directory, m_dir->path());
        // Hidden entries are included in the check, because a file called just ".rtf" would
        // otherwise go unnoticed.
        QVERIFY(QDir(path(QStringLiteral("started-here")))
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // One odd paired file does not stop the walk through the pages: an empty file opens as
    // an empty text bound to it, and a file that is not RTF opens as plain text, says so
    // once, and keeps its original as the backup at the first save.
    void emptyOrForeignPairedFileStillOpens_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("messages");
        QTest::newRow("empty") << QByteArray() << "" << 0;
        QTest::newRow("plain text") << QByteArray("Plain words\n") << "Plain words\n" << 1;
    }
    void emptyOrForeignPairedFileStillOpens() {
        QFETCH(QByteArray, content);
        QFETCH(QString, shown);
        QFETCH(int, messages);
        settings()->SetEachPhotoApart(true);
        settings()->SetSaveDontAsk(true);
        // Backups are switched off on purpose: the original of a foreign file must be kept even
        // then, as the end of the test checks.
        settings()->SetMakeBackup(false);
        writeRtf(path(QStringLiteral("a.rtf")), QStringLiteral("page a"));
        writeBytes(path(QStringLiteral("b.rtf")), content);
        MessageBoxAnswerer boxes({});
        QVERIFY(showImage(QStringLiteral("a.jpg")));
        for (int pass = 0; pass < 2; ++pass) {  // there, back, and there again
            QVERIFY(showImage(QStringLiteral("b.jpg")));
            QCOMPARE(editor()->toPlainText(), shown);
            QCOMPARE(text()->EditFile(), path(QStringLiteral("b.rtf")));
            QVERIFY(!text()->NewFile);
            // Opening the file as plain text must not count as a change. With SaveDontAsk on, a
            // modified text would be written back silently on leaving the page, and paging alone
            // would turn the file into RTF.
            QVERIFY(!text()->TextModified());
            QVERIFY(showImage(QStringLiteral("a.jpg")));
        }
        // The file was opened twice in the loop, so a count of one also proves that the second
        // visit stays quiet.
        QCOMPARE(int(boxes.seen().size()), messages);
        if (messages)
            QVERIFY(boxes.seen()[0].text.contains(path(QStringLiteral("b.rtf"))));

        QVERIFY(showImage(QStringLiteral("b.jpg")));
        editor()->moveCursor(QTextCursor::End);
        type(QStringLiteral("typed"));
        QVERIFY(text()->DoTextSave());
        QCOMPARE(rtfText(path(QStringLiteral("b.rtf"))), shown + QStringLiteral("typed"));
        // The plain file gets a backup holding its original bytes, while the empty one has no
        // content worth keeping. For "Plain words" the saved b.rtf then reads as that line
        // followed by "typed".
        QCOMPARE(QFile::exists(path(QStringLiteral("b.~rtf"))), !content.isEmpty());
        if (!content.isEmpty()) {
            QCOMPARE(readFile(path(QStringLiteral("b.~rtf"))), content);
            type(QStringLiteral(" again"));  // backups are off: the original stays
            QVERIFY(text()->DoTextSave());
            QCOMPARE(readFile(path(QStringLiteral("b.~rtf"))), content);
        }
    }

    // A new text is typed in one real serif font at 12 points, the one fontconfig names,
    // and it is saved and read back in that same font.
    void newTextIsShownAndSavedInTheSystemSerif() {
        const QString serif = fcMatchSerif();
        QVERIFY(!serif.isEmpty());
        type(QStringLiteral("Serif words"));
        type(QStringLiteral("\rsecond line"));
        // charFormat describes the character before the cursor, so position 0 is not used.
        // Position 1 gives the "S" of the first line. That line has 11 characters and a break, so
        // the second starts at 12 and position 15 lies inside it. The editor is fetched anew on
        // each call, so the lambda still works after the restart below.
        const auto fontAt = [this](int position) {
            QTextCursor cursor(editor()->document());
            cursor.setPosition(position);
            return cursor.charFormat().font();
        };
        for (int position : {1, 15}) {
            QCOMPARE(QFontInfo(fontAt(position)).family(), serif);
            QCOMPARE(fontAt(position).pointSizeF(), 12.0);
        }
        FileDialogAnswerer dialogs({path(QStringLiteral("serif.rtf"))});
        QVERIFY(text()->DoTextSave());
        // An empty text is opened in between, so that the font checked next comes from the file
        // and not from what was still in the editor.
        text()->OpenEditorFile(QString());
        text()->OpenEditorFile(path(QStringLiteral("serif.rtf")));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Serif words\nsecond line"));
        for (int position : {1, 15}) {
            // Before the save QFontInfo gave the family really used for display; here the name
            // stored in the format must itself be the real family and not an alias.
            QCOMPARE(fontAt(position).family(), serif);
            QCOMPARE(fontAt(position).pointSizeF(), 12.0);
        }
        // A stored font that is no installed family (the old "Sans Serif" alias) is not
        // used; the settings file then names the font new texts really get.
        QVERIFY(m_window->close());
        // The window has to be gone before the settings file is edited, or its own writing at the
        // close could replace the change.
        m_window.reset();
        IniFile ini;
        QCOMPARE(ini.load(m_location.IniFilePath).status, IniFile::LoadStatus::Ok);
        ini.setValue(QStringLiteral("TMainForm"), QStringLiteral("EditorDefaultFont"),
                     QStringLiteral("Sans Serif,9,-1,5,400,0,0,0,0,0"));
        QVERIFY(ini.save(m_location.IniFilePath));
        startWindow();
        type(QStringLiteral("x"));
        QCOMPARE(QFontInfo(fontAt(1)).family(), serif);
        QCOMPARE(fontAt(1).pointSizeF(), 12.0);
        // Clears the unsaved "x" so that the close has nothing to ask and is accepted.
        editor()->document()->setModified(false);
        QVERIFY(m_window->close());
        m_window.reset();
        IniFile written;
        QCOMPARE(written.load(m_location.IniFilePath).status, IniFile::LoadStatus::Ok);
        // The stored font is a comma-separated list whose first field is the family.
        QCOMPARE(written.value(QStringLiteral("TMainForm"), QStringLiteral("EditorDefaultFont"))
                     .value_or(QString())
                     .section(QLatin1Char(','), 0, 0),
                 serif);
    }

    // The paragraph defaults of a new text give the same paragraph as the RTF that states
    // them: left indent for every line, first-line offset from it, points as points.
    void paragraphDefaultsUseTheCodecGeometry_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("hanging indent, exact spacing")
            << 36 << -18 << int(lsSpecified) << 18
            << QByteArray("\\li720\\ri360\\fi-360\\sb120\\sa240\\sl-360\\slmult0");
        QTest::newRow("indented first line, at least")
            << 0 << 24 << int(lsSpecifiedOrMore) << 14
            << QByteArray("\\ri360\\fi480\\sb120\\sa240\\sl280\\slmult0");
        QTest::newRow("double spacing")
            << 72 << 0 << int(lsDouble) << 0
            << QByteArray("\\li1440\\ri360\\sb120\\sa240\\sl480\\slmult1");
    }
    void paragraphDefaultsUseTheCodecGeometry() {
        QFETCH(int, left);
        QFETCH(int, first);
        QFETCH(int, rule);
        QFETCH(int, spacing);
        QFETCH(QByteArray, rtf);
        ParagraphDefaults p;
        p.LeftIndent = left;
        p.FirstIndent = first;
        p.RightIndent = 18;
        p.SpaceBefore = 6;
        p.SpaceAfter = 12;
        p.LineSpacingRule = TLineSpacingRule(rule);
        p.LineSpacing = spacing;
        settings()->SetParaDefaults(p);
        // The defaults take effect on a new text, so one is started after they are set.
        text()->OpenEditorFile(QString());

        // The reader's result for the stated RTF is the reference, so no margins are worked out by
        // hand here. If the geometry in the reader changes, the defaults have to change with it.
        QTextDocument stated;
        QVERIFY(RtfReader::Read("{\\rtf1\\ansi\\pard" + rtf + " x\\par}", &stated).Ok);
        const QTextBlockFormat want = stated.firstBlock().blockFormat();
        const QTextBlockFormat got = editor()->document()->firstBlock().blockFormat();
        QCOMPARE(got.leftMargin(), want.leftMargin());
        QCOMPARE(got.textIndent(), want.textIndent());
        QCOMPARE(got.rightMargin(), want.rightMargin());
        QCOMPARE(got.topMargin(), want.topMargin());
        QCOMPARE(got.bottomMargin(), want.bottomMargin());
        QCOMPARE(got.lineHeightType(), want.lineHeightType());
        QCOMPARE(got.lineHeight(), want.lineHeight());

        type(QStringLiteral("x"));
        FileDialogAnswerer dialogs({path(QStringLiteral("para.rtf"))});
        QVERIFY(text()->DoTextSave());
        // The search begins at \pard, so an extra or reordered word between it and the expected
        // run fails the test.
        QVERIFY(readFile(path(QStringLiteral("para.rtf"))).contains("\\pard" + rtf));
        // and the paragraph read back as defaults gives the same eight values
        settings()->SaveParaDefaults();
        // Closes the circle: points to block format and back to points must lose nothing, or the
        // defaults would drift each time they are saved from a paragraph.
        QVERIFY(settings()->ParaDefaults() == p);
    }
};

// Supplies main with the application object that widgets need. The include after it must stay,
// because a class with Q_OBJECT declared in a .cpp file gets its meta-object code from there.
QTEST_MAIN(tst_TextDocumentFlow)
#include "tst_TextDocumentFlow.moc"
