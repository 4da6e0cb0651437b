// The window layout and view modes; see the header.
#include "TWindowLayout.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "TCommandRegistry.h"
#include "TFormState.h"
#include "TPaneArea.h"
#include "TSettingsManager.h"

namespace {

// Splits the main window between an image pane and an editor pane and carries out the view
// commands that rearrange them. The constructor builds the widgets, registers the commands and
// installs event filters; from then on commands, keys and window state events drive everything.
// Pane sizes travel between the splitters and the settings: SavePanelPositions writes them and
// UpdateWindowSizes reads them back, both choosing the set by arrangement and by m_curWinState.
// That field names the state whose sizes are on screen, so saving has to come before anything that
// changes it. Full screen is tracked apart from this, by m_traybarHidden.
QWidget* emptyPanel(const char* name, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

}  // namespace

// This object and the widgets it creates are owned through Qt parents that lead up to the window,
// so nothing here is deleted by hand.
TWindowLayout::TWindowLayout(QMainWindow* window, QWidget* imageView, QWidget* editor,
                             TSettingsManager& settings, TFormState& state,
                             TCommandRegistry& commands)
    : QObject(window),
      m_window(window),
      m_editor(editor),
      m_settings(settings),
      m_state(state),
      m_commands(commands) {
    auto* imageArea = emptyPanel("PanelUnderScrollBox", window);
    auto* imageLayout = new QVBoxLayout(imageArea);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->addWidget(imageView);

    // The editor with an adjustable empty margin on either side.
    m_editorArea = new QSplitter(Qt::Horizontal, window);
    m_editorArea->setObjectName(QStringLiteral("JvPanel_RE_FontStore"));
    m_editorArea->setHandleWidth(1);
    m_leftPanel = emptyPanel("LeftPanel", m_editorArea);
    m_editorPanel = emptyPanel("EditorPanel", m_editorArea);
    m_rightPanel = emptyPanel("RightPanel", m_editorArea);
    auto* editorLayout = new QVBoxLayout(m_editorPanel);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    editorLayout->addWidget(editor);
    // The order fixes the splitter indexes: 0 left margin, 1 editor, 2 right margin. The stretch
    // factors, setMargins and SavePanelPositions all rely on it.
    for (QWidget* panel : {m_leftPanel, m_editorPanel, m_rightPanel})
        m_editorArea->addWidget(panel);
    // Only the middle panel stretches, so widening the window widens the text and leaves the
    // margins as they were set.
    m_editorArea->setStretchFactor(0, 0);
    m_editorArea->setStretchFactor(1, 1);
    m_editorArea->setStretchFactor(2, 0);
    for (int i = 0; i < 3; ++i)
        m_editorArea->setCollapsible(i, false);

    m_panes = new TPaneArea(imageArea, m_editorArea, window);
    window->setCentralWidget(m_panes);
    // Moving a splitter repaints the editor.
    connect(m_panes, &TPaneArea::splitterMoved, this, &TWindowLayout::repaintEditor);
    connect(m_editorArea, &QSplitter::splitterMoved, this, &TWindowLayout::repaintEditor);

    window->installEventFilter(this);
    // Keys are delivered to the focused control, not to the window, so seeing them first takes a
    // filter on the application. The window's own events now pass through eventFilter twice, once
    // for each filter, and the handlers must stay harmless when repeated.
    qApp->installEventFilter(this);
    // Full screen is left when another program comes to the front.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive && m_traybarHidden)
            ShowTaskBar();
    });
    registerCommands();
}

TWindowLayout::~TWindowLayout() {
    // Needs the application object to exist still, so the window must be destroyed before it.
    qApp->removeEventFilter(this);
}

void TWindowLayout::registerCommands() {
    constexpr const char* kView = "ViewActions";
    m_commands.Register(
        {.name = "MaximizePictWin",
         .category = kView,
         .caption = QT_TR_NOOP("Maximize &image window"),
         .hint = QT_TR_NOOP("Maximize the image window (editor will not be visible but you can "
                            "still use it)"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F12)},
        [this] { MaximizePictWinExecute(); });
    m_commands.Register(
        {.name = "MaximizeEditWin",
         .category = kView,
         .caption = QT_TR_NOOP("Maximize &editor window"),
         .hint = QT_TR_NOOP("Maximize the editor window (image window will not be visible)"),
         .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F12)},
        [this] { MaximizeEditWinExecute(); });
    m_commands.Register({.name = "FullScreenActn",
                         .category = kView,
                         .caption = QT_TR_NOOP("&Full Screen"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F11),
                         .icon = "view-fullscreen"},
                        [this] { FullScreenActnExecute(); });
    m_commands.Register({.name = "actToggleWindowPositioning",
                         .category = kView,
                         .caption = QT_TR_NOOP("Windows side by side"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12),
                         .checkable = true,
                         .icon = "view-dual"},
                        [this](bool sideBySide) { actToggleWindowPositioningExecute(sideBySide); });
    m_commands.Register({.name = "actToggleViewToolbars",
                         .category = kView,
                         .caption = QT_TR_NOOP("Show toolbars"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11),
                         .checkable = true,
                         .checked = true},
                        [this](bool show) { actToggleViewToolbarsExecute(show); });
}

void TWindowLayout::SetToolBars(const QList<QToolBar*>& toolBars) {
    m_toolBars = toolBars;
}

void TWindowLayout::SetEditorRuler(QWidget* ruler) {
    // The cast holds because the constructor gives this panel a QVBoxLayout. Index 0 puts the
    // ruler before the editor, which was added first.
    static_cast<QVBoxLayout*>(m_editorPanel->layout())->insertWidget(0, ruler);
}

bool TWindowLayout::SideBySide() const {
    return m_panes->GetArrangement() == TPaneArea::Arrangement::SideBySide;
}

bool TWindowLayout::ImageMaximized() const {
    return m_panes->ImageMaximized();
}

bool TWindowLayout::EditorMaximized() const {
    return m_panes->EditorMaximized();
}

TWindowLayout::WinState TWindowLayout::currentWinState() const {
    // There are only two answers: a full-screen or minimised window without the maximised flag
    // counts as Normal. Callers therefore test for those two states themselves.
    return m_window->windowState() & Qt::WindowMaximized ? WinState::Maximized : WinState::Normal;
}

void TWindowLayout::repaintEditor() {
    m_editor->update();
}

void TWindowLayout::setMinimumWindowSize() {
    m_window->setMinimumSize(SideBySide() ? 300 : 200, 200);
}

// Hiding leaves the splitter sizes alone. When shown, the editor gets what the margins leave, less
// 2 for the two handles of 1 pixel: a width of 1000 with margins 100 and 50 gives 848. In a very
// narrow window the result would be negative and is held at 0.
void TWindowLayout::setMargins(int left, int right, bool shown) {
    m_leftPanel->setVisible(shown);
    m_rightPanel->setVisible(shown);
    if (!shown)
        return;
    const int total = m_editorArea->width();
    m_editorArea->setSizes({left, std::max(0, total - left - right - 2), right});
}

// ---------------------------------------------------------------------------------------
// Pane sizes

void TWindowLayout::SavePanelPositions() {
    // Goes by m_curWinState and not by the window itself: when a state change is reported the
    // window is already in the new state, while the sizes still belong to the old one.
    const int extent = m_panes->ImageExtent();
    const bool max = m_curWinState == WinState::Maximized;
    const QList<int> sizes = m_editorArea->sizes();
    // isHidden is true only for a panel hidden explicitly. isVisible would also fail while the
    // window itself is not shown, and a real margin would be stored as 0.
    const int left = m_leftPanel->isHidden() ? 0 : sizes.value(0);
    const int right = m_rightPanel->isHidden() ? 0 : sizes.value(2);
    if (SideBySide()) {
        // MovePanelsSideBySide hides the margins, so in this arrangement left and right come out
        // as 0. The margins of the other arrangement have settings of their own and are not
        // touched.
        if (max) {
            m_settings.SetsbsImgPanelWidthMax(extent);
        } else {
            m_settings.SetsbsImgPanelWidth(extent);
            m_settings.SetsbsLeftPanelWidth(left);
            m_settings.SetsbsRightPanelWidth(right);
        }
    } else if (max) {
        m_settings.SetPanel1HeightMax(extent);
        m_settings.SetLeftPanelWidthMax(left);
        m_settings.SetRightPanelWidthMax(right);
    } else {
        m_settings.SetPanel1Height(extent);
        m_settings.SetLeftPanelWidth(left);
        m_settings.SetRightPanelWidth(right);
    }
}

// Overwrites m_curWinState, so sizes worth keeping must be saved before the call.
void TWindowLayout::UpdateWindowSizes(bool initialLoading) {
    const WinState state = currentWinState();
    const bool minimized = m_window->windowState() & Qt::WindowMinimized;
    // Minimising leaves m_curWinState as it was. A maximised window that is minimised and then
    // restored to maximised thus counts as unchanged, and its panes are not reloaded.
    if (initialLoading || (state != m_curWinState && !minimized)) {
        m_curWinState = state;
        // Lets windowStateChanged start working. Until the first loading it must not save, or the
        // sizes of a layout not yet set up would replace the stored ones.
        m_initialised = true;
        const bool max = state == WinState::Maximized;
        if (m_settings.ShowSideBySide()) {
            // The arrangement is built only at loading; later it is already in place and just the
            // image width for the new state is needed. MovePanelsSideBySide reads m_curWinState,
            // which is why that is set above.
            if (initialLoading) {
                MovePanelsSideBySide();
                m_commands[QStringLiteral("actToggleWindowPositioning")]->setChecked(true);
            } else {
                m_panes->SetImageExtent(max ? m_settings.sbsImgPanelWidthMax()
                                            : m_settings.sbsImgPanelWidth());
            }
        } else {
            m_panes->SetArrangement(TPaneArea::Arrangement::AboveBelow);
            m_panes->SetImageExtent(max ? m_settings.Panel1HeightMax() : m_settings.Panel1Height());
            setMargins(max ? m_settings.LeftPanelWidthMax() : m_settings.LeftPanelWidth(),
                       max ? m_settings.RightPanelWidthMax() : m_settings.RightPanelWidth(), true);
            setMinimumWindowSize();
        }
    }
    repaintEditor();
}

void TWindowLayout::MovePanelsSideBySide() {
    // Painting is held back so that the steps in between do not flicker.
    m_panes->setUpdatesEnabled(false);
    // The arrangement changes first because setMinimumWindowSize asks SideBySide() for the minimum
    // width: 300 here, 200 for above/below.
    m_panes->SetArrangement(TPaneArea::Arrangement::SideBySide);
    m_panes->SetImageExtent(m_curWinState == WinState::Maximized ? m_settings.sbsImgPanelWidthMax()
                                                                 : m_settings.sbsImgPanelWidth());
    setMargins(0, 0, false);
    setMinimumWindowSize();
    m_panes->setUpdatesEnabled(true);
}

void TWindowLayout::actToggleWindowPositioningExecute(bool sideBySide) {
    // The sizes of the arrangement being left.
    SavePanelPositions();
    if (sideBySide) {
        MovePanelsSideBySide();
    } else {
        m_panes->setUpdatesEnabled(false);
        const bool max = m_curWinState == WinState::Maximized;
        m_panes->SetArrangement(TPaneArea::Arrangement::AboveBelow);
        m_panes->SetImageExtent(max ? m_settings.Panel1HeightMax() : m_settings.Panel1Height());
        setMargins(max ? m_settings.LeftPanelWidthMax() : m_settings.LeftPanelWidth(),
                   max ? m_settings.RightPanelWidthMax() : m_settings.RightPanelWidth(), true);
        setMinimumWindowSize();
        m_panes->setUpdatesEnabled(true);
    }
    // Keeps the tick right when the method is called directly and not through the command.
    m_commands[QStringLiteral("actToggleWindowPositioning")]->setChecked(sideBySide);
    // UpdateWindowSizes chooses the arrangement by this setting, so it has to follow every switch
    // made here.
    m_settings.SetShowSideBySide(sideBySide);
}

void TWindowLayout::windowStateChanged() {
    const Qt::WindowStates s = m_window->windowState();
    // Full screen left another way (an error report shows itself over a normal window).
    if (m_traybarHidden && !(s & Qt::WindowFullScreen)) {
        m_traybarHidden = false;
        actToggleViewToolbarsExecute(true);
    }
    // Full screen would read as Normal in currentWinState. Skipping it keeps m_curWinState at
    // Maximized while a maximised window is full screen, so coming back to maximised neither saves
    // nor reloads sizes.
    if (m_state.FStartUp || !m_initialised || (s & (Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    if (currentWinState() != m_curWinState) {
        // Stored under the state they belong to, before that state is left.
        SavePanelPositions();
        UpdateWindowSizes(false);
    }
}

void TWindowLayout::windowResized() {
    // A wide window gives the image list room for long file names.
    QWidget* list = m_commands.Widget(QStringLiteral("PictFileCombo"));
    // A width of 1700 gives 400 and a width of 1000 gives 350. Below 900 nothing is set, so the
    // list keeps the width it had last.
    const int width = m_window->width();
    if (list && width >= 1600)
        list->setFixedWidth(400);
    else if (list && width >= 900)
        list->setFixedWidth(350);
}

// ---------------------------------------------------------------------------------------
// Maximised panes, full screen, tool bars

void TWindowLayout::MaximizePictWinExecute() {
    // A second call undoes the first, so one command serves both ways.
    if (m_panes->ImageMaximized()) {
        m_panes->SetImageMaximized(false);
        return;
    }
    // The two panes are never left maximised together. The other method finds its pane maximised,
    // restores it and returns at once, so the two do not call each other endlessly.
    if (m_panes->EditorMaximized())
        MaximizeEditWinExecute();
    // The editor stays behind the image, with the focus and the keyboard.
    m_panes->SetImageMaximized(true);
}

void TWindowLayout::MaximizeEditWinExecute() {
    if (m_panes->EditorMaximized()) {
        m_panes->SetEditorMaximized(false);
        return;
    }
    // The same exclusion from the other side: the image pane is restored before the editor takes
    // the room.
    if (m_panes->ImageMaximized())
        MaximizePictWinExecute();
    m_panes->SetEditorMaximized(true);
    if (!m_editor->hasFocus())
        m_editor->setFocus();
}

// Meant for a window not yet in full screen: a second run would store the full-screen state as the
// one to return to. FullScreenActnExecute ensures this by testing m_traybarHidden.
void TWindowLayout::HideTaskBar() {
    m_traybarHidden = true;
    // The bars are hidden directly, so the tick of actToggleViewToolbars does not change.
    for (QToolBar* bar : std::as_const(m_toolBars))
        bar->hide();
    // State and geometry are read before showFullScreen changes them. normalGeometry gives the
    // restored position even when the window is maximised.
    m_savedFormState = m_window->windowState();
    m_formPosition = m_window->normalGeometry();
    m_window->showFullScreen();
}

void TWindowLayout::ShowTaskBar() {
    // The tool bars come back even if they were already hidden before full screen.
    actToggleViewToolbarsExecute(true);
    // Cleared before the window changes state, so that windowStateChanged does not take this for
    // full screen left another way.
    m_traybarHidden = false;
    // The saved geometry is applied only to a normal window; a maximised one gets its place from
    // the window system.
    if (m_savedFormState & Qt::WindowMaximized) {
        m_window->showMaximized();
    } else {
        m_window->showNormal();
        if (m_formPosition.isValid())
            m_window->setGeometry(m_formPosition);
    }
    m_window->raise();
    m_window->activateWindow();
}

void TWindowLayout::FullScreenActnExecute() {
    if (m_traybarHidden)
        ShowTaskBar();
    else
        HideTaskBar();
}

bool TWindowLayout::ToolBarAreaVisible() const {
    // The first bar speaks for the whole area, and with no bars set the area counts as not
    // visible. isHidden keeps the answer independent of whether the window is on screen.
    return !m_toolBars.isEmpty() && !m_toolBars.first()->isHidden();
}

void TWindowLayout::actToggleViewToolbarsExecute(bool show) {
    for (QToolBar* bar : std::as_const(m_toolBars))
        bar->setVisible(show);
    m_commands[QStringLiteral("actToggleViewToolbars")]->setChecked(show);
}

void TWindowLayout::FormKeyDown(int key) {
    if (key != Qt::Key_Escape && key != Qt::Key_F10)
        return;
    if (m_traybarHidden)
        ShowTaskBar();
    // Serves tool bars hidden without full screen; after ShowTaskBar they are already back and
    // this does nothing.
    if (!ToolBarAreaVisible())
        actToggleViewToolbarsExecute(true);
}

// Consumes nothing itself; the result is the base class's. A key that a control ignores is offered
// to its parents too, so FormKeyDown can run several times for one press; the later runs find
// nothing left to restore.
bool TWindowLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::WindowStateChange)
        windowStateChanged();
    else if (watched == m_window && event->type() == QEvent::Resize)
        windowResized();
    if (event->type() == QEvent::KeyPress) {
        // The window sees every key first; the key still goes on to the focused control.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Keys in a dialog or another top-level window are left out, so Escape there does not
        // change the main window. Watched objects that are not widgets fail the cast and are
        // skipped.
        if (widget && widget->window() == m_window)
            FormKeyDown(static_cast<QKeyEvent*>(event)->key());
    }
    return QObject::eventFilter(watched, event);
}
