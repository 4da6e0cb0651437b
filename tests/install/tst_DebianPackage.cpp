// The Debian package built from this build folder (CPack, into a temporary folder): its
// dependencies come from the programs' shared libraries, the programs it calls are
// recommended, and it installs the programs and their files under /usr.
#include "InstallTools.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class tst_DebianPackage : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_out;
    QString m_deb;

    QString field(const QString& name) const {
        return Run("dpkg-deb", {"--field", m_deb, name}).output.trimmed();
    }

private slots:
    void initTestCase() {
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"})
            if (!HaveTool(tool))
                QSKIP(qPrintable(QString("%1 is missing (dpkg-dev)").arg(tool)));
        const RunResult pack =
            Run(QStringLiteral(QUILLAN_CPACK_COMMAND),
                {"-G", "DEB", "--config", QStringLiteral(QUILLAN_BINARY_DIR) + "/CPackConfig.cmake",
                 "-B", m_out.path()});
        QVERIFY2(pack.started && pack.exitCode == 0, qPrintable(pack.output));
        const QStringList debs = QDir(m_out.path()).entryList({"quillan_*.deb"}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        m_deb = QDir(m_out.path()).filePath(debs.first());
    }

    void controlFields() {
        QCOMPARE(field("Package"), QString("quillan"));
        QCOMPARE(field("Version"), QStringLiteral(QUILLAN_VERSION));
        // From the shared libraries: Qt, the image libraries, SANE, the C library.
        const QString depends = field("Depends");
        for (const char* library :
             {"libc6", "libqt6widgets6", "libqt6network6", "libtiff6", "libsane1", "libqt6svg6"})
            QVERIFY2(depends.contains(library), qPrintable(library + (": " + depends)));
        const QString recommends = field("Recommends");
        for (const char* program : {"libgs10", "libreoffice-writer", "xdg-utils"})
            QVERIFY2(recommends.contains(program), qPrintable(program + (": " + recommends)));
    }

    void contents() {
        const QString listing = Run("dpkg-deb", {"--contents", m_deb}).output;
        for (const char* file : {"./usr/bin/quillan", "./usr/bin/quillan-image",
                                 "./usr/share/quillan/manual/index.html",
                                 "./usr/share/applications/org.quillan.Quillan.desktop",
                                 "./usr/share/metainfo/org.quillan.Quillan.metainfo.xml",
                                 "./usr/share/doc/quillan/samples/page-01-register.jpg"})
            QVERIFY2(listing.contains(file), file);
    }
};

QTEST_GUILESS_MAIN(tst_DebianPackage)
#include "tst_DebianPackage.moc"
