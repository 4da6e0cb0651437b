// The manage-projects dialog on a real settings store: selecting, renaming (refusing invalid
// and taken names), deleting (never the current project), descriptions, sorting and the
// desktop shortcut, whose failure the user is told about.
#include "InputDialogAnswerer.h"
#include "MessageBoxAnswerer.h"
#include "TManageProjectsForm.h"
#include "TProjects.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the chain the dialog needs, in memory: ini text, settings manager, projects. Only Deeds
// has details of its own, so the tests can tell its fields from those of the others. A dialog from
// open() refers to the projects object here, so it must be destroyed before the fixture; declaring
// it later in the same scope does that.
struct Fixture {
    explicit Fixture(const QString& current = {}) : storage(QString{}) {
        QByteArray ini =
            "[TMainForm\\Projects]\nCount=3\nItem0=Letters\nItem1=Deeds\nItem2=Accounts\n"
            "[TMainForm\\Projects\\Deeds]\nDescription=Notary deeds\nLastEditFile=/t/deed.rtf\n"
            "LastPictFile=/p/deed.jpg\n";
        // Without this key there is no current project, which is a case of its own.
        if (!current.isEmpty())
            ini += "[TMainForm]\nProjectName=" + current.toUtf8() + "\n";
        storage.File().parse(ini);
        settings =
            std::make_unique<TSettingsManager>(&storage, nullptr, nullptr, nullptr, QString());
        // The ini text must be parsed before this call, as this is where the manager takes its
        // values from the storage.
        settings->LoadSettings();
        projects = std::make_unique<TProjects>(*settings);
    }
    std::unique_ptr<TManageProjectsForm> open(const QString& desktop = {}) {
        return std::make_unique<TManageProjectsForm>(
            *projects, TManageProjectsForm::Context{"/usr/bin/quillan", "Quillan", desktop});
    }
    static QStringList entries(const TManageProjectsForm& d) {
        QStringList names;
        for (int i = 0; i < d.ProjectsListBox->count(); ++i)
            names << d.ProjectsListBox->item(i)->text();
        return names;
    }
    // The name must be in the list: first() on an empty result is not allowed.
    static void select(TManageProjectsForm& d, const QString& name) {
        d.ProjectsListBox->findItems(name, Qt::MatchExactly).first()->setSelected(true);
    }
    // The order of these members matters. They are destroyed from the last to the first, so the
    // projects go before the settings they refer to, and the settings before the storage whose
    // address they were given.
    IniStorage storage;
    std::unique_ptr<TSettingsManager> settings;
    std::unique_ptr<TProjects> projects;
};

}  // namespace

// Drives the dialog by clicking its real buttons and then compares three places: the widgets, the
// project list in the settings and, where needed, the stored keys. Input and message boxes block
// until answered, so an answerer holding the replies in order is set up before the click, and its
// seen() list tells afterwards which boxes appeared. Each test starts from a fresh Fixture with
// Letters, Deeds and Accounts.
class tst_ManageProjectsForm : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void withoutACurrentProjectNothingIsSelected() {
        Fixture f;
        auto d = f.open();
        QVERIFY(d->ProjectsListBox->selectedItems().isEmpty());
        QVERIFY(!d->RenameBtn->isEnabled());
        QVERIFY(!d->DeleteBtn->isEnabled());
        QVERIFY(!d->CreateShortcutBtn->isEnabled());
        // The answer is there only in case a box should open; the empty seen() list shows that
        // none did.
        InputDialogAnswerer answerer({"never asked"});
        d->btnEditDescription->click();
        QVERIFY(answerer.seen().empty());
    }

    void theCurrentProjectCannotBeDeleted() {
        Fixture f("Deeds");
        auto d = f.open();
        QCOMPARE(d->ProjectsListBox->selectedItems().value(0)->text(), QString("Deeds"));
        QCOMPARE(d->edDescription->text(), QString("Notary deeds"));
        QCOMPARE(d->edTextFile->text(), QString("/t/deed.rtf"));
        QCOMPARE(d->edImgFile->toolTip(), QString("/p/deed.jpg"));
        QVERIFY(!d->DeleteBtn->isEnabled());
        QVERIFY(d->RenameBtn->isEnabled());

        Fixture::select(*d, "Letters");
        QVERIFY(d->DeleteBtn->isEnabled());
        {
            // The inner scope ends this answerer before the one that says Yes is set up.
            MessageBoxAnswerer no({QMessageBox::No});
            d->DeleteBtn->click();
            QCOMPARE(no.seen().at(0).text,
                     QString("Do you really want to delete project Letters?"));
            QCOMPARE(f.settings->ProjectsList().size(), 3);
        }
        MessageBoxAnswerer yes({QMessageBox::Yes});
        d->DeleteBtn->click();
        QCOMPARE(f.settings->ProjectsList(), (QStringList{"Deeds", "Accounts"}));
        QCOMPARE(Fixture::entries(*d), (QStringList{"Deeds", "Accounts"}));
        // The selection does not move to a neighbour, so a second click on Delete cannot remove
        // another project.
        QVERIFY(d->ProjectsListBox->selectedItems().isEmpty());
        QVERIFY(!d->RenameBtn->isEnabled());
    }

    void renaming() {
        Fixture f("Deeds");
        auto d = f.open();
        {
            // A change of case only, an invalid name, a taken name: nothing changes.
            InputDialogAnswerer names({"DEEDS", "Deeds/1811", "letters"});
            MessageBoxAnswerer boxes({QMessageBox::Ok, QMessageBox::Ok});
            for (int i = 0; i < 3; ++i)
                d->RenameBtn->click();
            QCOMPARE(names.seen().at(0).caption, QString("Rename project"));
            QCOMPARE(names.seen().at(0).prompt, QString("Enter a new name for this project: "));
            // Three attempts but two boxes: "DEEDS" is the project's own name in capitals and is
            // passed over silently, the slash makes the second name invalid, and "letters" clashes
            // with Letters because case is ignored.
            QCOMPARE(boxes.seen().size(), size_t(2));
            QCOMPARE(boxes.seen().at(0).caption, QString("Invalid project name"));
            QCOMPARE(boxes.seen().at(1).text, QString("Project letters already exists"));
            QCOMPARE(f.settings->ProjectsList(), (QStringList{"Letters", "Deeds", "Accounts"}));
        }
        InputDialogAnswerer name({"Deeds 1811"});
        d->RenameBtn->click();
        // Renaming the current project has to carry the current name along, or the settings would
        // point to a project that is gone.
        QCOMPARE(f.settings->ProjectName(), QString("Deeds 1811"));
        QCOMPARE(Fixture::entries(*d), (QStringList{"Letters", "Accounts", "Deeds 1811"}));
        // The renamed project moves to the end, while the selection stays on the second row, where
        // Accounts now stands.
        QCOMPARE(d->ProjectsListBox->selectedItems().value(0)->text(), QString("Accounts"));
        // The project's stored keys move to a section under the new name.
        QCOMPARE(f.storage.ReadString("TMainForm\\Projects\\Deeds 1811\\Description"),
                 QString("Notary deeds"));
    }

    void description() {
        Fixture f;
        auto d = f.open();
        Fixture::select(*d, "Deeds");
        // The null string stands for cancelling the second box, which must leave the description
        // as it was.
        InputDialogAnswerer answer({"Deeds of 1811", QString()});
        d->btnEditDescription->click();
        QCOMPARE(answer.seen().at(0).initial, QString("Notary deeds"));
        QCOMPARE(d->edDescription->text(), QString("Deeds of 1811"));
        QCOMPARE(d->edDescription->toolTip(), QString("Deeds of 1811"));
        d->btnEditDescription->click();  // cancelled
        QCOMPARE(f.settings->ProjectReadString("Deeds", "Description", {}),
                 QString("Deeds of 1811"));
    }

    void sorting() {
        Fixture f;
        auto d = f.open();
        QVERIFY(!d->SortedCheck->isChecked());
        d->SortedCheck->click();
        QCOMPARE(Fixture::entries(*d), (QStringList{"Accounts", "Deeds", "Letters"}));
        // Sorting changes the stored list too, not just what the dialog shows.
        QCOMPARE(f.settings->ProjectsList(), (QStringList{"Accounts", "Deeds", "Letters"}));
        QVERIFY(f.settings->SortProjects());
        d->SortedCheck->click();  // off: both keep the present order
        QVERIFY(!f.settings->SortProjects());
        // Sorted, Bible would come between Accounts and Deeds. Landing at the end shows that
        // sorting is really off, while the earlier order was not undone.
        f.projects->NewProject("Bible");
        QCOMPARE(f.settings->ProjectsList(),
                 (QStringList{"Accounts", "Deeds", "Letters", "Bible"}));
    }

    void shortcut() {
        Fixture f("Deeds");
        auto d = f.open(m_dir.path());
        d->CreateShortcutBtn->click();
        QFile file(m_dir.filePath("Quillan - Deeds.desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        // The project name follows -p without a space, the form in which the command line takes
        // its values.
        QVERIFY(content.contains("Exec=/usr/bin/quillan -pDeeds\n"));
        QVERIFY(content.contains("Comment=Quillan - Project Deeds\n"));

        // This folder is never created, so the shortcut cannot be written, and the message has to
        // name the place.
        auto missing = f.open(m_dir.filePath("no desktop"));
        MessageBoxAnswerer told({QMessageBox::Ok});
        missing->CreateShortcutBtn->click();
        QCOMPARE(told.seen().size(), size_t(1));
        QCOMPARE(told.seen().at(0).caption, QString("Create Shortcut"));
        QVERIFY(told.seen().at(0).text.contains("no desktop"));
    }
};

// Widgets need a full QApplication, so this test cannot use the guiless main of the other settings
// tests.
QTEST_MAIN(tst_ManageProjectsForm)
#include "tst_ManageProjectsForm.moc"
