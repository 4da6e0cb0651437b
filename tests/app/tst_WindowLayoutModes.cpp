// The window's layout as a user changes it, on the real main window: the splitter dragged in
// each arrangement and each window state keeps its own pane size (also over a restart), full
// screen and back, and the tool bar area (with the menu in it) hidden and brought back by
// Escape or F10.
#include "TCommandRegistry.h"
#include "TMainForm.h"
#include "TPaneArea.h"
#include "TWindowLayout.h"
#include "TestIniLocation.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

class tst_WindowLayoutModes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void eachArrangementKeepsItsPaneSizes();
    void maximisedAndNormalWindowKeepTheirOwnSizes();
    void maximisedPanesExcludeEachOther();
    void fullScreenAndBack_data();
    void fullScreenAndBack();
    void hiddenToolBarsComeBackWithEscapeOrF10_data();
    void hiddenToolBarsComeBackWithEscapeOrF10();

private:
    std::unique_ptr<TMainForm> start();
    static TPaneArea* panes(TMainForm& w) { return w.Layout()->Panes(); }
    // The image pane's height (above/below) or width (side by side) as shown.
    static int imageExtent(TMainForm& w);
    // Drags the splitter between image and editor until the image pane has `extent`.
    static void dragSplitter(TMainForm& w, int extent);
    static void keyClick(TMainForm& w, QKeyCombination key) {
        QTest::keyClick(w.Editor(), key.key(), key.keyboardModifiers());
    }
    static bool toolBarsShown(TMainForm& w);

    QTemporaryDir m_dir;
    IniLocation m_location;
};

void tst_WindowLayoutModes::init() {
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    m_location = LocateTestIni(m_dir.path());
    // Margins beside the editor, so that their return can be seen.
    QFile ini(m_location.IniFilePath);
    QVERIFY(ini.open(QIODevice::Append));
    ini.write("LeftPanelWidth=40\nRightPanelWidth=30\n");
}

std::unique_ptr<TMainForm> tst_WindowLayoutModes::start() {
    auto w = std::make_unique<TMainForm>(m_location, CommandLineOptions{});
    w->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
    return w;
}

int tst_WindowLayoutModes::imageExtent(TMainForm& w) {
    const QWidget* image = panes(w)->ImageArea();
    return w.Layout()->SideBySide() ? image->width() : image->height();
}

void tst_WindowLayoutModes::dragSplitter(TMainForm& w, int extent) {
    QWidget* bar = panes(w)->SplitterBar();
    const int by = extent - imageExtent(w);
    const bool sideBySide = w.Layout()->SideBySide();
    const QPoint grip(1, 1);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + (sideBySide ? QPoint(by, 0) : QPoint(0, by)));
    QTest::mouseRelease(bar, Qt::LeftButton, {},
                        grip + (sideBySide ? QPoint(by, 0) : QPoint(0, by)));
}

bool tst_WindowLayoutModes::toolBarsShown(TMainForm& w) {
    const QList<QToolBar*> bars = w.findChildren<QToolBar*>();
    const bool first = bars.first()->isVisible();
    for (QToolBar* bar : bars)
        if (bar->isVisible() != first)
            return false;  // all or none
    return first;
}

void tst_WindowLayoutModes::eachArrangementKeepsItsPaneSizes() {
    auto w = start();
    QAction* sideBySide = w->Commands()->Action("actToggleWindowPositioning");
    QCOMPARE(w->Layout()->LeftPanel()->width(), 40);
    QCOMPARE(w->Layout()->RightPanel()->width(), 30);
    dragSplitter(*w, 150);
    QCOMPARE(imageExtent(*w), 150);

    // Side by side: the margins go, the image takes the width it had there (half the area
    // the first time), and the splitter moves sideways.
    keyClick(*w, Qt::CTRL | Qt::SHIFT | Qt::Key_F12);
    QVERIFY(w->Layout()->SideBySide());
    QVERIFY(sideBySide->isChecked());
    QVERIFY(w->Layout()->LeftPanel()->isHidden() && w->Layout()->RightPanel()->isHidden());
    QCOMPARE(imageExtent(*w), panes(*w)->width() / 2);
    QCOMPARE(panes(*w)->ImageArea()->height(), panes(*w)->height());
    dragSplitter(*w, 260);
    QCOMPARE(imageExtent(*w), 260);

    // And back: the height and the margins of above/below, then the width of side by side.
    keyClick(*w, Qt::CTRL | Qt::SHIFT | Qt::Key_F12);
    QVERIFY(!w->Layout()->SideBySide());
    QCOMPARE(imageExtent(*w), 150);
    QCOMPARE(panes(*w)->ImageArea()->width(), panes(*w)->width());
    QCOMPARE(w->Layout()->LeftPanel()->width(), 40);
    QCOMPARE(w->Layout()->RightPanel()->width(), 30);
    keyClick(*w, Qt::CTRL | Qt::SHIFT | Qt::Key_F12);
    QCOMPARE(imageExtent(*w), 260);

    // A restart comes back side by side with that width, and above/below still has its own.
    QVERIFY(w->close());
    w = start();
    QVERIFY(w->Layout()->SideBySide());
    QVERIFY(w->Commands()->Action("actToggleWindowPositioning")->isChecked());
    QCOMPARE(imageExtent(*w), 260);
    keyClick(*w, Qt::CTRL | Qt::SHIFT | Qt::Key_F12);
    QCOMPARE(imageExtent(*w), 150);
    QCOMPARE(w->Layout()->LeftPanel()->width(), 40);
    QVERIFY(w->close());
}

void tst_WindowLayoutModes::maximisedAndNormalWindowKeepTheirOwnSizes() {
    auto w = start();
    dragSplitter(*w, 120);
    const QRect normal = w->geometry();

    w->showMaximized();
    QTRY_VERIFY(w->isMaximized());
    QTRY_VERIFY(w->size() != normal.size());
    // The maximised window has no size of its own yet: the stored default does not fit the
    // normal window's rule, so it is the maximised one's; whatever it is, set one now.
    dragSplitter(*w, 300);
    QCOMPARE(imageExtent(*w), 300);

    w->showNormal();
    QTRY_VERIFY(!w->isMaximized());
    QTRY_COMPARE(w->geometry(), normal);
    QCOMPARE(imageExtent(*w), 120);

    w->showMaximized();
    QTRY_VERIFY(w->isMaximized());
    QTRY_COMPARE(imageExtent(*w), 300);

    // Both sizes are kept over a restart, each under its own window state.
    QVERIFY(w->close());
    w = start();
    QTRY_VERIFY(w->isMaximized());
    QTRY_COMPARE(imageExtent(*w), 300);
    w->showNormal();
    QTRY_VERIFY(!w->isMaximized());
    QTRY_COMPARE(imageExtent(*w), 120);

    // Minimising and restoring applies nothing stored: a size dragged since stays.
    dragSplitter(*w, 140);
    w->showMinimized();
    w->showNormal();
    QTRY_VERIFY(!w->isMinimized());
    QCOMPARE(imageExtent(*w), 140);
    QVERIFY(w->close());
}

void tst_WindowLayoutModes::maximisedPanesExcludeEachOther() {
    auto w = start();
    dragSplitter(*w, 130);
    QWidget* image = panes(*w)->ImageArea();
    QWidget* editor = panes(*w)->EditorArea();

    // The image covers the whole area; the editor stays behind it and keeps the keyboard.
    keyClick(*w, Qt::CTRL | Qt::Key_F12);
    QCOMPARE(image->geometry(), panes(*w)->rect());
    QVERIFY(!panes(*w)->SplitterBar()->isVisible());
    QVERIFY(w->Editor()->hasFocus());
    QTest::keyClicks(w->Editor(), "typed behind");
    QCOMPARE(w->Editor()->toPlainText(), QString("typed behind"));

    // The editor maximised next: the image pane is given back its size first, then hidden.
    keyClick(*w, Qt::SHIFT | Qt::Key_F12);
    QVERIFY(w->Layout()->EditorMaximized());
    QVERIFY(!w->Layout()->ImageMaximized());
    QVERIFY(!image->isVisible());
    QCOMPARE(editor->geometry(), panes(*w)->rect());

    keyClick(*w, Qt::SHIFT | Qt::Key_F12);
    QVERIFY(image->isVisible());
    QCOMPARE(imageExtent(*w), 130);
    QVERIFY(panes(*w)->SplitterBar()->isVisible());

    // Neither survives a restart.
    keyClick(*w, Qt::CTRL | Qt::Key_F12);
    w->Editor()->document()->setModified(false);
    QVERIFY(w->close());
    w = start();
    QVERIFY(!w->Layout()->ImageMaximized() && !w->Layout()->EditorMaximized());
    QCOMPARE(imageExtent(*w), 130);
    QVERIFY(w->close());
}

void tst_WindowLayoutModes::fullScreenAndBack_data() {
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QKeyCombination>("back");
    QTest::newRow("normal window, Ctrl+F11 again") << false << (Qt::CTRL | Qt::Key_F11);
    QTest::newRow("normal window, Escape") << false << QKeyCombination(Qt::Key_Escape);
    QTest::newRow("maximised window, F10") << true << QKeyCombination(Qt::Key_F10);
}

void tst_WindowLayoutModes::fullScreenAndBack() {
    QFETCH(bool, maximised);
    QFETCH(QKeyCombination, back);
    auto w = start();
    if (maximised) {
        w->showMaximized();
        QTRY_VERIFY(w->isMaximized());
    }
    const QRect before = w->geometry();
    const int height = imageExtent(*w);

    keyClick(*w, Qt::CTRL | Qt::Key_F11);
    QTRY_VERIFY(w->isFullScreen());
    QVERIFY(w->Layout()->TraybarHidden());
    QVERIFY(!toolBarsShown(*w));
    // The pane sizes are the window state's own: full screen stores nothing over them.
    QCOMPARE(imageExtent(*w), height);

    keyClick(*w, back);
    QTRY_VERIFY(!w->isFullScreen());
    QVERIFY(!w->Layout()->TraybarHidden());
    QTRY_COMPARE(w->isMaximized(), maximised);
    QTRY_COMPARE(w->geometry(), before);
    QVERIFY(toolBarsShown(*w));
    QCOMPARE(imageExtent(*w), height);
    QVERIFY(w->close());
}

void tst_WindowLayoutModes::hiddenToolBarsComeBackWithEscapeOrF10_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("F10") << int(Qt::Key_F10);
}

void tst_WindowLayoutModes::hiddenToolBarsComeBackWithEscapeOrF10() {
    QFETCH(int, key);
    auto w = start();
    QAction* show = w->Commands()->Action("actToggleViewToolbars");
    QVERIFY(show->isChecked());
    auto* menu = w->findChild<QMenuBar*>("MainMenu");
    QVERIFY(menu->isVisible());

    keyClick(*w, Qt::CTRL | Qt::SHIFT | Qt::Key_F11);
    QVERIFY(!show->isChecked());
    QVERIFY(!toolBarsShown(*w));
    QVERIFY(!menu->isVisible());
    // The keys of the commands still work without their menu.
    keyClick(*w, Qt::CTRL | Qt::SHIFT | Qt::Key_F12);
    QVERIFY(w->Layout()->SideBySide());

    QTest::keyClick(w->Editor(), Qt::Key(key));
    QVERIFY(show->isChecked());
    QVERIFY(toolBarsShown(*w));
    QVERIFY(menu->isVisible());
    QVERIFY(w->close());
}

QTEST_MAIN(tst_WindowLayoutModes)
#include "tst_WindowLayoutModes.moc"
