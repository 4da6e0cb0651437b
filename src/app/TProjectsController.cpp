// The projects tool bar, switching projects and the project timer's display.
#include "TProjectsController.h"

#include "HelpContexts.h"
#include "InputQuery.h"
#include "PellUtils.h"
#include "ProjectNames.h"
#include "TCommandRegistry.h"
#include "TManageProjectsForm.h"
#include "TPictFileCombo.h"
#include "TProjects.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Keeps the project box, the time label and the timer commands in step with the project settings.
// A pick in the box goes through ProjectsComboClick to switchTo, which has the host save the old
// text and then load the new project's text, caret and image. Timer actions write the settings
// first and then call UpdateProjectsTimer, which redraws from them. One QTimer refreshes the
// label, the other polls for the window's return to the front, and m_deactivated marks a pause
// made automatically, which that poll may end.
constexpr int kHelpContext = HelpContexts::Projects;

// Starting an active QTimer would restart its interval, so frequent calls could keep putting off
// the next tick; a timer that already runs is therefore left alone.
void setRunning(QTimer* timer, bool running) {
    if (running && !timer->isActive())
        timer->start();
    else if (!running)
        timer->stop();
}

}  // namespace

TProjectsController::TProjectsController(TProjects& projects, ProjectSwitchHost& host,
                                         const Config& config, QWidget* window)
    : QObject(window),
      m_projects(projects),
      m_settings(projects.Settings()),
      m_host(host),
      m_config(config),
      m_window(window) {
    // Drawn as the image list is (without its progress bar): the two boxes share a tool bar.
    m_combo = new TPictFileCombo(window);
    m_combo->setObjectName(QStringLiteral("ProjectsCombo"));
    m_combo->setMaxVisibleItems(20);
    m_combo->setMinimumContentsLength(16);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setProperty("helpContext", kHelpContext);
    // The activated signal comes from the user's choice, not from setCurrentIndex, and also when
    // the current entry is picked again, a case ProjectsComboClick handles.
    connect(m_combo, &QComboBox::activated, this, &TProjectsController::ProjectsComboClick);

    m_lblTime = new QLabel(QStringLiteral("0:00"), window);
    m_lblTime->setObjectName(QStringLiteral("lblTime"));
    m_lblTime->setCursor(Qt::PointingHandCursor);
    m_lblTime->setContentsMargins(4, 0, 4, 0);
    // A QLabel has no click signal, so eventFilter turns a left button release on it into the
    // start/pause command.
    m_lblTime->installEventFilter(this);

    m_projTime = new QTimer(this);
    m_projTime->setObjectName(QStringLiteral("ProjTime"));
    m_projTime->setInterval(1000);
    connect(m_projTime, &QTimer::timeout, this, &TProjectsController::TimerListEvents0Timer);
    m_testForeground = new QTimer(this);
    m_testForeground->setObjectName(QStringLiteral("tmrTestForeground"));
    m_testForeground->setInterval(1000);
    connect(m_testForeground, &QTimer::timeout, this, &TProjectsController::TimerListEvents1Timer);

    // The active window must be the main window itself: while one of the program's dialogs is
    // active the answer is false, and an automatic pause lasts until the dialog is gone.
    m_isForeground = [this] {
        const QWidget* active = QApplication::activeWindow();
        return QGuiApplication::applicationState() == Qt::ApplicationActive && active &&
               active->window() == m_window->window();
    };
    // Leaving the program pauses at once through this signal. Coming back is noticed by the
    // tmrTestForeground poll, so it can take about a second.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    AppEventsDeactivate();
            });
    // The timer's state changes from elsewhere too (typing resumes it): show it.
    connect(&m_projects, &TProjects::TimerChanged, this, &TProjectsController::UpdateProjectsTimer);
    // Needs the box, the label and the display timer, so it runs after they are made. The commands
    // are not registered yet, and the update methods skip them while m_commands is null.
    retranslate();
}

TProjectsController::~TProjectsController() = default;

QString TProjectsController::NoneEntry() {
    return tr("(none)");
}

void TProjectsController::retranslate() {
    m_lblTime->setToolTip(tr("hours:minutes:seconds worked on this project"));
    setComboHint();
    UpdateProjectsTimer();
}

void TProjectsController::RegisterCommands(TCommandRegistry& commands) {
    // Kept so that the update methods can find the actions by name; it must be set before
    // updateTimerCommands at the end.
    m_commands = &commands;
    const auto cmd = [&](const TCommand& c, std::function<void()> handler) {
        commands.Register(c, std::move(handler));
    };
    cmd({.name = "NewProjectActn",
         .category = "ProjectActions",
         .caption = QT_TR_NOOP("&New project..."),
         .hint = QT_TR_NOOP("Make a new project using the current settings"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N),
         .helpContext = kHelpContext,
         .icon = "folder-new"},
        [this] { NewProjectActnExecute(); });
    cmd({.name = "ManageProjectsActn",
         .category = "ProjectActions",
         .caption = QT_TR_NOOP("&Manage projects..."),
         .hint = QT_TR_NOOP("Manage projects (rename, delete, set sorted)"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M),
         .helpContext = kHelpContext,
         .icon = "document-properties"},
        [this] { ManageProjectsActnExecute(); });
    // Checked while the timer runs, so its tool button shows pressed.
    commands.Register(
        {.name = "actToggleProjectTimer",
         .category = "ProjectActions",
         .caption = QT_TR_NOOP("Start/pause project timer"),
         .hint = QT_TR_NOOP("Start or pause the project timer which measures the time spent on "
                            "this project"),
         .checkable = true,
         .helpContext = kHelpContext,
         .icon = "media-playback-start"},
        [this](bool) { actToggleProjectTimerExecute(); });
    cmd({.name = "actStopProjectTimer",
         .category = "ProjectActions",
         .caption = QT_TR_NOOP("Stop project timer"),
         .hint = QT_TR_NOOP("This stops the project timer if it is running and resets the time "
                            "spent working on this project to 0"),
         .helpContext = kHelpContext},
        [this] { actStopProjectTimerExecute(); });
    cmd({.name = "actResetProjectTimer",
         .category = "ProjectActions",
         .caption = QT_TR_NOOP("Reset project timer"),
         .hint = QT_TR_NOOP("Resets the time spent working on this project to 0"),
         .helpContext = kHelpContext},
        [this] { actResetProjectTimerExecute(); });
    commands.Register({.name = "actResumeTimerWhenTyping",
                       .category = "ProjectActions",
                       .caption = QT_TR_NOOP("Resume timer when typing"),
                       .hint = QT_TR_NOOP("Resume manually paused timer when you start typing"),
                       .checkable = true,
                       .helpContext = kHelpContext},
                      [this](bool) { actResumeTimerWhenTypingExecute(); });
    commands.RegisterWidget(QStringLiteral("ProjectsCombo"), m_combo);
    commands.RegisterWidget(QStringLiteral("lblTime"), m_lblTime);
    // The box is refilled too because its "(none)" entry is translated text, and the current entry
    // is found by comparing with that text.
    connect(&commands, &TCommandRegistry::Retranslated, this, [this] {
        retranslate();
        LoadProjectsCombo();
    });
    updateTimerCommands();
}

// ---------------------------------------------------------------------------------------
// The project box

void TProjectsController::LoadProjectsCombo() {
    // Blocked so that clearing and refilling do not report index changes to listeners as if a
    // project had been picked.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    QStringList entries = m_settings.ProjectsList();
    entries << NoneEntry();
    // Unsorted, the "(none)" entry stays last. Sorted, it takes part like a name: beta, Alpha,
    // (none) becomes (none), Alpha, beta. The stable sort keeps the stored order of names that
    // differ only in case.
    if (m_settings.SortProjects()) {
        std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    }
    m_combo->addItems(entries);
    selectCurrentInCombo();
    setComboHint();
}

// An empty project name stands for no project and maps to the "(none)" entry. Besides filling the
// box, this puts the selection back when a switch is abandoned.
void TProjectsController::selectCurrentInCombo() {
    const QSignalBlocker block(m_combo);
    const QString current = m_settings.ProjectName();
    // A project the list does not hold selects nothing (its section is still in use).
    m_combo->setCurrentIndex(
        m_combo->findText(current.isEmpty() ? NoneEntry() : current, Qt::MatchExactly));
}

// The name and the description follow on lines of their own; without a project the hint is the
// first line alone.
void TProjectsController::setComboHint() {
    const QString name = m_settings.ProjectName();
    m_combo->setToolTip(tr("Current project (choose from the list to open another project)") +
                        (name.isEmpty() ? QString()
                                        : QStringLiteral("\n") + name + QLatin1Char('\n') +
                                              m_settings.ProjectDescription()));
}

void TProjectsController::ProjectsComboClick(int index) {
    const QString picked = m_combo->itemText(index);
    const QString current =
        m_settings.ProjectName().isEmpty() ? NoneEntry() : m_settings.ProjectName();
    // Picking the current project again loads nothing but still gives the focus back to the editor
    // and writes the settings.
    if (picked != current)
        switchTo(picked == NoneEntry() ? QString() : picked);
    else
        afterProjectChange();
}

void TProjectsController::switchTo(const QString& project) {
    // Read before SetProjectName, because afterwards the same getters answer for the new project
    // and the comparisons below would find no difference.
    const QString oldEditFile = m_settings.EditFile();
    const QString oldPictFile = m_settings.PictFile();
    const int oldPage = m_settings.CurrentImagePage();

    // The old text must be safe before anything else changes: otherwise the switch is
    // abandoned and the old project stays current, with nothing half-switched.
    if (!m_host.SaveTextBeforeSwitch()) {
        // The box already shows the picked project, so it has to be set back to the one still in
        // use.
        selectCurrentInCombo();
        return;
    }
    {
        // Set for the whole switch and cleared on every way out, so no autosave or typing
        // hook writes into a half-loaded project.
        bool& loading = m_host.ProjectLoading();
        // The former value is restored rather than plain false, so a switch started while the flag
        // was already set does not clear it early.
        const bool wasLoading = std::exchange(loading, true);
        const auto restore = qScopeGuard([&] { loading = wasLoading; });

        // Must precede SetProjectName, or the old highlighter state would be stored under the new
        // project.
        m_host.SaveHighlighter();
        m_settings.SetProjectName(project);
        setComboHint();

        m_host.MakeEditorWritable();
        // Projects that share a text file keep the open text; just the caret is moved.
        if (m_settings.EditFile() != oldEditFile)
            m_host.OpenText(m_settings.EditFile());
        // Held in a local so that the second RestoreCaret uses the project's own position even if
        // loading the image changes the stored one.
        const int caret = m_settings.LastEditPos();
        m_host.RestoreCaret(caret);
        m_host.SyncFiles();

        // The page counts as well as the file: going from page 2 to page 5 of the same document
        // loads again, while the same file and page leave the view alone.
        if (m_settings.PictFile() != oldPictFile || m_settings.CurrentImagePage() != oldPage) {
            if (m_settings.PictFile().isEmpty() ||
                !m_host.LoadPicture(m_settings.PictFile(), m_settings.CurrentImagePage()))
                m_host.ClearImage();
        }
        m_host.UpdatePictSettings();
        // Showing the image may have opened its paired text again (the same file): the
        // caret goes back to where the project left it.
        m_host.RestoreCaret(caret);
    }
    // Called outside the block, so the loading flag is back to its former value before the
    // settings are written.
    afterProjectChange();
}

// Common end of switching, re-picking and creating a project. The foreground poll follows the new
// project's TimerEnabled setting, and the settings file is written last, after the other updates.
void TProjectsController::afterProjectChange() {
    m_host.FocusEditor();
    setRunning(m_testForeground, m_settings.TimerEnabled());
    updateTimerCommands();
    UpdateProjectsTimer();
    m_host.FlushSettings();
}

void TProjectsController::NewProjectActnExecute() {
    QString name;
    if (!InputQuery(m_window, tr("Enter a name for this project"), tr("Name of project:") + ' ',
                    name))
        return;
    if (!IsValidProjectName(name)) {
        ShowMessageBox(m_window, tr("This project name contains one or more invalid characters"),
                       tr("Invalid project name"), QMessageBox::Critical);
        return;
    }
    // Compares with the entries shown in the box, so "thesis" is refused when "Thesis" exists, and
    // so is the translated "(none)", which would be taken for no project.
    for (int i = 0; i < m_combo->count(); ++i) {
        if (m_combo->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            ShowMessageBox(m_window, tr("Project %1 already exists").arg(name), tr("New project"),
                           QMessageBox::Warning);
            return;
        }
    }
    // The highlighter's place belongs to the project being left.
    m_host.SaveHighlighter();
    m_projects.NewProject(name);
    // The store has to know the new name first, since the box is filled from its list and then
    // selects the current project.
    LoadProjectsCombo();
    afterProjectChange();
}

void TProjectsController::ManageProjectsActnExecute() {
    TManageProjectsForm dialog(
        m_projects,
        TManageProjectsForm::Context{m_config.program, m_config.title, m_config.desktopFolder},
        m_window);
    connect(&dialog, &TManageProjectsForm::helpRequested, this,
            &TProjectsController::helpRequested);
    dialog.exec();
    // The result of exec is not looked at: the list is reloaded however the dialog was closed.
    LoadProjectsCombo();
}

// ---------------------------------------------------------------------------------------
// Timer

void TProjectsController::updateTimerCommands() {
    if (!m_commands)
        return;
    // The reset command is offered only with the timer enabled, paused or not.
    if (QAction* reset = m_commands->Action(QStringLiteral("actResetProjectTimer")))
        reset->setEnabled(m_settings.TimerEnabled());
    if (QAction* resume = m_commands->Action(QStringLiteral("actResumeTimerWhenTyping")))
        resume->setChecked(m_settings.TimerResumeWhenTyping());
}

// Shows one of three states: off clears the label, paused shows the time with a note, and running
// shows the time and ticks every second. It is also called on the store's TimerChanged signal, so
// it must not change timer settings itself.
void TProjectsController::UpdateProjectsTimer() {
    const bool running = m_projects.TimerRunning();
    // The label's tick stops while paused, as the shown time then stands still.
    setRunning(m_projTime, running);
    if (m_commands) {
        if (QAction* toggle = m_commands->Action(QStringLiteral("actToggleProjectTimer")))
            toggle->setChecked(running);
    }
    if (!m_settings.TimerEnabled())
        m_lblTime->clear();
    else if (m_settings.TimerPaused())
        m_lblTime->setText(QLatin1Char(' ') + m_projects.TimeSpentText() + QLatin1Char(' ') +
                           tr("(paused)"));
    else
        TimerListEvents0Timer();
}

void TProjectsController::TimerListEvents0Timer() {
    m_lblTime->setText(QLatin1Char(' ') + m_projects.TimeSpentText());
}

// Three states go through two settings: off becomes enabled, running becomes paused, and paused
// becomes running. A pause made here does not set m_deactivated, so returning to the window does
// not end it.
void TProjectsController::actToggleProjectTimerExecute() {
    if (m_settings.TimerEnabled())
        m_settings.SetTimerPaused(!m_settings.TimerPaused());
    else
        m_settings.SetTimerEnabled(true);
    UpdateProjectsTimer();
    updateTimerCommands();
    // Started in every case because the timer is enabled after either branch and a later loss of
    // focus needs the poll to resume it.
    m_testForeground->start();
}

bool TProjectsController::reallySure(const QString& caption) const {
    return ShowMessageBox(m_window, tr("Are you really sure?"), caption, QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TProjectsController::actStopProjectTimerExecute() {
    if (!reallySure(tr("Stop project timer")))
        return;
    m_settings.SetTimerEnabled(false);
    // The paused setting is cleared as well, so that the next start does not begin in a paused
    // state.
    m_settings.SetTimerPaused(false);
    UpdateProjectsTimer();
    updateTimerCommands();
    // With the timer off there is no automatic pause to end, so the poll is not needed.
    m_testForeground->stop();
}

void TProjectsController::actResetProjectTimerExecute() {
    if (!reallySure(tr("Reset project timer")))
        return;
    // The reset consists of switching the timer off and on again. As updateTimerCommands disables
    // this command while the timer is off, it does not start one the user had stopped.
    m_settings.SetTimerEnabled(false);
    m_settings.SetTimerEnabled(true);
    m_testForeground->start();
    UpdateProjectsTimer();
}

void TProjectsController::actResumeTimerWhenTypingExecute() {
    m_settings.SetTimerResumeWhenTyping(!m_settings.TimerResumeWhenTyping());
    updateTimerCommands();
}

void TProjectsController::AppEventsDeactivate() {
    // A timer that is off or already paused is left as it is. Without this check, a pause made by
    // hand would be marked as automatic and end on return to the window.
    if (!m_projects.TimerRunning())
        return;
    m_settings.SetTimerPaused(true);
    m_deactivated = true;
    UpdateProjectsTimer();
}

// Ends only pauses marked by m_deactivated, and only with the main window in front; otherwise the
// tick does nothing and the next one asks again.
void TProjectsController::TimerListEvents1Timer() {
    if (!m_deactivated || !m_isForeground())
        return;
    m_deactivated = false;
    m_settings.SetTimerPaused(false);
    UpdateProjectsTimer();
}

void TProjectsController::FormShown() {
    // Depends on enabled rather than running, because the pause set just below still needs the
    // poll to end it.
    setRunning(m_testForeground, m_settings.TimerEnabled());
    // A timer left running counts again only once the window is in front.
    if (m_projects.TimerRunning()) {
        m_settings.SetTimerPaused(true);
        m_deactivated = true;
    }
    updateTimerCommands();
    UpdateProjectsTimer();
}

void TProjectsController::WatchTyping(QWidget* editor) {
    m_editor = editor;
    editor->installEventFilter(this);
}

// Resumes a pause of either kind, provided the timer is enabled and the option is on. It does
// nothing for a running timer, so it is cheap to call for each key.
void TProjectsController::EditorCharTyped() {
    if (!m_settings.TimerEnabled() || !m_settings.TimerPaused() ||
        !m_settings.TimerResumeWhenTyping())
        return;
    // The mark is cleared because this already ends the pause; left set, the next poll could
    // resume the timer again after the user had paused it by hand.
    m_deactivated = false;
    m_settings.SetTimerPaused(false);
    UpdateProjectsTimer();
}

bool TProjectsController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without text, such as arrows or Shift alone, do not count as typing.
        if (!text.isEmpty())
            EditorCharTyped();
        // False lets the key go on to the editor; this filter just watches it.
        return false;
    }
    if (watched == m_lblTime && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        actToggleProjectTimerExecute();
        // The release is consumed here, so the label does not handle it further. Other buttons
        // fall through to the default.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
