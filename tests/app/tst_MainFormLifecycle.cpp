// The main window's life end to end: first start and close, a second start reading the
// same values, the close question, the refusal during a PDF extraction, and a damaged
// settings file.
#include "CommandLine.h"
#include "FileDialogAnswerer.h"
#include "IniFile.h"
#include "MessageBoxAnswerer.h"
#include "QuilIniConverter.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TestIniLocation.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

// Runs the real TMainForm against a settings file in a temporary folder and checks what the window
// shows, what its settings hold and what ends up on disk. Each test takes its settings file from
// locate() or twoPageProject(), often adds lines to it, and only then constructs the window, which
// takes its values from it. Where a message box or file dialog is expected, the answerer holding
// the replies is created before the step that opens it. The tests share only the folder, which
// init() empties before each one, so none relies on files left by another.
class tst_MainFormLifecycle : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, while its contents are replaced before every test.
    QTemporaryDir m_dir;

    IniLocation locate() {
        const IniLocation where = LocateTestIni(m_dir.path());
        // QVERIFY returns without a value when it fails, which a function returning IniLocation
        // cannot do. The lambda takes that return, so a failure is recorded but the function
        // carries on.
        [&] { QVERIFY(!where.IniFilePath.isEmpty()); }();
        return where;
    }

    // The first two sample pages in <dir>/project, and a settings file with one text file per
    // image that ends on `lastPage` (a base name), with `extra` settings lines.
    IniLocation twoPageProject(const QString& lastPage, const QByteArray& extra) {
        const QString project = m_dir.filePath("project");
        const QString sample = QStringLiteral(QUILLAN_SOURCE_DIR) + "/resources/sample/";
        QDir().mkpath(project);
        // QFile::copy refuses to overwrite, so this depends on init() having removed the pages of
        // the test before.
        for (const char* page : {"page-01-register.jpg", "page-02-register-sideways.jpg"})
            [&] { QVERIFY(QFile::copy(sample + page, project + "/" + page)); }();
        const IniLocation where = locate();
        // Append keeps what the file already holds. The added lines have no section header, so
        // they belong to the section the file ends on.
        QFile f(where.IniFilePath);
        [&] { QVERIFY(f.open(QIODevice::Append)); }();
        const QString last = project + "/" + lastPage;
        // `extra` must be empty or end in a newline, or its last line would run into LastPictFile.
        // With `lastPage` "page-01-register" the entries end in project/page-01-register.jpg and
        // project/page-01-register.rtf.
        f.write("EachPhotoApart=1\n" + extra + "LastPictFile=" + (last + ".jpg").toUtf8() +
                "\nLastEditFile=" + (last + ".rtf").toUtf8() + "\n");
        // Leaving the function destroys `f`, which flushes and closes it, so the caller can start
        // a window on the file straight away.
        return where;
    }

private slots:
    // Sends QStandardPaths to test locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls this before every test function and again before each data row.
    void init() {
        QDir(m_dir.path()).removeRecursively();
        // removeRecursively() deletes the folder itself too, and m_dir does not make it again.
        QDir().mkpath(m_dir.path());
    }

    void firstStartAndCloseLeaveAReadableFile() {
        const IniLocation where = locate();
        {
            TMainForm w(where, {});
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.windowTitle(), QString("Quillan 2.6.0 BETA - (new)"));
            w.GlobalSettings()->SetZoomStep(25);
            // No such image is created. The path only has to survive the round trip, and it
            // provokes the warning at the second start.
            w.GlobalSettings()->SetPictFile(m_dir.filePath("pages/p1.jpg"));
            QVERIFY(w.close());
        }
        IniFile f;
        QCOMPARE(f.load(where.IniFilePath).status, IniFile::LoadStatus::Ok);
        const QStringList keys = f.keys("TMainForm");
        for (const char* k : {"HelpFile", "ProgramVersion", "ZoomStep", "LastPictFile",
                              "LastEditPos", "CurrentImagePage", "VertPictPos", "HorPictPos",
                              "Zoom", "Brightness", "TimeSpent", "TimerNotation", "WindowWidth"}) {
            // The key is passed as the message, so a failure names the one that is missing.
            QVERIFY2(keys.contains(k), k);
        }
        // Keeps the exact bytes of the first close, for comparison after the second.
        const QByteArray first = [&] {
            QFile file(where.IniFilePath);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();

        // A second start reads the same values back and, closed at once, writes them unchanged.
        {
            TMainForm w(where, {});
            QCOMPARE(w.GlobalSettings()->ZoomStep(), 25);
            QCOMPARE(w.GlobalSettings()->PictFile(), m_dir.filePath("pages/p1.jpg"));
            // The stored image is gone: its warning is shown and nothing else changes.
            MessageBoxAnswerer answerer({QMessageBox::Ok});
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(answerer.seen().size(), size_t(1));
            QCOMPARE(answerer.seen().front().caption, QString("Error loading image"));
            QVERIFY(w.close());
        }
        QFile file(where.IniFilePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compares whole files, so a changed key order or format fails just as a changed value
        // does.
        QCOMPARE(file.readAll(), first);
    }

    void closeQuestion_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("cancel keeps the window and the text") << QMessageBox::Cancel << false;
        QTest::newRow("no closes without saving") << QMessageBox::No << true;
        // Yes on an untitled text opens Save As; cancelling it keeps the window open.
        QTest::newRow("yes with a failed save keeps the window") << QMessageBox::Yes << false;
    }
    void closeQuestion() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, closes);
        TMainForm w(locate(), {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(w.Editor(), "A line of text");
        // The first reply goes to the save question; the Ok is there in case another box follows.
        // The null file name for Save As stands for cancelling it.
        MessageBoxAnswerer answerer({answer, QMessageBox::Ok});
        FileDialogAnswerer saveAs({QString()});
        QCOMPARE(w.close(), closes);
        // Only Yes may lead to Save As: one dialog for that row, none for Cancel and No.
        QCOMPARE(saveAs.seen().size(), size_t(answer == QMessageBox::Yes ? 1 : 0));
        QVERIFY(!answerer.seen().empty());
        QCOMPARE(answerer.seen().front().caption, QString("Save file?"));
        QCOMPARE(answerer.seen().front().text,
                 QString("The text in the current file has changed.\nSave this file?"));
        // Holds for the No row as well: `w` is on the stack, so closing only hides it and the
        // editor can still be read.
        QCOMPARE(w.Editor()->toPlainText(), QString("A line of text"));
        if (!closes)
            QVERIFY(w.isVisible());
    }

    void closingIsRefusedDuringAPdfExtraction() {
        TMainForm w(locate(), {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(w.Editor(), "typed");
        // Only the flag is set and no extraction runs. The text typed before it leaves something
        // unsaved, so a save question would appear if the refusal did not come first.
        w.PdfThreadRunning = true;
        {
            MessageBoxAnswerer answerer({QMessageBox::Ok});
            QVERIFY(!w.close());
            QCOMPARE(answerer.seen().size(), size_t(1));  // no save question behind the refusal
            QCOMPARE(answerer.seen()[0].caption, QString("Cannot close program"));
            QCOMPARE(
                answerer.seen()[0].text,
                QString(
                    "The program cannot close at the moment: the pdf extraction is not yet done!"));
        }
        // With the flag cleared the same window closes by the usual route, and the save question
        // that was held back is now answered with No.
        w.PdfThreadRunning = false;
        MessageBoxAnswerer again({QMessageBox::No});
        QVERIFY(w.close());
    }

    void damagedSettingsFileIsKeptAndReported() {
        const IniLocation where = locate();
        QFile f(where.IniFilePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length is given because the text contains zero bytes, at which a plain C string
        // would end. It adds up as 12 + 12 for the two good lines, 4 for the control bytes and 9
        // for " garbage" with its newline: 37.
        f.write(QByteArray("[TMainForm]\nZoomStep=33\n\0\0\0\x7f garbage\n", 37));
        f.close();
        // Must exist before the window is constructed: the report is already counted before
        // show().
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        {
            TMainForm w(where, {});
            QCOMPARE(answerer.seen().size(), size_t(1));
            QVERIFY(answerer.seen()[0].text.contains(where.IniFilePath + ".damaged"));
            QCOMPARE(w.GlobalSettings()->ZoomStep(), 33);  // what could be read is kept
            w.show();
            QVERIFY(w.close());
        }
        QVERIFY(QFile::exists(where.IniFilePath + ".damaged"));
        IniFile reread;
        // After the close, the file under the original name must load without damage and still
        // hold the rescued value.
        QCOMPARE(reread.load(where.IniFilePath).status, IniFile::LoadStatus::Ok);
        QCOMPARE(reread.value("TMainForm", "ZoomStep").value(), QString("33"));
    }

    void loadFilesOnStartupOffStartsEmpty() {
        const IniLocation where = locate();
        QFile f(where.IniFilePath);
        QVERIFY(f.open(QIODevice::Append));
        // Both paths are stored so that an empty start can only come from LoadFilesOnStartup=0,
        // not from having nothing to open.
        f.write("LoadFilesOnStartup=0\nLastEditFile=/texts/a.rtf\nLastPictFile=/pages/a.jpg\n");
        f.close();
        TMainForm w(where, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.GlobalSettings()->EditFile(), QString("(new)"));  // the untitled marker
        QVERIFY(w.windowTitle().endsWith("(new)"));
        QVERIFY(w.close());
    }

    // A page turn writes the settings file, so that a program killed afterwards still
    // starts at the page and text it was on.
    void pageTurnWritesTheSettingsFile() {
        // SaveDontAsk=1 lets the page turn save the typed text without a question, so no answerer
        // is needed here.
        const IniLocation where = twoPageProject("page-01-register", "SaveDontAsk=1\n");
        const QString project = m_dir.filePath("project");

        TMainForm w(where, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(w.Editor(), "Page one");
        w.ImageNavigator()->NextPictActnExecute();
        // Polls while the event loop runs, so the new page need not be shown the moment the call
        // returns.
        QTRY_COMPARE(w.ImageNavigator()->ShownEntry(), project + "/page-02-register-sideways.jpg");
        QTest::keyClicks(w.Editor(), "Page");

        IniFile onDisk;  // read while the program still runs, as after a kill
        QCOMPARE(onDisk.load(where.IniFilePath).status, IniFile::LoadStatus::Ok);
        QCOMPARE(onDisk.value("TMainForm", "LastPictFile").value_or(QString()),
                 project + "/page-02-register-sideways.jpg");
        QCOMPARE(onDisk.value("TMainForm", "LastEditFile").value_or(QString()),
                 project + "/page-02-register-sideways.rtf");
        QCOMPARE(onDisk.value("TMainForm", "CurrentImagePage").value_or(QString()), QString("1"));
        // twoPageProject() makes no text files, so this one can only come from saving "Page one"
        // at the page turn.
        QVERIFY(QFile::exists(project + "/page-01-register.rtf"));
        // Clears the modified mark left by the typing on page two, so that closing has no unsaved
        // text to deal with.
        w.Editor()->document()->setModified(false);
        QVERIFY(w.close());
    }

    void commandLineProjectIsOpened() {
        const IniLocation where = locate();
        QFile f(where.IniFilePath);
        QVERIFY(f.open(QIODevice::Append));
        f.write(
            "[TMainForm\\Projects]\nCount=1\nItem0=Letters\n[TMainForm\\Projects\\Letters]\nZoom="
            "175\n");
        f.close();
        CommandLineOptions options;
        // Lower case on purpose: the project is stored as "Letters", must be found regardless of
        // case, and is reported in its stored spelling. The zoom of 175 shows that its own section
        // was read.
        options.Project = "letters";
        TMainForm w(where, options);
        QCOMPARE(w.GlobalSettings()->ProjectName(), QString("Letters"));
        QCOMPARE(w.GlobalSettings()->ImageZoom(), 175);
    }

    // A file handed over by the file manager opens after start-up, in place of the page and
    // text the last run ended on: an image with its paired text, or a text file (whose name
    // differs from the image's, which the user is asked about as on any other opening).
    void commandLineFileIsOpened_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shownImage");
        QTest::addColumn<QString>("editFile");
        QTest::addColumn<QString>("text");
        // The caption of the message box expected on opening; empty means that no box may appear.
        QTest::addColumn<QString>("question");
        QTest::newRow("image") << "page-01-register.jpg"
                               << "page-01-register.jpg"
                               << "page-01-register.rtf"
                               << "register text"
                               << "";
        // letter.rtf has no image of its own, so the image of the last run, page two, stays beside
        // the new text.
        QTest::newRow("rtf") << "letter.rtf"
                             << "page-02-register-sideways.jpg"
                             << "letter.rtf"
                             << "letter text"
                             << "Filenames are different";
    }
    void commandLineFileIsOpened() {
        QFETCH(QString, given);
        QFETCH(QString, shownImage);
        QFETCH(QString, editFile);
        QFETCH(QString, text);
        QFETCH(QString, question);
        // The last run ended on page two, so the image row passes only if the given file replaces
        // both the stored page and its text.
        const IniLocation where = twoPageProject("page-02-register-sideways", {});
        const QString project = m_dir.filePath("project");
        // Each text differs, so the editor's content shows which file was opened; "last run" there
        // would mean the given file was ignored.
        for (const auto& [name, content] :
             {std::pair{"page-01-register.rtf", "{\\rtf1 register text}"},
              std::pair{"letter.rtf", "{\\rtf1 letter text}"},
              std::pair{"page-02-register-sideways.rtf", "{\\rtf1 last run}"}}) {
            QFile rtf(project + "/" + name);
            QVERIFY(rtf.open(QIODevice::WriteOnly));
            rtf.write(content);
        }

        // Goes through the real parser, with a switch ahead of the path, so picking the file out
        // of the arguments is tested too.
        const CommandLineOptions options = ParseCommandLine({"-d1", QDir(project).filePath(given)});
        MessageBoxAnswerer answerer({QMessageBox::No});
        TMainForm w(where, options);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The file opens only after start-up, so the text and the image are both waited for before
        // the editor is compared.
        QTRY_COMPARE(w.GlobalSettings()->EditFile(), project + "/" + editFile);
        QTRY_COMPARE(w.ImageNavigator()->ShownEntry(), project + "/" + shownImage);
        QCOMPARE(w.Editor()->toPlainText(), text);
        // front() on an empty list is undefined, so no box is turned into an empty caption,
        // matching the image row.
        QCOMPARE(answerer.seen().empty() ? QString() : answerer.seen().front().caption, question);
        QCOMPARE(answerer.seen().size(), question.isEmpty() ? 0u : 1u);
        QVERIFY(w.close());
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_MainFormLifecycle)
#include "tst_MainFormLifecycle.moc"
