// The in-memory ini file and its path-addressed storage: syntax, case, encodings, damage,
// lists and atomic writing.
#include "IniFile.h"
#include "IniStorage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Exercises IniFile, which parses and serialises ini text in memory, and IniStorage, which
// addresses its keys by backslash paths and adds typed reads, lists, loading and flushing. Tests
// that build the storage with an empty path work purely in memory. Those about saving and damage
// use a temporary folder and read the result back through a second object or from the disk.
class tst_IniFile : public QObject {
    Q_OBJECT
private slots:
    void keepsCommentsOrderAndUnknownKeys() {
        const QByteArray text =
            "; written by hand\n[TMainForm]\nZoomStep = 20\n; a note\nFoo=bar\n\n[Other]\nA=1\n";
        IniFile f;
        QVERIFY(f.parse(text));
        // Section and key are both found regardless of case, while the file keeps its own
        // spelling.
        QCOMPARE(f.value("tmainform", "ZOOMSTEP").value(), QString("20"));
        f.setValue("TMainForm", "New", "x");
        const QByteArray out = f.serialise();
        // The blanks around "=" are gone, and the new key follows the last key of its section,
        // ahead of the blank line that separates it from the next one.
        QVERIFY(out.startsWith(
            "; written by hand\n[TMainForm]\nZoomStep=20\n; a note\nFoo=bar\nNew=x\n\n[Other]"));
    }

    void sectionNamesMayHoldBackslashes() {
        IniStorage s(QString{});
        // The last backslash separates section from key, and a path without one belongs to
        // TMainForm.
        s.WriteString("TMainForm\\Projects\\Letters\\Zoom", "150");
        s.WriteString("Plain", "v");
        QCOMPARE(s.File().value("TMainForm\\Projects\\Letters", "Zoom").value(), QString("150"));
        QCOMPARE(s.File().value("TMainForm", "Plain").value(), QString("v"));
    }

    void decodesWindows1252WhenNotUtf8() {
        // "Café – 5€" in Windows-1252: é = E9, en dash = 96, euro = 80.
        IniFile f;
        // E9 followed by a space is not valid UTF-8, which is what makes the parser fall back to
        // Windows-1252.
        QVERIFY(f.parse("[TMainForm]\nName=Caf\xE9 \x96 5\x80\n"));
        QCOMPARE(f.value("TMainForm", "Name").value(), QString::fromUtf8("Café – 5€"));
        IniFile g;
        // The byte-order mark must not become part of the first line, or the section header would
        // not be recognised.
        QVERIFY(g.parse("\xEF\xBB\xBF[TMainForm]\nName=Caf\xC3\xA9\n"));
        QCOMPARE(g.value("TMainForm", "Name").value(), QString::fromUtf8("Café"));
    }

    void flagsDamageButKeepsWhatItCouldRead() {
        IniFile f;
        // The length is given because the text holds null bytes, at which a plain C string would
        // end: 12 + 12 + 3 + 13 = 40.
        QVERIFY(!f.parse(QByteArray("[TMainForm]\nZoomStep=20\n\0\0\0garbage line\n", 40)));
        QCOMPARE(f.value("TMainForm", "ZoomStep").value(), QString("20"));
    }

    void integersAndBooleans_data() {
        QTest::addColumn<QString>("stored");    // "<missing>" for no key
        QTest::addColumn<int>("asInteger");     // read with default 7
        QTest::addColumn<bool>("bool1");        // only 1 is true, default true
        QTest::addColumn<bool>("boolNonZero");  // anything but 0, default true
        QTest::newRow("missing") << "<missing>" << 7 << true << true;
        // A key that is present but empty reads as 0 and false; only a missing or unreadable value
        // gives the default.
        QTest::newRow("empty") << "" << 0 << false << false;
        QTest::newRow("zero") << "0" << 0 << false << false;
        QTest::newRow("one") << "1" << 1 << true << true;
        // This is where the two boolean readings part: 2 is not 1, but it is not 0 either.
        QTest::newRow("two") << "2" << 2 << false << true;
        QTest::newRow("negative") << "-1" << -1 << false << true;
        QTest::newRow("blanks") << "  12 " << 12 << false << true;
        QTest::newRow("junk") << "abc" << 7 << true << true;
        QTest::newRow("mixed") << "12abc" << 7 << true << true;
        // The number does not fit in a 32-bit int, so it counts as unreadable and the default 7
        // comes back, not a cut-off value.
        QTest::newRow("overflow") << "99999999999" << 7 << true << true;
        QTest::newRow("words") << "TRUE" << 7 << true << true;
    }
    void integersAndBooleans() {
        QFETCH(QString, stored);
        QFETCH(int, asInteger);
        QFETCH(bool, bool1);
        QFETCH(bool, boolNonZero);
        IniStorage s(QString{});
        // Leaving the key out differs from writing an empty string, which the next row down treats
        // as 0.
        if (stored != "<missing>")
            s.WriteString("Key", stored);
        QCOMPARE(s.ReadInteger("Key", 7), asInteger);
        QCOMPARE(s.ReadBool1("Key", true), bool1);
        QCOMPARE(s.ReadBoolNonZero("Key", true), boolNonZero);
    }

    void listsWriteCountLastAndDropStaleItems() {
        IniStorage s(QString{});
        s.WriteStringList("TMainForm\\Projects", {"a", "b", "c"});
        // The shorter list must also remove Item1 and Item2 of the first one, or they would linger
        // in the file.
        s.WriteStringList("TMainForm\\Projects", {"x"});
        QCOMPARE(s.ReadStringList("TMainForm\\Projects"), QStringList{"x"});
        QCOMPARE(s.File().keys("TMainForm\\Projects"), (QStringList{"Item0", "Count"}));
        // A missing item reads as empty, a missing count as an empty list.
        s.WriteString("L\\Count", "2");
        // Item0 is left out on purpose: Count alone decides the length, so the gap still takes its
        // place in the list.
        s.WriteString("L\\Item1", "second");
        QCOMPARE(s.ReadStringList("L"), (QStringList{"", "second"}));
        QVERIFY(s.ReadStringList("Nothing").isEmpty());
    }

    void deleteSubtreeSparesSiblingsWithTheSamePrefix() {
        IniStorage s(QString{});
        s.WriteString("TMainForm\\Projects\\Abc\\Zoom", "1");
        s.WriteString("TMainForm\\Projects\\Abc\\Sub\\K", "1");
        s.WriteString("TMainForm\\Projects\\Abcd\\Zoom", "2");
        // The name is matched by whole path parts and without regard to case: "abc" takes Abc and
        // Abc\Sub with it, but Abcd only shares its first letters and stays.
        s.DeleteSubtree("TMainForm\\Projects\\abc");
        QCOMPARE(s.File().sections(), QStringList{"TMainForm\\Projects\\Abcd"});
    }

    void saveIsAtomicAndCreatesTheFolder() {
        QTemporaryDir dir;
        // Neither "deep" nor "er" exists yet, so Flush has to create both.
        const QString path = dir.filePath("deep/er/Quillan.ini");
        IniStorage s(path);
        s.WriteInteger("ZoomStep", 5);
        QString error;
        QVERIFY2(s.Flush(&error), qPrintable(error));
        IniStorage again(path);
        QCOMPARE(again.Load().status, IniFile::LoadStatus::Ok);
        QCOMPARE(again.ReadInteger("ZoomStep", 0), 5);
        // No temporary files are left beside it.
        QCOMPARE(QDir(dir.filePath("deep/er")).entryList(QDir::Files), QStringList{"Quillan.ini"});
    }

    void failedFlushKeepsTheOldFileAndReportsIt() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Quillan.ini");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[TMainForm]\nZoomStep=3\n");
        old.close();
        IniStorage s(path);
        s.Load();
        s.WriteInteger("ZoomStep", 9);
        // Without write permission on the folder no file can be created or replaced in it, so the
        // flush should fail.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QString error;
        const bool ok = s.Flush(&error);
        // The rights come back before any check, because a failing check returns at once and the
        // temporary folder could then not be removed.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // An account such as root may write regardless of the permissions, so the failure cannot
        // be provoked there.
        if (ok)
            QSKIP("running with rights that ignore folder permissions");
        QVERIFY(!error.isEmpty());
        IniStorage reread(path);
        reread.Load();
        QCOMPARE(reread.ReadInteger("ZoomStep", 0), 3);
    }

    // Inputs the settings-file fuzz target found: what Quillan writes must read back to
    // exactly what it wrote, whatever the file it was read from held.
    void writtenFileReadsBackUnchanged_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("comment with extra carriage returns")
            << QByteArray("#\r\r\n[s]\nk=1\r\r\r\n") << QByteArray("#\n[s]\nk=1\n");
        // Lines that are neither comment, header nor key disappear in dropUnparsedLines.
        QTest::newRow("unparsed line with a carriage return, dropped")
            << QByteArray("junk\r\r\n[s]\n") << QByteArray("[s]\n");
        QTest::newRow("byte-order mark at the start of a later line")
            << QByteArray("junk\n[s]\n\xEF\xBB\xBFk=1\n") << QByteArray("[s]\nk=1\n");
        QTest::newRow("byte-order mark after the blanks of a later line")
            << QByteArray("junk\n[s]\n \t\xEF\xBB\xBFk=1\n") << QByteArray("[s]\nk=1\n");
        QTest::newRow("byte-order mark before a section header")
            << QByteArray("[a]\nx=1\n\xEF\xBB\xBF[b]\ny=2\n") << QByteArray("[a]\nx=1\n[b]\ny=2\n");
        // A key needs a section to belong to, so a=1 and b=2 are dropped, but the comment between
        // them stays.
        QTest::newRow("keys before the first section, first line or later")
            << QByteArray("a=1\n;c\nb=2\n[s]\nk=1\n") << QByteArray(";c\n[s]\nk=1\n");
        // Only the plain spaces at either end are trimmed. The no-break space (C2 A0) and the
        // ideographic space (E3 80 80) belong to the value.
        QTest::newRow("values keep spaces other than ASCII blanks")
            << QByteArray("[s]\nk= \xC2\xA0v\xE3\x80\x80 \n")
            << QByteArray("[s]\nk=\xC2\xA0v\xE3\x80\x80\n");
        // The explicit length keeps the null bytes in. No line yields a section, so Name has
        // nowhere to go and the output is empty.
        QTest::newRow("fuzz input: a key after an unparsed first line")
            << QByteArray(
                   "\xEF\xBB\xBF[TM\xEF\xBB\xBF[TMainForm]\x01\0\0\0orm\nName=Caf\xC3\xA9\n\x07  # "
                   "]i",
                   46)
            << QByteArray();
        QTest::newRow("two byte-order marks at the start")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[s]\nk=1\n")
            << QByteArray("[s]\nk=1\n");
    }
    void writtenFileReadsBackUnchanged() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, written);
        IniFile file;
        // The result is not checked, since several rows are damaged on purpose. What matters is
        // that, once the unparsed lines are dropped, the output parses without damage and
        // serialises to the same bytes again.
        file.parse(input);
        file.dropUnparsedLines();
        QCOMPARE(file.serialise(), written);
        IniFile again;
        QVERIFY(again.parse(written));
        QCOMPARE(again.serialise(), written);
    }

    void damagedFileIsKeptAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Quillan.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[TMainForm]\nZoomStep=4\n\0\0\x01\x02", 27));
        // Closing writes out the buffered bytes, so Load sees the whole file.
        f.close();
        IniStorage s(path);
        // Loading damaged content does three things: it reports the damage, keeps a copy under the
        // added ".damaged" ending, and still offers the keys it could read.
        QCOMPARE(s.Load().status, IniFile::LoadStatus::Damaged);
        QCOMPARE(s.DamagedCopy(), path + ".damaged");
        QVERIFY(QFile::exists(path + ".damaged"));
        QCOMPARE(s.ReadInteger("ZoomStep", 0), 4);
    }
};

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_IniFile.moc"
