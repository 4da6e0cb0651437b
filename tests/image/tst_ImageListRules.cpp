// The image list's rules: natural order, the folder read again only when it changed, page
// entry names and their split, and the list built around the image shown.
#include <QTemporaryDir>
#include <QTest>

#include "ImageListRules.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace ImageListRules;

// Follows a list from folder to selection: masks pick the files, the natural order sorts them,
// page suffixes are added and split off again, and BuildPictList joins all this around the image
// shown. The folder tests work on temporary directories, the others on plain strings, so paths
// such as "/f/a.jpg" need not exist.
class tst_ImageListRules : public QObject {
    Q_OBJECT
private slots:
    void naturalOrder_data();
    void naturalOrder();
    void findImagesUsesMasksAndOrder();
    void findImagesFailsOnMissingFolder();
    void folderReadAgainOnlyWhenChanged();
    void pageNames_data();
    void pageNames();
    void splitEntry_data();
    void splitEntry();
    void multiPageListAroundShownPage();
    void knownMultiPageFilesKeepTheirPageEntries();
    void shownImageOutsideSearchIsAppended();
};

void tst_ImageListRules::naturalOrder_data() {
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("expected");
    // Compared as plain text, "p10" would come before "p2", as '1' sorts before '2'.
    QTest::newRow("numbers by value") << QStringList{"/f/p10.jpg", "/f/p2.jpg", "/f/p1.jpg"}
                                      << QStringList{"/f/p1.jpg", "/f/p2.jpg", "/f/p10.jpg"};
    QTest::newRow("case ignored") << QStringList{"/f/b.jpg", "/f/A.jpg", "/f/c.jpg"}
                                  << QStringList{"/f/A.jpg", "/f/b.jpg", "/f/c.jpg"};
    QTest::newRow("spaced numbers") << QStringList{"/f/page 10.jpg", "/f/page 2.jpg"}
                                    << QStringList{"/f/page 2.jpg", "/f/page 10.jpg"};
    // Names that tie when case and leading zeros are ignored still need a fixed order, or the
    // result would depend on the input order. The tie is broken by character: 'B' before 'b', and
    // "p01" before "p1" because '0' comes before '1'.
    QTest::newRow("equal but for case or leading zeros: a total order")
        << QStringList{"/f/p1.jpg", "/f/b.jpg", "/f/p01.jpg", "/f/B.jpg"}
        << QStringList{"/f/B.jpg", "/f/b.jpg", "/f/p01.jpg", "/f/p1.jpg"};
}

void tst_ImageListRules::naturalOrder() {
    QFETCH(QStringList, input);
    QFETCH(QStringList, expected);
    // Sorts in place; QFETCH made a local copy, so the table row is not changed.
    SortNatural(input);
    QCOMPARE(input, expected);
}

void tst_ImageListRules::findImagesUsesMasksAndOrder() {
    QTemporaryDir dir;
    // The files stay empty, so they can only be chosen by name. The set mixes upper and lower
    // case, long and short extensions, a text file and a PDF.
    for (const char* name : {"p10.JPG", "p2.jpeg", "p1.tiff", "notes.rtf", "scan.pdf", "x.png"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name fits a mask must not be listed as an image.
    QDir(dir.path()).mkdir(QStringLiteral("sub.jpg"));
    auto found = FindImages(dir.path(), ImageMasks(false));
    QVERIFY(found);
    QStringList names;
    for (const QString& p : *found)
        names << QFileInfo(p).fileName();
    QCOMPARE(names, (QStringList{"p1.tiff", "p2.jpeg", "p10.JPG", "x.png"}));
    // The flag adds PDF files to the masks; the call above, without it, left scan.pdf out.
    found = FindImages(dir.path(), ImageMasks(true));
    QVERIFY(found->contains(dir.filePath(QStringLiteral("scan.pdf"))));
}

void tst_ImageListRules::findImagesFailsOnMissingFolder() {
    // Failure is an empty optional, which is distinct from a folder that was read and holds no
    // images.
    QVERIFY(!FindImages(QStringLiteral("/no/such/folder"), ImageMasks(false)));
    // QDir takes an empty path as the current directory, so without this rule some unrelated
    // folder would be listed.
    QVERIFY(!FindImages(QString(), ImageMasks(false)));
}

void tst_ImageListRules::folderReadAgainOnlyWhenChanged() {
    QTemporaryDir dir;
    // Creating the file changes the folder's modification time, which is what TFolderImages
    // watches. The file is closed again when the lambda returns.
    const auto touch = [&](const char* name) {
        QFile f(dir.filePath(QLatin1String(name)));
        return f.open(QIODevice::WriteOnly);
    };
    // QFile opens no folder: its stamp is set by the system call.
    const auto setFolderStamp = [&](const QDateTime& when) {
        // Whole seconds with zero nanoseconds, for access and modification time alike, so the very
        // same stamp can be set a second time.
        const timespec stamp{time_t(when.toSecsSinceEpoch()), 0};
        const timespec times[2] = {stamp, stamp};
        return ::utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), times, 0) == 0;
    };
    // A failed search becomes an empty list here, so the comparison fails with a message instead
    // of reading an empty optional.
    const auto names = [](const std::optional<QStringList>& found) {
        QStringList result;
        for (const QString& p : found.value_or(QStringList{}))
            result << QFileInfo(p).fileName();
        return result;
    };
    TFolderImages images;
    QVERIFY(touch("p1.png"));
    // Just changed: read again at once, even when the stamp stays within its resolution.
    QCOMPARE(names(images.Find(dir.path(), ImageMasks(false))), QStringList{"p1.png"});
    QVERIFY(touch("p2.png"));
    QCOMPARE(names(images.Find(dir.path(), ImageMasks(false))), (QStringList{"p1.png", "p2.png"}));

    // Settled: the list is kept while the folder's stamp stays, read again when it moves.
    const QDateTime past = QDateTime::currentDateTime().addSecs(-60);
    QVERIFY(setFolderStamp(past));
    // This call reads the folder and keeps the two names together with the old stamp.
    QCOMPARE(images.Find(dir.path(), ImageMasks(false))->size(), 2);
    QVERIFY(touch("p3.png"));
    // Adding p3.png moved the stamp; setting it back hides the change. The next call still finding
    // 2 images, with 3 on disk, shows that the kept list was used.
    QVERIFY(setFolderStamp(past));
    QCOMPARE(images.Find(dir.path(), ImageMasks(false))->size(), 2);
    // Moving the stamp by a single second is enough to have the folder read again.
    QVERIFY(setFolderStamp(past.addSecs(1)));
    QCOMPARE(names(images.Find(dir.path(), ImageMasks(false))),
             (QStringList{"p1.png", "p2.png", "p3.png"}));
    // Other masks, another folder: read afresh.
    QCOMPARE(images.Find(dir.path(), {QStringLiteral("*.jpg")})->size(), 0);
    QVERIFY(!images.Find(QStringLiteral("/no/such/folder"), ImageMasks(false)));
}

void tst_ImageListRules::pageNames_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // A count of 1 gives the bare name. Page numbers are padded to three digits, and longer ones
    // are not cut.
    QTest::newRow("single page") << 1 << 1 << "scan.tif";
    QTest::newRow("padded") << 7 << 9 << "scan.tif [p. 007]";
    QTest::newRow("four digits") << 1234 << 2000 << "scan.tif [p. 1234]";
}

void tst_ImageListRules::pageNames() {
    QFETCH(int, page);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(GetImageNameWithPage(QStringLiteral("scan.tif"), page, count), expected);
}

void tst_ImageListRules::splitEntry_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::newRow("plain") << "/a/b.jpg"
                           << "/a/b.jpg" << 1;
    QTest::newRow("page") << "/a/b.tif [p. 002]"
                          << "/a/b.tif" << 2;
    QTest::newRow("long page") << "/a/b.tif [p. 1234]"
                               << "/a/b.tif" << 1234;
    // The suffix is removed even when its number cannot be read, and the page falls back to 1.
    QTest::newRow("not a number") << "/a/b.tif [p. x]"
                                  << "/a/b.tif" << 1;
    // A folder holding " [p." must not cut the path short.
    QTest::newRow("folder with marker") << "/a/box [p. 3]/b.tif [p. 003]"
                                        << "/a/box [p. 3]/b.tif" << 3;
    // A marker counts only at the very end of the entry; inside a folder name it is part of the
    // path.
    QTest::newRow("no bracket at end") << "/a/box [p. 3]/b.tif"
                                       << "/a/box [p. 3]/b.tif" << 1;
}

void tst_ImageListRules::splitEntry() {
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(int, page);
    // Entries that give page 1 are left out of the round trip below: a plain name and an
    // unreadable "[p. x]" both end up there, so the entry cannot be rebuilt from file and page.
    const TImageEntry e = SplitImageEntry(entry);
    QCOMPARE(e.file, file);
    QCOMPARE(e.page, page);
    // Round trip for every page entry.
    if (page > 1)
        QCOMPARE(GetImageNameWithPage(e.file, e.page, e.page + 1), entry);
}

void tst_ImageListRules::multiPageListAroundShownPage() {
    const QStringList paths = {"/f/a.jpg", "/f/b.tif", "/f/c.jpg"};
    // The last two arguments are the page count and the page shown. Only b.tif is expanded, in its
    // place in the order, so page 2 lands at index 2, after a.jpg and page 1.
    const TPictList list = BuildPictList(paths, QStringLiteral("/f/b.tif"), 3, 2);
    QCOMPARE(list.items,
             (QStringList{"a.jpg", "b.tif [p. 001]", "b.tif [p. 002]", "b.tif [p. 003]", "c.jpg"}));
    // Both lists run in parallel: the same index gives the bare name to display and the full path,
    // with the same page suffix.
    QCOMPARE(list.files, (QStringList{"/f/a.jpg", "/f/b.tif [p. 001]", "/f/b.tif [p. 002]",
                                      "/f/b.tif [p. 003]", "/f/c.jpg"}));
    QCOMPARE(list.sel, 2);
}

void tst_ImageListRules::knownMultiPageFilesKeepTheirPageEntries() {
    // b.tif was shown before (3 pages); d.tif never was, so its page count is unknown.
    const QStringList paths = {"/f/a.jpg", "/f/b.tif", "/f/c.jpg", "/f/d.tif"};
    // The map supplies page counts by full path. A file missing from it, such as d.tif, gets a
    // single entry without a suffix.
    const TPictList list =
        BuildPictList(paths, QStringLiteral("/f/c.jpg"), 1, 1, {{"/f/b.tif", 3}});
    QCOMPARE(list.files, (QStringList{"/f/a.jpg", "/f/b.tif [p. 001]", "/f/b.tif [p. 002]",
                                      "/f/b.tif [p. 003]", "/f/c.jpg", "/f/d.tif"}));
    QCOMPARE(list.items.at(3), QStringLiteral("b.tif [p. 003]"));
    // The pages of b.tif take indexes 1 to 3 and so push c.jpg from 2 to 4.
    QCOMPARE(list.sel, 4);
}

void tst_ImageListRules::shownImageOutsideSearchIsAppended() {
    const QStringList paths = {"/f/a.jpg", "/f/c.jpg"};
    // The shown image is in none of the paths, yet it must be selectable, so it goes to the end:
    // after two files its index is 2.
    TPictList list = BuildPictList(paths, QStringLiteral("/g/odd.xyz"), 1, 1);
    QCOMPARE(list.files.last(), QStringLiteral("/g/odd.xyz"));
    QCOMPARE(list.items.last(), QStringLiteral("odd.xyz"));
    QCOMPARE(list.sel, 2);
    // With several pages, all of them are appended; page 2 is at 2 + 1 = 3.
    list = BuildPictList(paths, QStringLiteral("/g/m.tif"), 2, 2);
    QCOMPARE(list.files.mid(2), (QStringList{"/g/m.tif [p. 001]", "/g/m.tif [p. 002]"}));
    QCOMPARE(list.sel, 3);
}

QTEST_GUILESS_MAIN(tst_ImageListRules)
#include "tst_ImageListRules.moc"
