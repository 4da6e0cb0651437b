// The shipped catalogues are whole: for Dutch, German and French every message of the
// template has a translation that is neither empty nor fuzzy (msgcmp leaves both out), and
// msgfmt --check passes (format arguments kept, header complete). The access keys of the
// translated menus are checked on the real main window (tst_MainFormLanguages).
#include <QDir>
#include <QProcess>
#include <QTest>

namespace {

struct Result {
    bool ok = false;
    QString output;
};

Result run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool finished = p.waitForFinished(120000);
    return {finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            QString::fromLocal8Bit(p.readAll())};
}

const QString poFolder = QStringLiteral(QUILLAN_SOURCE_DIR "/po");

}  // namespace

class tst_Catalogues : public QObject {
    Q_OBJECT
private slots:
    void catalogueIsComplete_data() {
        QTest::addColumn<QString>("code");
        for (const char* code : {"nl", "de", "fr"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void catalogueIsComplete() {
        QFETCH(QString, code);
        const QString po = QDir(poFolder).filePath(code + QStringLiteral(".po"));
        const QString pot = QDir(poFolder).filePath(QStringLiteral("quillan.pot"));
        QVERIFY2(QFileInfo::exists(po), qPrintable(po));

        const Result checked =
            run(QStringLiteral("msgfmt"),
                {QStringLiteral("--check"), QStringLiteral("-o"), QStringLiteral("/dev/null"), po});
        QVERIFY2(checked.ok, qPrintable(checked.output));

        // Without --use-fuzzy and --use-untranslated, msgcmp counts an empty or fuzzy entry as
        // missing, and reports each one.
        const Result compared = run(QStringLiteral("msgcmp"), {po, pot});
        QVERIFY2(compared.ok, qPrintable(compared.output));
    }
};

QTEST_GUILESS_MAIN(tst_Catalogues)
#include "tst_Catalogues.moc"
