// Every command with a check mark, chosen as a user chooses it: its item is clicked in the
// real menu (or tool bar) of the real main window. The mark must then say what the program
// does (the handler acted on the new state, not the old one), and where the program keeps
// that state, a restart on the same settings file brings back both the state and the mark.
#include "MainMenus.h"
#include "PdfController.h"
#include "TCommandRegistry.h"
#include "TImageCommands.h"
#include "TMainForm.h"
#include "TPellImgView.h"
#include "TPellProgressDialog.h"
#include "TWindowLayout.h"
#include "TestIniLocation.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

using Observe = std::function<bool(TMainForm&)>;
using Setup = std::function<void(TMainForm&)>;

// What choosing a command does: a toggle flips its mark; a choice (a radio item, or a
// command that resets to a state) always leaves it ticked.
enum class Kind { Toggle, Choice };

struct Checkable {
    const char* row;
    const char* name;
    Kind kind;
    // What the program does, read from the program rather than from the mark.
    Observe observe;
    // The state is kept in the settings file.
    bool persists;
    Setup setup = {};
};

void run(TMainForm& w, const char* command) {
    w.Commands()->Action(QLatin1String(command))->trigger();
}

void zoom(TMainForm& w, int percent) {
    w.ImgView()->SetZoom(percent);
    w.ImageCommands()->UpdateZoomCombo();
}

Observe rotation(TPellRotation r) {
    return [r](TMainForm& w) { return w.ImgView()->Rotation() == r; };
}
// The filter drawn with at the zoom in force.
Observe filter(int f) {
    return [f](TMainForm& w) {
        const TPellImgView* v = w.ImgView();
        return (v->Zoom() < 100 ? v->StretchFilterZoomedIn() : v->StretchFilter()) == f;
    };
}
Observe positioning(THorizontalPositioningType t) {
    return [t](TMainForm& w) { return w.GlobalSettings()->HorPositioning() == t; };
}
Observe pdfResolution(int dpi) {
    return [dpi](TMainForm& w) { return w.GlobalSettings()->PdfResolution() == dpi; };
}
const Setup zoomedOut = [](TMainForm& w) { zoom(w, 150); };
const Setup zoomedIn = [](TMainForm& w) { zoom(w, 50); };
const Setup leftRight = [](TMainForm& w) { run(w, "actSetHorOffsetLeftRight"); };

const Checkable kCheckables[] = {
    {"inverted colors", "InvertPictActn", Kind::Toggle,
     [](TMainForm& w) { return w.ImgView()->Inverted(); }, true},
    {"greyscale", "GrayscalePictActn", Kind::Toggle,
     [](TMainForm& w) { return w.ImgView()->GrayScale(); }, true},
    {"sharpen", "actSharpen", Kind::Toggle, [](TMainForm& w) { return w.ImgView()->Sharpen(); },
     true},
    {"auto contrast", "actAutoContrast", Kind::Toggle,
     [](TMainForm& w) { return w.ImgView()->AutoContrast(); }, true},
    {"original image", "OriginalImageActn", Kind::Choice,
     [](TMainForm& w) { return w.ImgView()->AllDefault(); }, true,
     [](TMainForm& w) { run(w, "InvertPictActn"); }},
    {"rotate 90", "Rot90Actn", Kind::Choice, rotation(rot90), true},
    {"rotate 180", "Rot180Actn", Kind::Choice, rotation(rot180), true},
    {"rotate 270", "Rot270Actn", Kind::Choice, rotation(rot270), true},
    {"no rotation", "NoRotationActn", Kind::Choice, rotation(rot0), true},
    {"nearest zoomed out", "actStretchNearest", Kind::Choice, filter(0), true, zoomedOut},
    {"draft zoomed out", "actStretchDraft", Kind::Choice, filter(1), true, zoomedOut},
    {"linear zoomed out", "actStretchLinear", Kind::Choice, filter(2), true, zoomedOut},
    {"cosine zoomed out", "actStretchCosine", Kind::Choice, filter(3), true, zoomedOut},
    {"spline zoomed out", "actStretchSpline", Kind::Choice, filter(4), true, zoomedOut},
    {"lanczos zoomed out", "actStretchLanczos", Kind::Choice, filter(5), true, zoomedOut},
    {"mitchell zoomed out", "actStretchMitchell", Kind::Choice, filter(6), true, zoomedOut},
    {"nearest zoomed in", "actStretchNearest", Kind::Choice, filter(0), true, zoomedIn},
    {"mitchell zoomed in", "actStretchMitchell", Kind::Choice, filter(6), true, zoomedIn},
    {"center image", "actSetCenterImage", Kind::Choice, positioning(hptCenter), true},
    {"same offset for all", "actSetHorOffsetAll", Kind::Choice, positioning(hptDiffEdgeAll), true},
    {"offsets left and right", "actSetHorOffsetLeftRight", Kind::Choice,
     positioning(hptDiffEdgeLeftRight), true},
    {"left page", "actImgLeftPage", Kind::Choice,
     [](TMainForm& w) { return w.GlobalSettings()->IsLeftPage(); }, true, leftRight},
    {"right page", "actImgRightPage", Kind::Choice,
     [](TMainForm& w) { return !w.GlobalSettings()->IsLeftPage(); }, true, leftRight},
    {"move mode", "actMoveMode", Kind::Choice,
     [](TMainForm& w) { return w.State().MouseMode == pmmMoveImage; }, false},
    {"show highlighter", "actShowImageRuler", Kind::Toggle,
     [](TMainForm& w) { return w.ImgView()->RulerVisible(); }, true},
    {"read only", "actToggleReadOnly", Kind::Toggle,
     [](TMainForm& w) { return w.Editor()->isReadOnly(); }, true},
    {"side by side", "actToggleWindowPositioning", Kind::Toggle,
     [](TMainForm& w) { return w.Layout()->SideBySide(); }, true},
    {"show toolbars", "actToggleViewToolbars", Kind::Toggle,
     [](TMainForm& w) { return w.Layout()->ToolBarAreaVisible(); }, false},
    {"pdf 75 dpi", "actPdf75dpi", Kind::Choice, pdfResolution(75), true},
    {"pdf 150 dpi", "actPdf150dpi", Kind::Choice, pdfResolution(150), true},
    {"pdf 300 dpi", "actPdf300dpi", Kind::Choice, pdfResolution(300), true},
    {"follow text lines", "actFollowTextLines", Kind::Toggle,
     [](TMainForm& w) { return w.GlobalSettings()->FollowTextLines(); }, true},
};

const Checkable* described(const QString& name) {
    for (const Checkable& c : kCheckables)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// Where a user finds the command: the first menu of the table that lists it (the main menu
// comes first, then submenus and pop-ups), else a tool bar. The item is the one shown there,
// which may be a pop-up's own wording of the command.
struct Place {
    QMenu* menu = nullptr;
    QToolBar* bar = nullptr;
    QAction* item = nullptr;
};

Place placeOf(TMainForm& w, const QString& name) {
    for (const TMenuDef& def : TMainMenus::MenuTable()) {
        QMenu* menu = w.Commands()->Menu(QLatin1String(def.name));
        if (!menu || !menu->menuAction()->isEnabled() || !menu->menuAction()->isVisible())
            continue;
        for (QAction* a : menu->actions())
            if (a->objectName() == name)
                return {menu, nullptr, a};
    }
    for (QToolBar* bar : w.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->objectName() == name)
                return {nullptr, bar, a};
    return {};
}

// A click on the item, as the user gives it; a menu adjusts its items as it opens.
void click(const Place& place) {
    if (place.menu) {
        place.menu->popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(place.menu));
        QVERIFY(place.item->isVisible());
        QVERIFY(place.item->isEnabled());
        const QRect r = place.menu->actionGeometry(place.item);
        QVERIFY(!r.isEmpty());
        QTest::mouseClick(place.menu, Qt::LeftButton, {}, r.center());
        QTRY_VERIFY(!place.menu->isVisible());
    } else {
        auto* button = qobject_cast<QToolButton*>(place.bar->widgetForAction(place.item));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

}  // namespace

class tst_CheckableCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void eachCommandTicksThroughItsMenuAndSurvivesARestart_data();
    void eachCommandTicksThroughItsMenuAndSurvivesARestart();

private:
    std::unique_ptr<TMainForm> start();
    // Clicks the command's item and checks that the mark says what the program does.
    void choose(TMainForm& w, const QString& name, const Checkable* c);

    QTemporaryDir m_dir;
    IniLocation m_location;
};

void tst_CheckableCommands::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void tst_CheckableCommands::init() {
    // A settings file of its own for each row, showing a page of the sample project.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.filePath("pages"));
    const QString page = m_dir.filePath("pages/page-01-register.jpg");
    QVERIFY(QFile::copy(
        QStringLiteral(QUILLAN_SOURCE_DIR) + "/resources/sample/page-01-register.jpg", page));
    m_location = LocateTestIni(m_dir.path());
    QFile ini(m_location.IniFilePath);
    QVERIFY(ini.open(QIODevice::Append));
    ini.write("LastPictFile=" + page.toUtf8() + "\n");
}

std::unique_ptr<TMainForm> tst_CheckableCommands::start() {
    auto w = std::make_unique<TMainForm>(m_location, CommandLineOptions{});
    w->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
    // Wide enough for every tool bar button to stand in its bar.
    w->resize(1400, 900);
    return w;
}

void tst_CheckableCommands::eachCommandTicksThroughItsMenuAndSurvivesARestart_data() {
    QTest::addColumn<QString>("name");
    // Every command with a check mark: the ones described above, and any other (a command
    // built later) at least ticks through its menu.
    for (const Checkable& c : kCheckables)
        QTest::newRow(c.row) << QString::fromLatin1(c.name);
    init();
    auto w = start();
    for (QAction* a : w->Commands()->Actions()) {
        const QString name = a->objectName();
        if (a->isCheckable() && !w->Commands()->IsPlaceholder(name) && !described(name))
            QTest::newRow(qPrintable(name)) << name;
    }
    w->close();
}

void tst_CheckableCommands::choose(TMainForm& w, const QString& name, const Checkable* c) {
    QAction* action = w.Commands()->Action(name);
    const Place place = placeOf(w, name);
    QVERIFY2(place.item, "no menu or tool bar shows the command");

    const bool radio = action->actionGroup() && action->actionGroup()->isExclusive();
    const Kind kind = c ? c->kind : (radio ? Kind::Choice : Kind::Toggle);
    if (kind == Kind::Choice && action->isChecked() && radio) {
        // Chosen already: choose another item of the group first, where one can be chosen.
        for (QAction* other : action->actionGroup()->actions()) {
            const Place there = placeOf(w, other->objectName());
            if (other != action && there.item && there.item->isEnabled() &&
                there.item->isVisible()) {
                click(there);
                QVERIFY(!action->isChecked());
                break;
            }
        }
    }
    const bool before = action->isChecked();
    click(place);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(action->isChecked(), kind == Kind::Choice ? true : !before);
    QCOMPARE(place.item->isChecked(), action->isChecked());
    if (c && c->observe)
        QCOMPARE(c->observe(w), action->isChecked());
}

void tst_CheckableCommands::eachCommandTicksThroughItsMenuAndSurvivesARestart() {
    QFETCH(QString, name);
    const Checkable* c = nullptr;
    for (const Checkable& d : kCheckables)
        if (QLatin1String(QTest::currentDataTag()) == QLatin1String(d.row))
            c = &d;

    auto w = start();
    if (name.startsWith(QLatin1String("actPdf")) && !w->Pdf()->PdfSupported())
        QSKIP("Ghostscript is not installed: the PDF commands are not offered");
    QAction* action = w->Commands()->Action(name);
    QVERIFY(action);
    const bool atStart = action->isChecked();
    if (c && c->setup)
        c->setup(*w);
    choose(*w, name, c);
    if (QTest::currentTestFailed() || !c)
        return;
    const bool chosen = action->isChecked();

    // Once more for a toggle, back again; each state survives a restart where it is kept.
    const int rounds = c->kind == Kind::Toggle && c->persists ? 2 : 1;
    for (int round = 1; round <= rounds; ++round) {
        QVERIFY(w->close());
        w = start();
        action = w->Commands()->Action(name);
        const bool expected = c->persists ? (round == 1 ? chosen : !chosen) : atStart;
        QCOMPARE(action->isChecked(), expected);
        if (c->observe)
            QCOMPARE(c->observe(*w), expected);
        if (round < rounds) {
            choose(*w, name, c);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(action->isChecked(), !chosen);
        }
    }
    w->Editor()->document()->setModified(false);
    w->close();
}

QTEST_MAIN(tst_CheckableCommands)
#include "tst_CheckableCommands.moc"
