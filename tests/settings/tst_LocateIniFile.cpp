// Every branch of locating the settings file at start-up.
#include "IniFile.h"
#include "QuilIniConverter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates missing parent folders first. A QVERIFY that fails here marks the test as failed but
// returns only from this helper, so the calling test runs on.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as empty, so a comparison with expected content fails instead
// of passing unnoticed.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Runs LocateIniFile against made-up folders inside one temporary folder and checks the path it
// returns and what it leaves on disk. The order of preference is an existing file named by the
// option, then the file already in the data folder, then a copy of the one in the program folder,
// and last a newly stamped file. Each test lays out the files for one of these branches before the
// call.
class tst_LocateIniFile : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // The default case: no option given, and neither the config nor the program folder exists
    // until a test makes it.
    IniLocatorInput input() const {
        return {QString(), m_dir.filePath("config"), m_dir.filePath("program"), "nl_BE"};
    }
private slots:
    // Qt Test calls this before every test function. The folder object is shared by all of them,
    // so its content is wiped and the same path made anew; files left by one test would steer the
    // next into another branch.
    void init() {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void existingIniOptionIsUsedAsIs() {
        const QString own = m_dir.filePath("own/My Settings.ini");
        writeFile(own, "[TMainForm]\nZoomStep=5\n");
        IniLocatorInput in = input();
        in.iniOption = own;
        const IniLocatorResult r = LocateIniFile(in);
        QVERIFY(r.ok);
        QCOMPARE(r.location.IniFilePath, own);
        QCOMPARE(r.location.DataFolder, m_dir.filePath("own"));
        QVERIFY(!r.location.DataFolder.endsWith('/'));
        QCOMPARE(readFile(own), QByteArray("[TMainForm]\nZoomStep=5\n"));
        // Using the user's own file must not create the standard data folder as a side effect.
        QVERIFY(!QDir(m_dir.filePath("config")).exists());
    }

    void missingIniOptionFallsBackToTheDataFolder() {
        IniLocatorInput in = input();
        in.iniOption = m_dir.filePath("nowhere.ini");
        const IniLocatorResult r = LocateIniFile(in);
        QVERIFY(r.ok);
        QCOMPARE(r.location.IniFilePath, m_dir.filePath("config/Quillan/Quillan.ini"));
    }

    void firstStartStampsANewFileAndMakesParents() {
        // Besides the Dutch locale in input(), the help file present in the program folder
        // accounts for the name stamped into HelpFile below.
        writeFile(m_dir.filePath("program/helpnl.chm"), "x");
        IniLocatorInput in = input();
        in.appDataFolder = m_dir.filePath("deep/config");  // missing parents too
        const IniLocatorResult r = LocateIniFile(in);
        QVERIFY(r.ok);
        QCOMPARE(r.location.DataFolder, m_dir.filePath("deep/config/Quillan"));
        IniFile f;
        QCOMPARE(f.load(r.location.IniFilePath).status, IniFile::LoadStatus::Ok);
        QCOMPARE(f.sections(), QStringList{"TMainForm"});
        QCOMPARE(f.keys("TMainForm"), (QStringList{"HelpFile", "ProgramVersion"}));
        QCOMPARE(f.value("TMainForm", "HelpFile").value(), QString("helpnl.chm"));
        QCOMPARE(f.value("TMainForm", "ProgramVersion").value(), QString("2.6.0"));
    }

    void olderFileIsCopiedUnchanged() {
        // An older file in Windows-1252 with its own help file and version.
        const QByteArray older =
            "[TMainForm]\r\nHelpFile=C:\\Quillan\\help.rtf\r\nProgramVersion=2.0\r\nName="
            "Caf\xE9\r\n";
        writeFile(m_dir.filePath("program/Quillan.ini"), older);
        const IniLocatorResult r = LocateIniFile(input());
        QVERIFY(r.ok);
        // Compared byte by byte: the line ends stay CR LF, the é stays the single byte E9, and the
        // old help file and version are not stamped over.
        QCOMPARE(readFile(r.location.IniFilePath), older);
        QCOMPARE(readFile(m_dir.filePath("program/Quillan.ini")), older);
        IniFile f;
        f.load(r.location.IniFilePath);
        QCOMPARE(f.value("TMainForm", "Name").value(), QString::fromUtf8("Café"));
    }

    void secondStartChangesNothing() {
        const IniLocatorResult first = LocateIniFile(input());
        // The three possible sources now differ: 7 in the data folder, 1 in the program folder,
        // and a new file would have no ZoomStep. Reading 7 back proves that the existing data file
        // wins and is not rewritten.
        writeFile(first.location.IniFilePath, "[TMainForm]\nZoomStep=7\n");
        writeFile(m_dir.filePath("program/Quillan.ini"), "[TMainForm]\nZoomStep=1\n");
        const IniLocatorResult second = LocateIniFile(input());
        QVERIFY(second.ok);
        QCOMPARE(second.location.IniFilePath, first.location.IniFilePath);
        QCOMPARE(readFile(second.location.IniFilePath), QByteArray("[TMainForm]\nZoomStep=7\n"));
    }

    void uncreatableDataFolderFails() {
        // A plain file named "config" makes it impossible to create config/Quillan, whatever
        // rights the test runs with.
        writeFile(m_dir.filePath("config"), "a file where the folder should be");
        QVERIFY(!LocateIniFile(input()).ok);
    }
};

QTEST_GUILESS_MAIN(tst_LocateIniFile)
#include "tst_LocateIniFile.moc"
