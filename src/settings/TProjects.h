// Projects on top of the settings store: making a project from the current settings,
// renaming and deleting projects, and the project timer, which measures the time spent on
// the current project with a monotonic clock (so that setting the system clock or a suspend
// never adds or removes hours). The store keeps the timer's stored state (TimerEnabled,
// TimerPaused, TimeSpent); this class runs the clock and reacts to changes of that state,
// from wherever they come.
#pragma once

#include "TSettingsManager.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class TProjects : public QObject {
    Q_OBJECT
public:
    // Milliseconds from a monotonic clock.
    using Clock = std::function<qint64()>;

    explicit TProjects(TSettingsManager& settings, QObject* parent = nullptr);

    TSettingsManager& Settings() const { return m_settings; }
    // Tests count time with a clock of their own.
    void SetClock(Clock clock);

    // Makes a project from the current settings and makes it current. The caller has
    // checked that the name is valid and not listed yet.
    void NewProject(const QString& ANewProject);
    // Deletes a project that is not the current one: exactly its own section.
    void DeleteProject(const QString& AProject);
    // False when the new name is taken by another project; nothing changes then.
    bool RenameProject(const QString& AProject, const QString& ANewProject);
    // Valid and not listed yet (compared without regard to case).
    bool CanCreate(const QString& name) const;

    // The timer of the current project.
    bool TimerRunning() const;
    // Adds the time counted since the session started to the stored TimeSpent.
    void UpdateProjectTimeSpent();
    void StartProjectSessionTime();
    // The time spent in days: 0 with the timer off, the stored time while paused, else the
    // stored time plus the running session.
    double TimeSpent() const;
    QString TimeSpentText() const { return TimeSpentText(TimeSpent()); }
    // " h:mm:ss " from one hour on, else " m:ss "; fractions of a second are dropped.
    static QString TimeSpentText(double days);

signals:
    // The current project's timer changed state, was reset or the project changed.
    void TimerChanged();

private:
    void settingChanged(SettingId id);
    qint64 now() const { return m_clock(); }

    TSettingsManager& m_settings;
    QElapsedTimer m_monotonic;
    Clock m_clock;
    qint64 m_sessionStart = 0;
};
