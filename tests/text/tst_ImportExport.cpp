// "Import textfile..." and "Export textfile..." in the real main window: which file the
// text belongs to after an export, the question before a completed name is replaced, an
// imported file arriving as an untitled text, and the failures that must lose nothing (a
// damaged .docx, a folder that takes no file).
#include "EffectiveCapabilities.h"
#include "FileDialogAnswerer.h"
#include "MessageBoxAnswerer.h"
#include "OfficeConversion.h"
#include "QuilIniConverter.h"
#include "RtfReader.h"
#include "TImportExportCommands.h"
#include "TMainForm.h"
#include "TTextDocumentController.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

namespace {

// An unreadable or missing file gives empty bytes, so comparing with known contents also shows
// that the file is there.
QByteArray readFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the function returns, so the bytes are on disk before the window opens
// it. A failed open fails the test, but returns just from this helper.
void writeBytes(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Compares RTF files by their text, independent of how the markup is written. A failed read
// returns a marker that cannot be mistaken for an empty document.
QString rtfText(const QString& name) {
    QTextDocument doc;
    if (!RtfReader::Read(readFile(name), &doc).Ok)
        return QStringLiteral("<unreadable>");
    return doc.toPlainText();
}

}  // namespace

class tst_ImportExport : public QObject {
    Q_OBJECT
private:
    // Folder and window are made anew for each test. The folder is declared first because the
    // window's settings live in it; members are destroyed in reverse order, so the window goes
    // first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm> m_window;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    TTextDocumentController* text() const { return m_window->TextDocument(); }
    QTextEdit* editor() const { return m_window->Editor(); }

    // Answers the export dialog with `answer`, choosing the filter entry whose mask is
    // `mask` first.
    std::unique_ptr<FileDialogAnswerer> answerExport(const QString& answer, const QString& mask) {
        // The answerer is handed to the caller, who must keep it alive until the export has run.
        auto files = std::make_unique<FileDialogAnswerer>(std::deque<QString>{answer});
        // The mask is captured by value because the dialog opens after this function has returned.
        files->setPrepare([mask](QFileDialog* dialog) {
            // The parentheses are part of the match, so "*.doc" picks "(*.doc)" and not
            // "(*.docx)". The chosen entry supplies the extension for a name typed without one.
            for (const QString& filter : dialog->nameFilters())
                if (filter.endsWith(QStringLiteral("(") + mask + QStringLiteral(")")))
                    dialog->selectNameFilter(filter);
        });
        return files;
    }
    // With a file name, an RTF file reading "first" is made and opened; with an empty one the
    // window keeps its untitled text. Typing at the very start then leaves unsaved changes: "typed
    // " before "first" reads "typed first", while the file on disk still says "first".
    void startWithText(const QString& file, const QString& typed) {
        if (!file.isEmpty()) {
            writeBytes(file, "{\\rtf1\\ansi first}");
            text()->OpenEditorFile(file);
        }
        QTest::keyClick(editor(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(editor(), typed);
    }

private slots:
    // Moves Qt's standard folders to test locations, so the user's own settings are not touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        IniLocatorInput in;
        // Both folders lie inside the temporary one, and the language is fixed because the tests
        // compare English captions and messages.
        in.appDataFolder = path(QStringLiteral("config"));
        in.programFolder = path(QStringLiteral("program"));
        in.language = QStringLiteral("en");
        const IniLocatorResult r = LocateIniFile(in);
        QVERIFY(r.ok);
        m_window = std::make_unique<TMainForm>(r.location, CommandLineOptions{});
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        // A check that fails in init() returns early and leaves no window, hence the test for
        // null. The window is then closed before the folder that holds its settings is deleted.
        if (m_window)
            m_window->GlobalSettings()->SetEditFile(QString());
        m_window.reset();
        m_dir.reset();
    }

    void dialogsListTheConverters() {
        std::vector<QStringList> filters;
        // Two empty answers cancel both dialogs, import first and then export. The filters are
        // picked up just before each answer, so filters[0] belongs to import and filters[1] to
        // export.
        FileDialogAnswerer files({QString(), QString()});
        files.setPrepare([&filters](QFileDialog* d) { filters.push_back(d->nameFilters()); });
        m_window->ImportExport()->ImportFileActnExecute();
        m_window->ImportExport()->ExportFileActnExecute();
        QCOMPARE(filters.size(), std::size_t(2));
        QStringList import = {"Rich Text files (*.rtf)", "Plain text files (*.txt)"};
        // Copied before the office formats are added, as the two lists part there: WordPerfect and
        // Works documents can be imported but not exported. The office entries are expected just
        // where soffice is found.
        QStringList exports = import;
        if (!OfficeConversion::FindSoffice().isEmpty()) {
            import << "Word 97-2003 document (*.doc)"
                   << "Word document (*.docx)"
                   << "OpenDocument text (*.odt)"
                   << "WordPerfect document (*.wpd)"
                   << "Works document (*.wps)";
            exports << "Word 97-2003 document (*.doc)"
                    << "Word document (*.docx)"
                    << "OpenDocument text (*.odt)";
        }
        QCOMPARE(filters[0], import);
        QCOMPARE(filters[1], exports);
    }

    // Which file the text belongs to after an RTF export.
    void exportAsRtf_data() {
        // An untitled text takes on the exported file, while a text that already has a file keeps
        // it unless the export goes onto that same file.
        QTest::addColumn<QString>("current");  // empty: an untitled text
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("untitled, typed with extension") << ""
                                                        << "letter.rtf"
                                                        << "letter.rtf" << true;
        QTest::newRow("untitled, bare name completed") << ""
                                                       << "letter"
                                                       << "letter.rtf" << true;
        QTest::newRow("a.rtf exported as b.rtf") << "a.rtf"
                                                 << "b.rtf"
                                                 << "b.rtf" << false;
        QTest::newRow("a.rtf exported onto itself") << "a.rtf"
                                                    << "a.rtf"
                                                    << "a.rtf" << true;
    }
    void exportAsRtf() {
        QFETCH(QString, current);
        QFETCH(QString, typedName);
        QFETCH(QString, written);
        QFETCH(bool, adopted);
        startWithText(current.isEmpty() ? QString() : path(current), QStringLiteral("typed "));
        const QString before = text()->EditFile();
        // a.rtf onto itself: the dialog's own overwrite prompt is answered Yes.
        MessageBoxAnswerer boxes({QMessageBox::Yes});
        const auto files = answerExport(path(typedName), QStringLiteral("*.rtf"));
        m_window->ImportExport()->ExportFileActnExecute();

        // Just the beginning is compared, since an untitled text has nothing after "typed " and an
        // opened one goes on with "first".
        QVERIFY(rtfText(path(written)).startsWith(QStringLiteral("typed ")));
        QCOMPARE(text()->EditFile(), adopted ? path(written) : before);
        QCOMPARE(text()->NewFile, current.isEmpty() && !adopted);
        // A copy under another name does not count as saving: the changes stay marked as unsaved,
        // in the controller and in the window title. The original on disk must still read "first".
        QCOMPARE(text()->TextModified(), !adopted);
        QCOMPARE(m_window->windowTitle().contains(QStringLiteral("(Modified)")), !adopted);
        if (!current.isEmpty() && !adopted)
            QCOMPARE(rtfText(path(current)), QStringLiteral("first"));
    }

    void exportAsPlainTextAsksBeforeReplacing() {
        // The first letter lies outside ASCII, so the comparison further down also shows that the
        // text is written as UTF-8.
        startWithText(path("a.rtf"), QStringLiteral("Ørsted "));
        writeBytes(path("notes.txt"), "older notes");
        {
            // The name is typed as "notes" and completed to notes.txt after the dialog, so the
            // question comes from the program itself. The block ends the life of these answerers
            // before the second round sets up its own.
            MessageBoxAnswerer boxes({QMessageBox::No});
            const auto files = answerExport(path("notes"), QStringLiteral("*.txt"));
            m_window->ImportExport()->ExportFileActnExecute();
            QCOMPARE(boxes.seen().size(), std::size_t(1));
            QCOMPARE(boxes.seen()[0].caption, QStringLiteral("Confirm export"));
            QCOMPARE(boxes.seen()[0].text,
                     path("notes.txt") + QStringLiteral(" already exists.\nDo you want "
                                                        "to replace it?"));
            QCOMPARE(readFile(path("notes.txt")), QByteArray("older notes"));
        }
        MessageBoxAnswerer boxes({QMessageBox::Yes});
        const auto files = answerExport(path("notes"), QStringLiteral("*.txt"));
        m_window->ImportExport()->ExportFileActnExecute();
        QCOMPARE(QString::fromUtf8(readFile(path("notes.txt"))), QStringLiteral("Ørsted first"));
        // Even after a confirmed export the plain text file is just a copy: the text still belongs
        // to a.rtf and its changes are still unsaved.
        QCOMPARE(text()->EditFile(), path("a.rtf"));
        QVERIFY(text()->TextModified());
    }

    void importedTextIsUntitled() {
        writeBytes(path("notes.txt"), "a line of notes");
        {
            // This answerer is gone before the save below, so the save dialog meets the answerer
            // made for it.
            FileDialogAnswerer files({path("notes.txt")});
            m_window->ImportExport()->ImportFileActnExecute();
        }
        QCOMPARE(editor()->toPlainText(), QStringLiteral("a line of notes"));
        QVERIFY(text()->NewFile);
        QVERIFY(!text()->TextModified());
        // The next save asks for a name, and not for notes.txt.
        FileDialogAnswerer saveAs({QString()});
        // The empty answer cancels the save, so notes.txt must still hold its old bytes.
        text()->DoTextSave();
        QCOMPARE(saveAs.seen().size(), std::size_t(1));
        QCOMPARE(saveAs.seen()[0].objectName, QStringLiteral("SaveDialog"));
        QCOMPARE(readFile(path("notes.txt")), QByteArray("a line of notes"));
    }

    void exportIntoReadOnlyFolderLeavesNothing() {
        startWithText(path("a.rtf"), QStringLiteral("kept "));
        const QString locked = path("locked");
        QDir().mkpath(locked);
        // Without write permission no file can be created in the folder. On Linux a process
        // running as root can pass over these bits, so the capabilities are switched off for the
        // export as well.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        setEffectiveCapabilities(false);
        // Takes the export through LibreOffice where it is installed and the plain text export
        // elsewhere; the outcome expected is the same for both.
        const bool suite = !OfficeConversion::FindSoffice().isEmpty();
        MessageBoxAnswerer boxes({QMessageBox::Ok});
        const auto files = answerExport(locked + QStringLiteral("/letter"),
                                        suite ? QStringLiteral("*.docx") : QStringLiteral("*.txt"));
        m_window->ImportExport()->ExportFileActnExecute();
        // Both settings are put back before the first check. A failed QCOMPARE leaves the function
        // at once, and the folder would then stay locked when the temporary folder is to be
        // deleted.
        setEffectiveCapabilities(true);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(boxes.seen().size(), std::size_t(1));
        QCOMPARE(boxes.seen()[0].caption, QStringLiteral("Error exporting file"));
        // Hidden entries are listed too, so a temporary file left behind would also be noticed.
        QCOMPARE(QDir(locked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList());
        QCOMPARE(text()->EditFile(), path("a.rtf"));
        QVERIFY(text()->TextModified());
    }

    void damagedDocxLeavesTheText() {
        if (OfficeConversion::FindSoffice().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed; scripts/install-deps.sh installs it");
        startWithText(path("a.rtf"), QStringLiteral("still here "));
        // A .docx cut off after its first part: a zip, but no document.
        writeBytes(
            path("damaged.docx"),
            readFile(QStringLiteral(QUILLAN_TEST_DATA "/text/office-letter.docx")).left(1500));
        // Two boxes are expected in this order: a question answered No, as the text has unsaved
        // changes, and then the error message. The caption is therefore checked on the second.
        MessageBoxAnswerer boxes({QMessageBox::No, QMessageBox::Ok});
        FileDialogAnswerer files({path("damaged.docx")});
        m_window->ImportExport()->ImportFileActnExecute();
        QCOMPARE(boxes.seen().size(), std::size_t(2));
        QCOMPARE(boxes.seen()[1].caption, QStringLiteral("Error loading textfile"));
        // The failed import must leave the typed text, its file name and its unsaved state as they
        // were.
        QCOMPARE(editor()->toPlainText(), QStringLiteral("still here first"));
        QCOMPARE(text()->EditFile(), path("a.rtf"));
        QVERIFY(text()->TextModified());
    }
};

QTEST_MAIN(tst_ImportExport)
#include "tst_ImportExport.moc"
