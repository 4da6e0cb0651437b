// Projects on the real main window: each project comes back where it was left, with its own
// text, caret, image, scroll, zoom, highlighter, quick texts and autoreplacement file; a
// switch whose old text cannot be saved keeps the old project; -p at start opens a project
// whatever the case of its name; the project timer counts, pauses when the program loses the
// foreground and resumes on typing; the options dialog's OK reaches the window and the file
// at once, and Cancel leaves the file as it was.
#include "FileDialogAnswerer.h"
#include "IniFile.h"
#include "InputDialogAnswerer.h"
#include "MessageBoxAnswerer.h"
#include "QuilIniConverter.h"
#include "TCommandRegistry.h"
#include "TImageCommands.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TManageProjectsForm.h"
#include "TOptionsController.h"
#include "TOptionsForm.h"
#include "TPellImgView.h"
#include "TPictFileCombo.h"
#include "TProjects.h"
#include "TProjectsController.h"
#include "TTextDocumentController.h"
#include "TestIniLocation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// What a user sees of a project after coming back to it.
struct ProjectView {
    QString text;
    int caret = -1;
    QString picture;
    int vert = 0;
    int hor = 0;
    int zoom = 0;
    bool highlighter = false;
    int highlighterOffset = 0;
    QString quickText;
    QString autoReplaceFile;
};

}  // namespace

class tst_MainFormProjects : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    int m_configs = 0;

    IniLocation locate(const QByteArray& extra = {}) {
        return LocateTestIni(m_dir.filePath(QString("config%1").arg(++m_configs)),
                             m_dir.filePath("program"), extra);
    }

    std::unique_ptr<TMainForm> window(const IniLocation& where, CommandLineOptions options = {}) {
        auto w = std::make_unique<TMainForm>(where, options);
        w->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
        w->Editor()->setFocus();
        return w;
    }

    // A tall page with stripes, so that scrolling and zooming show.
    QString page(const QString& folder, const QString& name) {
        QDir().mkpath(m_dir.filePath(folder));
        QImage image(900, 2400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        for (int y = 0; y < image.height(); y += 60)
            p.fillRect(0, y, image.width(), 8, Qt::black);
        p.end();
        const QString file = m_dir.filePath(folder + "/" + name);
        image.save(file, "PNG");
        return file;
    }

    static QComboBox* projectsCombo(TMainForm& w) {
        return qobject_cast<QComboBox*>(w.Commands()->Widget("ProjectsCombo"));
    }
    static QLabel* clock(TMainForm& w) {
        return qobject_cast<QLabel*>(w.Commands()->Widget("lblTime"));
    }

    // The user picks a project in the tool bar's box.
    static void pickProject(TMainForm& w, const QString& name) {
        QComboBox* box = projectsCombo(w);
        const int index = box->findText(name);
        QVERIFY2(index >= 0, qPrintable(name));
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    static void newProject(TMainForm& w, const QString& name) {
        InputDialogAnswerer names({name});
        w.Commands()->Action("NewProjectActn")->trigger();
        QCOMPARE(w.GlobalSettings()->ProjectName(), name);
    }

    static ProjectView seen(TMainForm& w) {
        ProjectView v;
        v.text = w.Editor()->toPlainText();
        v.caret = w.Editor()->textCursor().position();
        v.picture = w.GlobalSettings()->PictFile();
        v.vert = w.ImgView()->VertImagePos();
        v.hor = w.ImgView()->HorImagePos();
        v.zoom = w.ImgView()->Zoom();
        v.highlighter = w.ImgView()->RulerVisible();
        v.highlighterOffset = w.ImgView()->RulerOffset();
        v.quickText = w.GlobalSettings()->GetQuickText(1);
        v.autoReplaceFile = w.GlobalSettings()->AutoReplaceManager()->Filename();
        return v;
    }

    static void compareViews(const ProjectView& got, const ProjectView& want) {
        QCOMPARE(got.text, want.text);
        QCOMPARE(got.caret, want.caret);
        QCOMPARE(got.picture, want.picture);
        QCOMPARE(got.vert, want.vert);
        QCOMPARE(got.hor, want.hor);
        QCOMPARE(got.zoom, want.zoom);
        QCOMPARE(got.highlighter, want.highlighter);
        QCOMPARE(got.highlighterOffset, want.highlighterOffset);
        QCOMPARE(got.quickText, want.quickText);
        QCOMPARE(got.autoReplaceFile, want.autoReplaceFile);
    }

    // Working in the current project as a user does: an image of its own folder, typed text,
    // the caret put back, the image zoomed and moved, the highlighter shown and moved, quick
    // text 1 taken from the selection.
    ProjectView work(TMainForm& w, const QString& folder, const QString& text, int caret, int zoom,
                     QPoint scroll, bool highlighter, int band) {
        w.GlobalSettings()->SetEachPhotoApart(true);
        w.GlobalSettings()->SetAutoReplaceFile(m_dir.filePath(folder + ".qad"));
        w.ImageNavigator()->OpenPicture(page(folder, "page1.png"));
        // The keys of commands reach the window once it is active again after the dialogs.
        w.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        w.Editor()->setFocus();
        QTest::keyClicks(w.Editor(), text);
        QTextCursor c = w.Editor()->textCursor();
        c.setPosition(0);
        c.setPosition(4, QTextCursor::KeepAnchor);
        w.Editor()->setTextCursor(c);
        QTest::keySequence(w.Editor(), QKeySequence("Alt+Shift+1"));
        c.setPosition(caret);
        w.Editor()->setTextCursor(c);
        w.ImgView()->SetZoom(zoom);
        w.ImgView()->ScrollTo(scroll.x(), scroll.y());
        QAction* show = w.Commands()->Action("actShowImageRuler");
        if (show->isChecked() != highlighter)
            show->trigger();
        if (highlighter)
            w.ImgView()->SetRulerOffset(band);
        return seen(w);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void eachProjectComesBackWhereItWasLeft() {
        auto w = window(locate());
        // Every save question at a switch is answered Yes.
        MessageBoxAnswerer yes({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes,
                                QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});

        newProject(*w, "Letters");
        const ProjectView letters =
            work(*w, "letters", "Dear sir, your letter", 9, 150, {40, 700}, true, 120);
        QVERIFY(letters.vert > 0);
        QCOMPARE(letters.quickText, QString("Dear"));

        newProject(*w, "Deeds");
        const ProjectView deeds = work(*w, "deeds", "Know all men", 3, 75, {0, 300}, false, 0);
        QCOMPARE(deeds.quickText, QString("Know"));
        QVERIFY(deeds.picture != letters.picture);

        for (int round = 0; round < 2; ++round) {
            pickProject(*w, "Letters");
            QCOMPARE(w->GlobalSettings()->ProjectName(), QString("Letters"));
            QCOMPARE(projectsCombo(*w)->currentText(), QString("Letters"));
            compareViews(seen(*w), letters);
            QVERIFY(!w->State().FProjectLoading);

            pickProject(*w, "Deeds");
            QCOMPARE(w->GlobalSettings()->ProjectName(), QString("Deeds"));
            compareViews(seen(*w), deeds);
        }
        // The texts were saved into their own projects' folders, never into each other's.
        QCOMPARE(QFileInfo(w->TextDocument()->EditFile()).dir().dirName(), QString("deeds"));
        QVERIFY(QFile::exists(m_dir.filePath("letters/page1.rtf")));
        QVERIFY(QFile::exists(m_dir.filePath("deeds/page1.rtf")));
        w->Editor()->document()->setModified(false);
    }

    // Cancel at the save question, or a save that fails, abandons the switch: the old
    // project stays current with its text, its file and its box entry.
    void aSwitchWhoseTextCannotBeSavedKeepsTheOldProject_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("failingSave");
        QTest::newRow("cancel") << QMessageBox::Cancel << false;
        QTest::newRow("failed save") << QMessageBox::Yes << true;
    }
    void aSwitchWhoseTextCannotBeSavedKeepsTheOldProject() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, failingSave);
        auto w = window(locate());
        {
            MessageBoxAnswerer none({});
            newProject(*w, "Old");
            newProject(*w, "New");
        }
        // Back in Old, with a text bound to a file that cannot be written.
        pickProject(*w, "Old");
        const QString file = m_dir.filePath(QString("old%1.rtf").arg(m_configs));
        {
            FileDialogAnswerer saveAs({file});
            QTest::keyClicks(w->Editor(), "old text");
            QVERIFY(w->TextDocument()->DoTextSave());
        }
        QTest::keyClicks(w->Editor(), " more");
        if (failingSave) {
            // Something the save cannot replace now stands under the file's name.
            w->GlobalSettings()->SetMakeBackup(false);
            QVERIFY(QFile::rename(file, file + ".keep"));
            QVERIFY(QDir().mkdir(file));
        }

        MessageBoxAnswerer boxes({answer, QMessageBox::Ok, QMessageBox::Ok});
        pickProject(*w, "New");
        if (failingSave) {
            QVERIFY(QDir().rmdir(file));
            QVERIFY(QFile::rename(file + ".keep", file));
        }

        QVERIFY(!boxes.seen().empty());
        QCOMPARE(boxes.seen().front().caption, QString("Save file?"));
        QCOMPARE(w->GlobalSettings()->ProjectName(), QString("Old"));
        QCOMPARE(projectsCombo(*w)->currentText(), QString("Old"));
        QCOMPARE(w->Editor()->toPlainText(), QString("old text more"));
        QCOMPARE(w->TextDocument()->EditFile(), file);
        QCOMPARE(w->GlobalSettings()->EditFile(), file);
        QVERIFY(w->TextModified());
        QVERIFY(!w->State().FProjectLoading);
        w->Editor()->document()->setModified(false);
    }

    // A project whose text file is not written yet starts with a new text bound to that
    // name, as the same file does without projects, and no error.
    void aProjectsUnwrittenTextIsANewTextBoundToItsName() {
        const QString missing = m_dir.filePath("fresh/page9.rtf");
        auto w =
            window(locate("[TMainForm\\Projects]\nCount=1\nItem0=Fresh\n"
                          "[TMainForm\\Projects\\Fresh]\nEachPhotoApart=1\nLastEditFile=" +
                          missing.toUtf8() + "\n"));
        MessageBoxAnswerer boxes({});
        pickProject(*w, "Fresh");
        QVERIFY(boxes.seen().empty());
        QCOMPARE(w->TextDocument()->EditFile(), missing);
        QVERIFY(w->Editor()->toPlainText().isEmpty());
    }

    void startingWithAProjectOptionOpensItWhateverItsCase() {
        CommandLineOptions options;
        options.Project = "ABC";
        auto w = window(locate("[TMainForm\\Projects]\nCount=2\nItem0=abc\nItem1=other\n"
                               "[TMainForm\\Projects\\abc]\nZoomStep=1\nInsertFileDefinition=abc-"
                               "text\n"),
                        options);
        QCOMPARE(w->GlobalSettings()->ProjectName(), QString("abc"));
        QCOMPARE(projectsCombo(*w)->currentText(), QString("abc"));
        QCOMPARE(w->GlobalSettings()->InsertFileDefinition(), QString("abc-text"));
    }

    // The manage-projects command opens its dialog over the window; what is changed there
    // (sorting, a rename) shows in the project box once it closes.
    void manageProjectsChangesShowInTheProjectBox() {
        auto w =
            window(locate("[TMainForm\\Projects]\nCount=3\nItem0=Zeeland\nItem1=Antwerp\n"
                          "Item2=Maas\n"));
        bool seen = false;
        QTimer::singleShot(50, this, [&] {
            auto* dialog = qobject_cast<TManageProjectsForm*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen = true;
            dialog->SortedCheck->click();
            dialog->ProjectsListBox->setCurrentRow(0);
            InputDialogAnswerer name({"Aachen"});
            dialog->RenameBtnClick();
            dialog->CloseBtn->click();
        });
        w->Commands()->Action("ManageProjectsActn")->trigger();
        QVERIFY(seen);
        QStringList entries;
        for (int i = 0; i < projectsCombo(*w)->count(); ++i)
            entries << projectsCombo(*w)->itemText(i);
        QCOMPARE(entries, (QStringList{"(none)", "Aachen", "Maas", "Zeeland"}));
        QVERIFY(w->GlobalSettings()->SortProjects());
    }

    // The timer with a clock the test moves: it counts while running, stops counting when
    // the program loses the foreground and counts again when it is back, and a manually
    // paused timer resumes on typing when the project says so.
    void theTimerCountsPausesAndResumes() {
        auto w = window(locate());
        qint64 now = 1'000'000;
        w->Projects()->SetClock([&now] { return now; });
        bool front = false;
        TProjectsController* c = w->ProjectsController();
        c->SetForegroundTest([&front] { return front; });
        {
            MessageBoxAnswerer none({});
            newProject(*w, "Timed");
        }
        QVERIFY(clock(*w)->text().isEmpty());
        QVERIFY(!w->Commands()->Action("actResetProjectTimer")->isEnabled());

        w->Commands()->Action("actToggleProjectTimer")->trigger();
        QVERIFY(w->GlobalSettings()->TimerEnabled());
        QVERIFY(w->Commands()->Action("actToggleProjectTimer")->isChecked());
        QVERIFY(w->Commands()->Action("actResetProjectTimer")->isEnabled());
        QVERIFY(c->ProjTimeTimer()->isActive());
        now += 75'000;
        c->TimerListEvents0Timer();
        QCOMPARE(clock(*w)->text(), QString("  1:15 "));

        // Away: an hour in another program is not counted.
        c->AppEventsDeactivate();
        QVERIFY(w->GlobalSettings()->TimerPaused());
        QVERIFY(!c->ProjTimeTimer()->isActive());
        QCOMPARE(clock(*w)->text(), QString("  1:15  (paused)"));
        now += 3'600'000;
        c->TimerListEvents1Timer();  // still not in front
        QVERIFY(w->GlobalSettings()->TimerPaused());
        front = true;
        c->TimerListEvents1Timer();
        QVERIFY(!w->GlobalSettings()->TimerPaused());
        now += 2'000;
        c->TimerListEvents0Timer();
        QCOMPARE(clock(*w)->text(), QString("  1:17 "));

        // Paused by hand, typing resumes it only when so set.
        w->Commands()->Action("actToggleProjectTimer")->trigger();
        QVERIFY(w->GlobalSettings()->TimerPaused());
        QTest::keyClicks(w->Editor(), "a");
        QVERIFY(w->GlobalSettings()->TimerPaused());
        w->Commands()->Action("actResumeTimerWhenTyping")->trigger();
        QVERIFY(w->Commands()->Action("actResumeTimerWhenTyping")->isChecked());
        now += 60'000;
        QTest::keyClicks(w->Editor(), "b");
        QVERIFY(!w->GlobalSettings()->TimerPaused());
        now += 1'000;
        c->TimerListEvents0Timer();
        QCOMPARE(clock(*w)->text(), QString("  1:18 "));

        // The clock label itself starts and pauses the timer.
        QTest::mouseClick(clock(*w), Qt::LeftButton);
        QVERIFY(w->GlobalSettings()->TimerPaused());
        QCOMPARE(qRound(w->Projects()->TimeSpent() * 86400.0), 78);

        // Reset, after its question, starts again at 0.
        MessageBoxAnswerer yes({QMessageBox::Yes});
        w->Commands()->Action("actResetProjectTimer")->trigger();
        QCOMPARE(yes.seen().size(), size_t(1));
        QCOMPARE(yes.seen().front().caption, QString("Reset project timer"));
        QVERIFY(clock(*w)->text().startsWith("  0:00 "));
        w->Editor()->document()->setModified(false);
    }

    // The clock belongs to its project: another project does not count the first one's time.
    void eachProjectKeepsItsOwnTime() {
        auto w = window(locate());
        qint64 now = 0;
        w->Projects()->SetClock([&now] { return now; });
        w->ProjectsController()->SetForegroundTest([] { return true; });
        MessageBoxAnswerer boxes({});
        newProject(*w, "First");
        w->Commands()->Action("actToggleProjectTimer")->trigger();
        now += 30'000;
        newProject(*w, "Second");
        QVERIFY(!w->GlobalSettings()->TimerEnabled());
        now += 600'000;
        pickProject(*w, "First");
        now += 5'000;
        QCOMPARE(qRound(w->Projects()->TimeSpent() * 86400.0), 35);
    }

    // OK applies every change to the window at once and writes the settings file.
    void optionsOkReachesTheWindowAndTheFile() {
        const IniLocation where = locate();
        auto w = window(where);
        bool changed = false;
        connect(w->Options(), &TOptionsController::dialogShown, this, [&](QWidget* d) {
            auto* form = qobject_cast<TOptionsForm*>(d);
            form->AutoSaveCheck->setChecked(true);
            form->MinutesEdit->setValue(7);
            form->cbShowProgress->setChecked(!form->cbShowProgress->isChecked());
            form->cbxAutoRotateJpeg->setChecked(false);
            form->DefaultPictTop->setValue(120);
            form->cbResolution->setCurrentText("150");
            changed = true;
            form->OKBtn->click();
        });
        const bool progress = w->GlobalSettings()->ShowImageProgress();
        w->Commands()->Action("OptionsActn")->trigger();
        QVERIFY(changed);

        QTimer* autoSave = w->TextDocument()->AutoSaveTimer();
        QVERIFY(autoSave->isActive());
        QCOMPARE(autoSave->interval(), 7 * 60000);
        QCOMPARE(w->ImageNavigator()->PictFileCombo()->ShowProgress(), !progress);
        QVERIFY(w->ImgView()->DisableAutoRotate());
        QCOMPARE(w->ImgView()->StartVertImagePos(), 120);
        QVERIFY(w->Commands()->Action("actPdf150dpi")->isChecked());

        IniFile file;
        QVERIFY(file.load(where.IniFilePath).status == IniFile::LoadStatus::Ok);
        QCOMPARE(file.value("TMainForm", "AutoSaveInterval").value_or(""), QString("7"));
        QCOMPARE(file.value("TMainForm", "AutoSave").value_or(""), QString("1"));
        QCOMPARE(file.value("TMainForm", "DefVertPictPos").value_or(""), QString("120"));
        QCOMPARE(file.value("TMainForm", "PdfResolution").value_or(""), QString("150"));
    }

    void optionsCancelLeavesTheFileAsItWas() {
        const IniLocation where = locate();
        auto w = window(where);
        QVERIFY(w->FlushSettings());
        QFile before(where.IniFilePath);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        const int interval = w->TextDocument()->AutoSaveTimer()->interval();

        connect(w->Options(), &TOptionsController::dialogShown, this, [](QWidget* d) {
            auto* form = qobject_cast<TOptionsForm*>(d);
            form->MinutesEdit->setValue(form->MinutesEdit->value() == 9 ? 10 : 9);
            form->DefaultPictTop->setValue(333);
            form->cbResolution->setCurrentText("300");
            form->CancelBtn->click();
        });
        w->Commands()->Action("OptionsActn")->trigger();

        QCOMPARE(w->TextDocument()->AutoSaveTimer()->interval(), interval);
        QVERIFY(w->GlobalSettings()->DefVertScrollPos() != 333);
        QFile after(where.IniFilePath);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }
};

QTEST_MAIN(tst_MainFormProjects)
#include "tst_MainFormProjects.moc"
