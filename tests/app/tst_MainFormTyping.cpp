// The typing aids as the main window wires them: corrections while typing, the
// autoreplacement store handed its database by the settings store, and the quick texts.
#include "PellAutoReplaceBase.h"
#include "QuilIniConverter.h"
#include "TMainForm.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

class tst_MainFormTyping : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    IniLocation locate(const QByteArray& extra) {
        IniLocatorInput in;
        in.appDataFolder = m_dir.filePath("config");
        in.programFolder = m_dir.filePath("program");
        const IniLocatorResult r = LocateIniFile(in);
        QFile f(r.location.IniFilePath);
        f.open(QIODevice::Append);
        f.write(extra);
        return r.location;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void correctionsAndReplacementsWhileTyping() {
        const QString db = m_dir.filePath("words.qad");
        const IniLocation where =
            locate("AutoReplace=1\nAutoReplaceFile=" + db.toUtf8() + "\nText1=Anno Domini\n");
        TMainForm w(where, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* store = static_cast<TPellAutoReplaceBase*>(w.GlobalSettings()->AutoReplaceManager());
        QVERIFY(store);
        QVERIFY(store->Active());
        QCOMPARE(store->Filename(), db);
        QVERIFY(QFile::exists(db));
        QVERIFY(store->AddItem("ao", "anno"));

        w.Editor()->setFocus();
        QTest::keyClicks(w.Editor(), "THe ao ");
        QCOMPARE(w.Editor()->toPlainText(), QString("The anno "));
        QTest::keyClick(w.Editor(), Qt::Key_1, Qt::AltModifier);
        QCOMPARE(w.Editor()->toPlainText(), QString("The anno Anno Domini"));
    }

    void everyKeystrokeReachesTheText() {
        TMainForm w(locate({}), {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Editor()->setFocus();
        QTest::keyClicks(w.Editor(), "first");
        QTest::keyClick(w.Editor(), Qt::Key_Return);
        QTest::keyClick(w.Editor(), Qt::Key_Return);
        QTest::keyClicks(w.Editor(), "third  word");
        QTest::keyClick(w.Editor(), Qt::Key_Enter);
        QCOMPARE(w.Editor()->toPlainText(), QString("first\n\nthird  word\n"));
    }
};

QTEST_MAIN(tst_MainFormTyping)
#include "tst_MainFormTyping.moc"
