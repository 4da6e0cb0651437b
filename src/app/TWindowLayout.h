// The main window's layout and view modes: the image and editor panes above/below or side by
// side, the editor's left and right margins, the maximised image or editor pane, full
// screen, and the tool bar area (the menu is its first band, so hiding it hides the menu;
// Escape and F10 bring it back). Pane sizes are stored separately for the normal and the
// maximised window and for each arrangement. Registers the view commands that run all this.
#pragma once

#include <QList>
#include <QObject>
#include <QRect>

class QMainWindow;
class QSplitter;
class QToolBar;
class QWidget;
class TCommandRegistry;
class TPaneArea;
class TSettingsManager;
struct TFormState;

class TWindowLayout : public QObject {
    Q_OBJECT
public:
    // Puts the image view and the editor into the window's client area.
    TWindowLayout(QMainWindow* window, QWidget* imageView, QWidget* editor,
                  TSettingsManager& settings, TFormState& state, TCommandRegistry& commands);
    ~TWindowLayout() override;

    // The bands of the tool bar area, the menu's first.
    void SetToolBars(const QList<QToolBar*>& toolBars);
    // The editor's ruler, above the editor.
    void SetEditorRuler(QWidget* ruler);

    // Applies the stored pane sizes for the window state and arrangement; at the initial
    // loading always, later only when the window state changed (and is not minimised).
    void UpdateWindowSizes(bool initialLoading);
    // Stores the pane sizes under the window state and arrangement in force.
    void SavePanelPositions();
    void MovePanelsSideBySide();
    void actToggleWindowPositioningExecute(bool sideBySide);
    void MaximizePictWinExecute();
    void MaximizeEditWinExecute();
    void HideTaskBar();
    void ShowTaskBar();
    void FullScreenActnExecute();
    void actToggleViewToolbarsExecute(bool show);
    // Escape and F10: leave full screen, bring back a hidden tool bar area.
    void FormKeyDown(int key);

    bool ToolBarAreaVisible() const;
    bool TraybarHidden() const { return m_traybarHidden; }
    bool SideBySide() const;
    bool ImageMaximized() const;
    bool EditorMaximized() const;

    TPaneArea* Panes() const { return m_panes; }
    QWidget* LeftPanel() const { return m_leftPanel; }
    QWidget* RightPanel() const { return m_rightPanel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class WinState { Normal, Maximized };
    void registerCommands();
    void setMargins(int left, int right, bool shown);
    void setMinimumWindowSize();
    void windowStateChanged();
    void windowResized();
    void repaintEditor();
    WinState currentWinState() const;

    QMainWindow* m_window;
    QWidget* m_editor;
    TSettingsManager& m_settings;
    TFormState& m_state;
    TCommandRegistry& m_commands;
    TPaneArea* m_panes = nullptr;
    QSplitter* m_editorArea = nullptr;
    QWidget* m_leftPanel = nullptr;
    QWidget* m_rightPanel = nullptr;
    QWidget* m_editorPanel = nullptr;
    QList<QToolBar*> m_toolBars;

    WinState m_curWinState = WinState::Normal;
    bool m_initialised = false;
    bool m_traybarHidden = false;
    QRect m_formPosition;
    Qt::WindowStates m_savedFormState;
};
