// The PDF settings reach the settings file under the keys and section the program has
// always used, so that a stored dialog position and resolution survive an update.
#include "IniStorage.h"
#include "SettingsPdfLink.h"
#include "TSettingsManager.h"

#include <QTest>

class tst_SettingsPdfLink : public QObject {
    Q_OBJECT

private slots:
    void keysInTheMainWindowSection();
};

void tst_SettingsPdfLink::keysInTheMainWindowSection() {
    IniStorage storage{QString()};
    TSettingsManager settings(&storage, nullptr, nullptr, nullptr, {});
    SettingsPdfLink link(settings);

    QCOMPARE(link.ProgressDlgPos(),
             QPoint(PdfSettingsLink::NoPosition, PdfSettingsLink::NoPosition));
    link.SetProgressDlgPos(QPoint(120, -40));
    QCOMPARE(storage.ReadRaw(QStringLiteral("TMainForm\\ProgressDlg_Left")), QStringLiteral("120"));
    QCOMPARE(storage.ReadRaw(QStringLiteral("TMainForm\\ProgressDlg_Top")), QStringLiteral("-40"));
    QCOMPARE(link.ProgressDlgPos(), QPoint(120, -40));

    QCOMPARE(link.PdfResolution(), 75);
    link.SetPdfResolution(300);
    link.SetPdfResolution(0);
    QCOMPARE(link.PdfResolution(), 300);
    QCOMPARE(storage.ReadRaw(QStringLiteral("TMainForm\\PdfResolution")), QStringLiteral("300"));
    QCOMPARE(link.JpegQuality(), 80);
    QVERIFY(!link.DeleteAfterLastImage());
    QVERIFY(!link.DeleteAfterDirectoryChange());
}

QTEST_GUILESS_MAIN(tst_SettingsPdfLink)
#include "tst_SettingsPdfLink.moc"
