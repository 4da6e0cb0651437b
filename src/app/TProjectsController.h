// The main window's projects: the projects tool bar (the project box, the new-project,
// manage-projects and timer commands, the clock label), switching to another project with
// every step in order, and the project timer's display, its pause when the program loses
// the foreground and its resumption when it comes back.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QTimer;
class QWidget;
class TCommandRegistry;
class TProjects;
class TSettingsManager;

// What a change of project asks of the text, the image and the window, in the order of the
// switch; the main window's controllers carry it out.
class ProjectSwitchHost {
public:
    virtual ~ProjectSwitchHost() = default;
    // The save question for a modified text: false when the user cancelled or saving failed.
    virtual bool SaveTextBeforeSwitch() = 0;
    // The highlighter's place, into the project being left.
    virtual void SaveHighlighter() = 0;
    // The editor takes typing again (the read-only command unticked).
    virtual void MakeEditorWritable() = 0;
    // Opens the project's text file (no position restored): false when it could not be read,
    // and the editor then holds a new untitled text instead of the old project's text.
    virtual bool OpenText(const QString& file) = 0;
    // The caret at a stored position, scrolled into view; the image-follow rule's last key
    // forgotten.
    virtual void RestoreCaret(int position) = 0;
    // Pairs the text file with the shown image.
    virtual void SyncFiles() = 0;
    // Shows an image at a page: false when it could not be shown.
    virtual bool LoadPicture(const QString& file, int page) = 0;
    // Empties the image view and the image list.
    virtual void ClearImage() = 0;
    // The image box's hint, the adjustment commands and the image's place from the settings.
    virtual void UpdatePictSettings() = 0;
    virtual void FocusEditor() = 0;
    // Writes the settings file.
    virtual void FlushSettings() = 0;
    // Set while a project is being loaded: no autosave or typing hook writes meanwhile.
    virtual bool& ProjectLoading() = 0;
};

class TProjectsController : public QObject {
    Q_OBJECT
public:
    struct Config {
        QString program;        // for the desktop shortcut
        QString title;          // the application title
        QString desktopFolder;  // where shortcuts go
    };

    TProjectsController(TProjects& projects, ProjectSwitchHost& host, const Config& config,
                        QWidget* window);
    ~TProjectsController() override;

    // The six project commands and the tool bar's box and clock label.
    void RegisterCommands(TCommandRegistry& commands);

    // Start-up: fills the project box; when the window is first shown, the timer steps.
    void LoadProjectsCombo();
    void FormShown();

    // A project picked in the box (its index); the box goes back when the switch is abandoned.
    void ProjectsComboClick(int index);
    void NewProjectActnExecute();
    void ManageProjectsActnExecute();

    void actToggleProjectTimerExecute();
    void actStopProjectTimerExecute();
    void actResetProjectTimerExecute();
    void actResumeTimerWhenTypingExecute();
    void UpdateProjectsTimer();
    // The program lost the foreground: a running timer pauses until it is back.
    void AppEventsDeactivate();
    // "tmrTestForeground": resumes a timer paused by deactivation once the window is in front.
    void TimerListEvents1Timer();
    // "ProjTime": the clock label.
    void TimerListEvents0Timer();
    // A character typed into the editor resumes a paused timer when the project says so.
    void WatchTyping(QWidget* editor);
    void EditorCharTyped();

    // Whether the program's window is the foreground window; tests give their own.
    void SetForegroundTest(std::function<bool()> test) { m_isForeground = std::move(test); }

    QComboBox* ProjectsCombo() const { return m_combo; }
    QLabel* TimeLabel() const { return m_lblTime; }
    QTimer* ProjTimeTimer() const { return m_projTime; }
    QTimer* ForegroundTimer() const { return m_testForeground; }
    bool ProjectTimerDeactivated() const { return m_deactivated; }
    // The translated entry of the box that stands for no project.
    static QString NoneEntry();

signals:
    void helpRequested(int context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void switchTo(const QString& project);
    void selectCurrentInCombo();
    void setComboHint();
    void afterProjectChange();
    void updateTimerCommands();
    // The question before the timer's count is thrown away.
    bool reallySure(const QString& caption) const;
    void retranslate();

    TProjects& m_projects;
    TSettingsManager& m_settings;
    ProjectSwitchHost& m_host;
    Config m_config;
    QWidget* m_window;
    QWidget* m_editor = nullptr;
    TCommandRegistry* m_commands = nullptr;
    QComboBox* m_combo;
    QLabel* m_lblTime;
    QTimer* m_projTime;
    QTimer* m_testForeground;
    std::function<bool()> m_isForeground;
    bool m_deactivated = false;
};
