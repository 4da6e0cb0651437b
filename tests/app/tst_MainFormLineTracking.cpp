// Following the page's text lines on the real main window: a generated handwriting-like page
// whose line spacing varies, ten lines typed with Enter, and after each the highlighter
// band on the next line of the page; with the command off, Enter keeps the fixed step.
#include <QAction>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "LineTracking.h"
#include "TCommandRegistry.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TPellImgView.h"
#include "TTextLineFollower.h"
#include "TestIniLocation.h"
#include "TextPageGenerator.h"

namespace {

// The page row under the band's centre, at the viewport's middle column.
QPointF bandPoint(const TPellImgView& view) {
    return LineTracking::BandPoint(LineTracking::ViewOf(view.Geometry()),
                                   {view.Band().Offset(), view.Band().Height()});
}

// The known line the band's centre is in, -1 when none.
int lineUnderBand(const TPellImgView& view, const std::vector<TGroundTruthLine>& lines) {
    const QPointF p = bandPoint(view);
    for (int i = 0; i < int(lines.size()); ++i)
        if (lines[size_t(i)].Contains(p.x(), p.y()))
            return i;
    return -1;
}

}  // namespace

class tst_MainFormLineTracking : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void enterBringsEachNextLineUnderTheBand();

private:
    QTemporaryDir m_dir;
};

void tst_MainFormLineTracking::enterBringsEachNextLineUnderTheBand() {
    // Handwriting-like scribbles (no font needed), the gaps varying by up to a third of the
    // pitch and paragraph gaps: a fixed step drifts off within a few lines.
    TTextPageSpec spec;
    spec.pageSize = QSize(900, 1600);
    spec.textHeight = 34;
    spec.lineSpacing = 1.6;
    spec.spacingJitter = 0.35;
    spec.paragraphChance = 0.25;
    spec.noise = 4;
    spec.seed = 7;
    const TGeneratedPage page = GenerateTextPage(spec);
    QVERIFY(page.lines.size() > 12);
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("page.png"));
    QVERIFY(page.image.save(file, "PNG"));

    TMainForm w(LocateTestIni(m_dir.filePath(QStringLiteral("settings"))), {});
    TSettingsManager* s = w.GlobalSettings();
    s->SetMoveOnEnter(true);
    s->SetMoveOnWrap(false);
    s->SetNumPixels2Move(25);
    s->SetDefVertScrollPos(0);
    s->SetPanel1Height(480);
    w.resize(1000, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAction* follow = w.Commands()->Action(QStringLiteral("actFollowTextLines"));
    QVERIFY(follow && follow->isCheckable() && !follow->isChecked());
    follow->trigger();
    QVERIFY(s->FollowTextLines());

    w.ImageNavigator()->OpenPicture(file);
    TPellImgView* view = w.ImgView();
    if (!view->RulerVisible())
        w.Commands()->Action(QStringLiteral("actShowImageRuler"))->trigger();
    QVERIFY(view->RulerVisible());
    // The map is found in the background; the window stays usable meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(w.LineFollower()->MapReady(), 20000);

    // The band put on the first line, as the user would before typing it.
    const QPointF at = bandPoint(*view);
    const double scale = view->Geometry().Scale();
    view->RulerLayerScrollToY(int(std::lround((page.lines[0].MiddleAt(at.x()) - at.y()) * scale)));
    QCOMPARE(lineUnderBand(*view, page.lines), 0);

    QTextEdit* editor = w.Editor();
    editor->setFocus();
    for (int i = 1; i <= 10; ++i) {
        QTest::keyClicks(editor, QStringLiteral("line %1").arg(i));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(lineUnderBand(*view, page.lines), i);
        // The band takes the line's height, no more than a third of the view.
        QVERIFY(view->Band().Height() <= view->Geometry().ViewportSize().height() / 3);
    }

    // Off: the fixed step again, the band as it is.
    follow->trigger();
    QVERIFY(!s->FollowTextLines());
    const int before = view->VertImagePos();
    const int bandHeight = view->Band().Height();
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(view->VertImagePos(), before + 25);
    QCOMPARE(view->Band().Height(), bandHeight);

    editor->document()->setModified(false);
    w.close();
}

QTEST_MAIN(tst_MainFormLineTracking)
#include "tst_MainFormLineTracking.moc"
