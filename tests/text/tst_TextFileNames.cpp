// Pairing an image with its text file, backup names and the name proposed from a first line.
#include "TextFileNames.h"

#include <QtTest>

// Checks plain string mappings: an image path to its text file, a typed line to a file name, and a
// path to its backup name or lower-case extension. Qt Test runs a slot once for each row of the
// _data slot named after it, and the slot fetches the columns by name, so names and types must
// agree in both. The paths are never created on disk here.
class tst_TextFileNames : public QObject {
    Q_OBJECT
private slots:
    void pairedTextFile_data();
    void pairedTextFile();
    void cleanFileName_data();
    void cleanFileName();
    void backupAndExtension();
};

void tst_TextFileNames::pairedTextFile_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("separateDir");
    QTest::addColumn<QString>("saveDir");
    QTest::addColumn<QString>("text");
    QTest::newRow("beside the image") << "/scans/page 12.jpg" << false << ""
                                      << "/scans/page 12.rtf";
    QTest::newRow("any extension") << "/scans/scan.jp2" << false << ""
                                   << "/scans/scan.rtf";
    // The last dot of the whole path lies in the folder; cutting there would give "/a.rtf".
    QTest::newRow("dot in folder, none in name") << "/a.b/scan" << false << ""
                                                 << "/a.b/scan.rtf";
    QTest::newRow("last dot only") << "/s/x.tar.gz" << false << ""
                                   << "/s/x.tar.rtf";
    // The folder is given with its trailing slash, and only the image's name is carried over.
    QTest::newRow("separate folder") << "/scans/page 12.jpg" << true << "/texts/"
                                     << "/texts/page 12.rtf";
    QTest::newRow("separate folder, dotted folder") << "/a.b/scan" << true << "/t/"
                                                    << "/t/scan.rtf";
    QTest::newRow("letter case kept") << "/s/Page.JPG" << false << ""
                                      << "/s/Page.rtf";
}

void tst_TextFileNames::pairedTextFile() {
    QFETCH(QString, picture);
    QFETCH(bool, separateDir);
    QFETCH(QString, saveDir);
    QFETCH(QString, text);
    QCOMPARE(TextFileNames::PairedTextFile(picture, separateDir, saveDir), text);
}

void tst_TextFileNames::cleanFileName_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::newRow("punctuation dropped, brackets kept")
        << QStringLiteral("Letter: 3/4 (\"copy\")") << QStringLiteral("Letter 34 (copy)");
    QTest::newRow("all forbidden") << QStringLiteral("a\"*./:<>?\\|b") << QStringLiteral("ab");
    QTest::newRow("control characters") << QStringLiteral("a\tb\x01") << QStringLiteral("ab");
    QTest::newRow("non-ASCII kept")
        << QStringLiteral("Brief für Ἀθῆναι") << QStringLiteral("Brief für Ἀθῆναι");
    // The line has 257 characters. Cutting to 255 leaves 254 x and the dot, and dropping the dot
    // leaves 254. Cleaning first would let the "y" through.
    QTest::newRow("cut at 255 before cleaning")
        << QString(254, QLatin1Char('x')) + QStringLiteral(".yz") << QString(254, QLatin1Char('x'));
}

void tst_TextFileNames::cleanFileName() {
    QFETCH(QString, line);
    QFETCH(QString, name);
    QCOMPARE(TextFileNames::CleanFileName(line), name);
}

void tst_TextFileNames::backupAndExtension() {
    QCOMPARE(TextFileNames::BackupFileName(QStringLiteral("/s/page 12.rtf")),
             QStringLiteral("/s/page 12.~rtf"));
    // A .txt name gets .~rtf as well, not .~txt.
    QCOMPARE(TextFileNames::BackupFileName(QStringLiteral("/s/notes.txt")),
             QStringLiteral("/s/notes.~rtf"));
    QCOMPARE(TextFileNames::LowerExtension(QStringLiteral("/s/A.RTF")), QStringLiteral("rtf"));
    // The dot belongs to the folder, so the extension is empty.
    QCOMPARE(TextFileNames::LowerExtension(QStringLiteral("/a.b/noext")), QString());
}

QTEST_GUILESS_MAIN(tst_TextFileNames)
#include "tst_TextFileNames.moc"
