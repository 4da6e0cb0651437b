// Finding the program's own files from its folder: an installed tree under any prefix, the
// build folder's linked copy of that shape, and what counts as missing.
#include "ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Small folder trees are built below a temporary folder and the three lookups are run from a
// program folder inside them. Each row of folders_data() names the tree, the program's folder and
// the expected results, all relative to the temporary folder, with an empty text for "not found".
// init() empties the folder before every row, so nothing from one tree can satisfy a lookup in the
// next.
class tst_ProgramFiles : public QObject {
    Q_OBJECT
private:
    // One folder serves the whole run, so its path stays the same while its content is replaced.
    QTemporaryDir m_dir;

    // A tree below the temporary folder: "d:" makes a folder, "f:" a file, "l:<link>=<to>" a
    // symbolic link.
    void make(const QStringList& entries) {
        const QDir root(m_dir.path());
        for (const QString& entry : entries) {
            // Cuts off the two-character mark: "d:usr/bin" becomes "usr/bin".
            const QString what = entry.mid(2);
            if (entry.startsWith("d:")) {
                QVERIFY(root.mkpath(what));
            } else if (entry.startsWith("f:")) {
                // Opening a file does not create its folders, so the parent path is made first.
                QVERIFY(root.mkpath(QFileInfo(root.filePath(what)).path()));
                QFile file(root.filePath(what));
                QVERIFY(file.open(QIODevice::WriteOnly));
            } else {
                const QStringList parts = what.split('=');
                // The target comes second in QFile::link() terms as the link's name, so the parts
                // are swapped: "l:a=b" makes `a` point to `b`. The target need not exist, which is
                // how the dangling links are made.
                QVERIFY(QFile::link(root.filePath(parts[1]), root.filePath(parts[0])));
            }
        }
    }

private slots:
    // removeRecursively() deletes the folder itself as well, so it has to be made again.
    void init() { QVERIFY(QDir(m_dir.path()).removeRecursively() && QDir().mkpath(m_dir.path())); }

    void folders_data() {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("locale");
        QTest::newRow("installed under a prefix")
            << QStringList{"d:opt/q/bin", "f:opt/q/share/quillan/manual/index.html",
                           "d:opt/q/share/locale/de/LC_MESSAGES"}
            << "opt/q/bin"
            << "opt/q/share/quillan"
            << "opt/q/share/quillan/manual"
            << "opt/q/share/locale";
        // The expected paths run through the links and are not resolved to src/docs or
        // build/locale.
        QTest::newRow("build folder with linked guide and catalogues")
            << QStringList{"d:build/bin",
                           "d:build/tests",
                           "f:src/docs/manual/index.html",
                           "d:build/locale",
                           "d:build/share/quillan",
                           "l:build/share/quillan/manual=src/docs/manual",
                           "l:build/share/locale=build/locale"}
            << "build/tests"
            << "build/share/quillan"
            << "build/share/quillan/manual"
            << "build/share/locale";
        // The manual's folder exists but has no index.html, so it is not reported. The data folder
        // around it still is.
        QTest::newRow("guide without its contents page")
            << QStringList{"d:usr/bin", "f:usr/share/quillan/manual/other.html"} << "usr/bin"
            << "usr/share/quillan"
            << ""
            << "";
        // Neither gone/manual nor build/locale is made in this tree, so both links lead nowhere.
        QTest::newRow("dangling links count as missing")
            << QStringList{"d:build/bin", "d:build/share/quillan",
                           "l:build/share/quillan/manual=gone/manual",
                           "l:build/share/locale=build/locale"}
            << "build/bin"
            << "build/share/quillan"
            << ""
            << "";
        QTest::newRow("a program alone") << QStringList{"d:bin"} << "bin"
                                         << ""
                                         << ""
                                         << "";
    }
    void folders() {
        QFETCH(QStringList, tree);
        QFETCH(QString, program);
        QFETCH(QString, data);
        QFETCH(QString, manual);
        QFETCH(QString, locale);
        make(tree);
        const QDir root(m_dir.path());
        // An empty column has to stay empty; joined to the root it would turn into the temporary
        // folder's own path.
        const auto expected = [&](const QString& relative) {
            return relative.isEmpty() ? QString() : root.filePath(relative);
        };
        const QString programFolder = root.filePath(program);
        // The texts are compared exactly, so a result still containing "bin/../share" would fail
        // even though it names the same folder.
        QCOMPARE(ProgramFiles::DataFolder(programFolder), expected(data));
        QCOMPARE(ProgramFiles::ManualFolder(programFolder), expected(manual));
        QCOMPARE(ProgramFiles::LocaleFolder(programFolder), expected(locale));
    }

    void noProgramFolderFindsNothing() {
        // An empty folder name must not be taken as the current folder.
        make({"f:share/quillan/manual/index.html"});
        const QString before = QDir::currentPath();
        // From inside "share", a relative "../share/quillan" would reach the guide made above, so
        // a lookup that falls back on the current folder is caught.
        QDir::setCurrent(QDir(m_dir.path()).filePath("share"));
        QCOMPARE(ProgramFiles::DataFolder(QString()), QString());
        QCOMPARE(ProgramFiles::ManualFolder(QString()), QString());
        // The current folder belongs to the whole process, so it is put back for whatever runs
        // next.
        QDir::setCurrent(before);
    }
};

QTEST_GUILESS_MAIN(tst_ProgramFiles)
#include "tst_ProgramFiles.moc"
