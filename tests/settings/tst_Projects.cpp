// Projects on the settings store: a new project takes over the current scope, deleting and
// renaming touch exactly one section, and the project timer counts on a monotonic clock,
// whatever changes its stored state.
#include "TProjects.h"

#include <QTest>

namespace {

// Settings is given the address of storage and projects a reference to the settings, so the
// members stand in dependency order: C++ destroys them in reverse, and storage has to outlive
// both.
struct Fixture {
    explicit Fixture(const QByteArray& ini = {}) : storage(QString{}) {
        // The INI text goes into the store in memory and has to be there before LoadSettings reads
        // it, so a test needs no settings file.
        storage.File().parse(ini);
        settings =
            std::make_unique<TSettingsManager>(&storage, nullptr, nullptr, nullptr, QString());
        settings->LoadSettings();
        projects = std::make_unique<TProjects>(*settings);
        // The lambda captures this and reads ms at each call, so advanceSeconds takes effect at
        // once and the fixture has to stay at one address.
        projects->SetClock([this] { return ms; });
    }
    void advanceSeconds(double s) { ms += qint64(s * 1000); }
    QString text() const { return projects->TimeSpentText(); }
    IniStorage storage;
    std::unique_ptr<TSettingsManager> settings;
    std::unique_ptr<TProjects> projects;
    // With a start other than 0, a count taken from the raw clock instead of a difference shows
    // up: it would read 16:40 before any time has passed.
    qint64 ms = 1'000'000;
};

}  // namespace

class tst_Projects : public QObject {
    Q_OBJECT
private slots:
    void newProjectTakesOverTheCurrentScope() {
        // No ProjectName is given, so the scope that NewProject copies from is the TMainForm
        // section itself.
        Fixture f(
            "[TMainForm]\nNumPixels2Move=40\nInsertFileOnNextImage=1\nText2=Anno\n"
            "PdfResolution=150\nEachPhotoApart=1\nLastPictFile=/p/a.jpg\n"
            "AlternateLeftRightRotation=1\n");
        IniStorage& storage = f.storage;
        TSettingsManager& s = *f.settings;
        f.projects->NewProject("Letters");
        QCOMPARE(s.ProjectName(), QString("Letters"));
        QCOMPARE(s.ProjectsList(), QStringList{"Letters"});
        const QString p = "TMainForm\\Projects\\Letters\\";
        QCOMPARE(storage.ReadString(p + "NumPixels2Move"), QString("40"));
        QCOMPARE(storage.ReadString(p + "InsertFileOnNextImage"), QString("1"));
        QCOMPARE(storage.ReadString(p + "Text2"), QString("Anno"));
        QCOMPARE(storage.ReadString(p + "PdfResolution"), QString("150"));
        QCOMPARE(storage.ReadString(p + "LastPictFile"), QString("/p/a.jpg"));
        QCOMPARE(storage.ReadString(p + "AlternateLeftRightRotation"), QString("1"));
        QVERIFY(!storage.ValueExists(p + "EachPhotoApart"));  // starts at its default
        QVERIFY(s.InsertFileOnNextImage());
        QCOMPARE(storage.ReadString("TMainForm\\NumPixels2Move"), QString("40"));  // kept there too
        // Names are compared without regard to case, so the existing Letters blocks LETTERS; a dot
        // is refused in any case, while a space and digits are accepted.
        QVERIFY(!f.projects->CanCreate("LETTERS"));
        QVERIFY(!f.projects->CanCreate("a.b"));
        QVERIFY(f.projects->CanCreate("Deeds 1811"));
    }

    void deleteAndRenameTouchExactlyOneSection() {
        // Abc is a prefix of Abcd and has a subsection, so deleting by prefix would take too much.
        // Letters has a section but no place in the list: its name is free, yet its section holds
        // an old key.
        Fixture f(
            "[TMainForm]\nProjectName=Cur\n[TMainForm\\Projects]\nCount=3\nItem0=Abc\n"
            "Item1=Abcd\nItem2=Cur\n[TMainForm\\Projects\\Abc]\nZoom=1\n"
            "[TMainForm\\Projects\\Abc\\Sub]\nZoom=4\n"
            "[TMainForm\\Projects\\Abcd]\nZoom=2\n[TMainForm\\Projects\\Cur]\nZoom=3\n"
            "[TMainForm\\Projects\\Letters]\nStale=1\n");
        IniStorage& storage = f.storage;
        TSettingsManager& s = *f.settings;
        TProjects& projects = *f.projects;
        projects.DeleteProject("ABC");
        QCOMPARE(s.ProjectsList(), (QStringList{"Abcd", "Cur"}));
        QVERIFY(!storage.File().hasSection("TMainForm\\Projects\\Abc"));
        QCOMPARE(storage.ReadString("TMainForm\\Projects\\Abc\\Sub\\Zoom"), QString("4"));
        QCOMPARE(storage.ReadString("TMainForm\\Projects\\Abcd\\Zoom"), QString("2"));
        projects.DeleteProject("cur");  // the current project stays
        QCOMPARE(s.ProjectsList().size(), 2);

        QVERIFY(!projects.RenameProject("Cur", "abcd"));  // taken by another project
        // The section moves as a whole: Zoom=3 arrives under Letters, and what the unlisted
        // section held before is dropped rather than merged.
        QVERIFY(projects.RenameProject("Cur", "Letters"));
        QCOMPARE(s.ProjectName(), QString("Letters"));
        QCOMPARE(storage.ReadString("ProjectName"), QString("Letters"));
        QCOMPARE(storage.ReadString("TMainForm\\Projects\\Letters\\Zoom"), QString("3"));
        QVERIFY(!storage.ValueExists("TMainForm\\Projects\\Letters\\Stale"));
        QVERIFY(!storage.File().hasSection("TMainForm\\Projects\\Cur"));
        QCOMPARE(storage.ReadString("TMainForm\\Projects\\Abcd\\Zoom"), QString("2"));
        QCOMPARE(s.ProjectsList(), (QStringList{"Abcd", "Letters"}));
        s.SetImageZoom(90);  // settings now go to the new section
        QCOMPARE(storage.ReadString("TMainForm\\Projects\\Letters\\Zoom"), QString("90"));
    }

    void timeSpentText_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << " 0:00 ";
        QTest::newRow("75 s") << 75.0 << " 1:15 ";
        // A started second does not count, so 59.999 s must not be rounded up to 1:00.
        QTest::newRow("59.999 s") << 59.999 << " 0:59 ";
        // 3723 s is 3600 + 120 + 3; the hours field appears here, and the minutes are then padded
        // to two digits.
        QTest::newRow("1 h 2 min 3 s") << 3723.0 << " 1:02:03 ";
        // Hours run on past 24 instead of wrapping into days.
        QTest::newRow("26 h") << 26 * 3600.0 << " 26:00:00 ";
    }
    void timeSpentText() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        // The function takes days, as the stored time does, so 75 s goes in as about 0.000868. The
        // division can leave a value a hair under a whole second, and the text must not lose a
        // second by that.
        QCOMPARE(TProjects::TimeSpentText(seconds / 86400), text);
    }

    void theClockCountsWhileRunningOnly() {
        Fixture f;
        TSettingsManager& s = *f.settings;
        QCOMPARE(f.text(), QString(" 0:00 "));
        s.SetTimerEnabled(true);
        f.advanceSeconds(75);
        QCOMPARE(f.text(), QString(" 1:15 "));
        s.SetTimerPaused(true);
        f.advanceSeconds(86400);  // a paused clock stands still
        QCOMPARE(f.text(), QString(" 1:15 "));
        // Resumed from anywhere (here the store itself, as typing does): the session starts now.
        s.SetTimerPaused(false);
        // 75 s from before the pause plus 3647 s make 3722 s, which is 1:02:02; the paused day is
        // left out.
        f.advanceSeconds(3600 + 47);
        QCOMPARE(f.text(), QString(" 1:02:02 "));
        s.SaveProjectSettings(false);  // adds the running time to what is stored
        QCOMPARE(f.projects->TimeSpentText(s.StoredTimeSpent()), QString(" 1:02:02 "));
        f.advanceSeconds(3);
        // The first save has to restart the session as well as store it. Otherwise this one would
        // add the 3647 s again; instead 3722 + 3 gives 3725 s.
        s.SaveProjectSettings(false);  // nothing counted twice
        QCOMPARE(f.projects->TimeSpentText(s.StoredTimeSpent()), QString(" 1:02:05 "));
        s.SetTimerEnabled(false);
        QCOMPARE(f.projects->TimeSpent(), 0.0);
        s.SetTimerEnabled(true);  // on again: the count restarts at 0
        QCOMPARE(f.text(), QString(" 0:00 "));
    }

    void eachProjectKeepsItsOwnTime() {
        // B has to be in the list beforehand, since the test switches to it by name without
        // creating it.
        Fixture f("[TMainForm\\Projects]\nCount=1\nItem0=B\n");
        TSettingsManager& s = *f.settings;
        s.SetTimerEnabled(true);
        f.advanceSeconds(10);
        // A new project takes the running time of the scope it leaves to that scope.
        f.projects->NewProject("A");
        // The running timer is not among the settings a new project takes over, so it has to be
        // switched on again for A.
        QVERIFY(!s.TimerEnabled());
        s.SetTimerEnabled(true);
        f.advanceSeconds(20);
        // Leaving A stores its 20 s; the 5 s after the return are added to them, which gives 0:25.
        s.SetProjectName("B");
        f.advanceSeconds(1000);  // time under another project is not A's
        s.SetProjectName("A");
        f.advanceSeconds(5);
        QCOMPARE(f.text(), QString(" 0:25 "));
        // Without a project name the scope is the main section again, which still holds the 10 s
        // stored when NewProject left it.
        s.SetProjectName(QString());
        QCOMPARE(f.text(), QString(" 0:10 "));
    }
};

// This main creates a QCoreApplication, so the tests run without a display but cannot create
// widgets.
QTEST_GUILESS_MAIN(tst_Projects)
#include "tst_Projects.moc"
