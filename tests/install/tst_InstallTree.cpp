// `cmake --install` of this build folder into a temporary root (DESTDIR) under a prefix of
// its own: the tree holds the programs, the whole user guide beside them where the program
// looks for it, the catalogues the build compiled, the menu entry, the metadata and the
// icons, the sample pages as documentation, and nothing else; the desktop's own validators
// accept the entry and the metadata, and the installed tool runs on an installed sample.
#include "InstallTools.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPrefix = QStringLiteral("/opt/quillan-test");

// Every file below `folder`, as paths relative to it.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

}  // namespace

class tst_InstallTree : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    QString m_prefix;  // the prefix inside the temporary root

    QString installed(const QString& relative) const { return QDir(m_prefix).filePath(relative); }

private slots:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), m_root.path());
        const RunResult install = Run(
            QStringLiteral(QUILLAN_CMAKE_COMMAND),
            {"--install", QStringLiteral(QUILLAN_BINARY_DIR), "--prefix", kPrefix}, environment);
        QVERIFY2(install.started && install.exitCode == 0, qPrintable(install.output));
        m_prefix = m_root.path() + kPrefix;
    }

    // The files that must be there, and nothing outside the prefix's usual folders.
    void tree_data() {
        QTest::addColumn<QString>("file");
        for (const char* file :
             {"bin/quillan", "bin/quillan-image", "share/quillan/manual/index.html",
              "share/applications/org.quillan.Quillan.desktop",
              "share/metainfo/org.quillan.Quillan.metainfo.xml",
              "share/icons/hicolor/scalable/apps/org.quillan.Quillan.svg",
              "share/doc/quillan/README.md", "share/doc/quillan/samples/page-01-register.jpg",
              "share/doc/quillan/samples/page-05-proclamation.tif",
              "share/doc/quillan/samples/page-06-deed.pdf"})
            QTest::newRow(file) << QString::fromLatin1(file);
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QString("icon %1").arg(size)))
                << QString("share/icons/hicolor/%1x%1/apps/org.quillan.Quillan.png").arg(size);
    }
    void tree() {
        QFETCH(QString, file);
        const QFileInfo info(installed(file));
        QVERIFY2(info.isFile(), qPrintable(file));
        if (file.startsWith("bin/"))
            QVERIFY(info.isExecutable());
    }

    void nothingElseIsInstalled() {
        const QRegularExpression allowed(
            QStringLiteral("^opt/quillan-test/(bin/quillan(-image)?|share/(quillan/manual|"
                           "applications|metainfo|icons/hicolor|doc/quillan|locale)/.+)$"));
        for (const QString& file : filesBelow(m_root.path()))
            QVERIFY2(allowed.match(file).hasMatch(), qPrintable("unexpected: " + file));
    }

    // The program opens the guide's pages and pictures by name: all of them must be there.
    void wholeGuideIsInstalled() {
        const QString source = QStringLiteral(QUILLAN_SOURCE_DIR) + "/docs/manual";
        QCOMPARE(filesBelow(installed("share/quillan/manual")), filesBelow(source));
    }

    // Whatever catalogues the build compiled are installed where the program looks for them.
    void cataloguesAreInstalled() {
        const QString built = QStringLiteral(QUILLAN_LOCALE_OUTPUT_DIR);
        const QStringList catalogues = filesBelow(built).filter(QRegularExpression("\\.mo$"));
        if (catalogues.isEmpty())
            QSKIP("this build compiled no catalogues");
        for (const QString& catalogue : catalogues)
            QVERIFY2(QFileInfo::exists(installed("share/locale/" + catalogue)),
                     qPrintable(catalogue));
    }

    void desktopEntryValidates() {
        if (!HaveTool("desktop-file-validate"))
            QSKIP("desktop-file-validate is missing (desktop-file-utils)");
        const RunResult check = Run("desktop-file-validate",
                                    {installed("share/applications/org.quillan.Quillan.desktop")});
        QVERIFY2(check.exitCode == 0 && check.output.trimmed().isEmpty(), qPrintable(check.output));
    }

    void metadataValidates() {
        if (!HaveTool("appstreamcli"))
            QSKIP("appstreamcli is missing (appstream)");
        const QString metainfo = installed("share/metainfo/org.quillan.Quillan.metainfo.xml");
        const RunResult check = Run("appstreamcli", {"validate", "--no-net", metainfo});
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
        QFile file(metainfo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains('@'));
    }

    // The screenshots the metadata names (when the build knows where they are published)
    // are pictures of the guide.
    void screenshotsArePicturesOfTheGuide() {
        QFile file(QStringLiteral(QUILLAN_SOURCE_DIR) +
                   "/resources/desktop/org.quillan.Quillan.metainfo.xml.in");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(file.readAll());
        QRegularExpressionMatchIterator it =
            QRegularExpression("<image>@screenshotsUrl@/([^<]+)</image>").globalMatch(xml);
        int screenshots = 0;
        for (; it.hasNext(); ++screenshots) {
            const QString picture = it.next().captured(1);
            QVERIFY2(QFileInfo::exists(installed("share/quillan/manual/" + picture)),
                     qPrintable(picture));
        }
        QVERIFY(screenshots > 0);
    }

    void installedToolReadsAnInstalledSample() {
        const RunResult info =
            Run(installed("bin/quillan-image"),
                {"info", installed("share/doc/quillan/samples/page-05-proclamation.tif")});
        QVERIFY2(info.started && info.exitCode == 0, qPrintable(info.output));
        QVERIFY2(info.output.contains("pages: 3"), qPrintable(info.output));
    }
};

QTEST_GUILESS_MAIN(tst_InstallTree)
#include "tst_InstallTree.moc"
