// Making, renaming and deleting projects, and the project timer.
#include "TProjects.h"

#include "ProjectNames.h"

#include <cmath>

namespace {

constexpr double msPerDay = 86400000.0;

}  // namespace

TProjects::TProjects(TSettingsManager& settings, QObject* parent)
    : QObject(parent), m_settings(settings) {
    m_monotonic.start();
    m_clock = [this] { return m_monotonic.elapsed(); };
    m_sessionStart = now();
    connect(&m_settings, &TSettingsManager::SettingChanged, this, &TProjects::settingChanged);
    connect(&m_settings, &TSettingsManager::ProjectSaving, this, [this] {
        if (TimerRunning())
            UpdateProjectTimeSpent();
    });
    connect(&m_settings, &TSettingsManager::ProjectLoaded, this, [this] {
        if (TimerRunning())
            StartProjectSessionTime();
        emit TimerChanged();
    });
}

void TProjects::SetClock(Clock clock) {
    m_clock = std::move(clock);
    m_sessionStart = now();
}

// ---------------------------------------------------------------------------------------
// Projects

bool TProjects::CanCreate(const QString& name) const {
    return IsValidProjectName(name) && m_settings.ProjectIndex(name) < 0;
}

void TProjects::NewProject(const QString& ANewProject) {
    using S = SettingId;
    TSettingsManager& s = m_settings;
    // What the new project takes over from the current scope, read before anything changes.
    const bool alternate = s.AlternateLRRotation();
    QStringList quickTexts;
    for (int i = 0; i < 10; ++i)
        quickTexts << s.GetQuickText(i);
    const QString autoReplaceFile = s.AutoReplaceFile();
    const int pdfResolution = s.PdfResolution();
    const int jpegQuality = s.JpegQuality();
    const bool deleteAfterLast = s.DeleteAfterLastImage();
    const bool deleteAfterDirChange = s.DeleteAfterDirectoryChange();
    // The time running in the project left behind is its own, not the new one's.
    if (TimerRunning())
        UpdateProjectTimeSpent();

    s.AddToProjectsList(ANewProject);
    s.AdoptProjectName(ANewProject);
    s.WriteProjectsList();

    // The new section gets what the fields hold, whatever it held before.
    for (S id : {S::EditFile, S::PictFile}) {
        s.WriteStored(id, s.Value(id));
    }
    if (alternate)
        s.WriteStored(S::AlternateLRRotation, true);
    for (S id : {S::DefVertScrollPos, S::HorStartPosLeft, S::HorStartPosRight, S::HorPositioning,
                 S::IsLeftPage, S::RememberPictSettings, S::MoveOnEnter, S::MoveOnWrap,
                 S::FollowTextLines,
                 S::NumPixels2Move, S::TwoPageImage, S::InsertFileDefinition,
                 S::InsertFileOnNextImage, S::CounterType, S::CounterValue}) {
        s.WriteStored(id, s.Value(id));
    }

    if (!autoReplaceFile.isEmpty())
        s.SetAutoReplaceFile(autoReplaceFile);
    if (pdfResolution != 75)
        s.SetPdfResolution(pdfResolution);
    if (jpegQuality != 80)
        s.SetJpegQuality(jpegQuality);
    if (deleteAfterLast)
        s.SetDeleteAfterLastImage(true);
    if (deleteAfterDirChange)
        s.SetDeleteAfterDirectoryChange(true);
    for (int i = 0; i < 10; ++i) {
        if (!quickTexts[i].isEmpty())
            s.SetQuickText(i, quickTexts[i]);
    }
    s.SaveProjectSettings(true);
    emit TimerChanged();
}

void TProjects::DeleteProject(const QString& AProject) {
    const int index = m_settings.ProjectIndex(AProject);
    if (index < 0)
        return;
    const QString name = m_settings.ProjectsList()[index];
    if (name.toLower() == m_settings.ProjectName().toLower())
        return;
    // Exactly the project's own section: a project "Abcd" or a section "Abc\..." is another's.
    m_settings.FormPlacement()->File().removeSection(TSettingsManager::ProjectSection(name));
    m_settings.RemoveFromProjectsList(index);
    m_settings.WriteProjectsList();
}

bool TProjects::RenameProject(const QString& AProject, const QString& ANewProject) {
    const int index = m_settings.ProjectIndex(AProject);
    if (index < 0 || ANewProject.isEmpty())
        return false;
    const int taken = m_settings.ProjectIndex(ANewProject);
    if (taken >= 0 && taken != index)
        return false;
    IniFile& file = m_settings.FormPlacement()->File();
    const QString oldName = m_settings.ProjectsList()[index];
    const QString oldSection = TSettingsManager::ProjectSection(oldName);
    const QString newSection = TSettingsManager::ProjectSection(ANewProject);
    // Section names compare without regard to case: a change of case keeps the one section.
    if (oldSection.compare(newSection, Qt::CaseInsensitive) != 0) {
        // A section left under the new name by nobody's project must not mix into this one.
        file.removeSection(newSection);
        for (const QString& key : file.keys(oldSection))
            file.setValue(newSection, key, file.value(oldSection, key).value_or(QString()));
        file.removeSection(oldSection);
    }
    if (oldName == m_settings.ProjectName())
        m_settings.AdoptProjectName(ANewProject);
    m_settings.RemoveFromProjectsList(index);
    m_settings.AddToProjectsList(ANewProject);
    m_settings.WriteProjectsList();
    return true;
}

// ---------------------------------------------------------------------------------------
// Timer

bool TProjects::TimerRunning() const {
    return m_settings.TimerEnabled() && !m_settings.TimerPaused();
}

void TProjects::settingChanged(SettingId id) {
    switch (id) {
        case SettingId::TimerEnabled:
            // Switched on, the count starts at 0; switched off, the stored time stays.
            if (m_settings.TimerEnabled()) {
                m_settings.SetValue(SettingId::TimeSpent, 0.0);
                StartProjectSessionTime();
            }
            emit TimerChanged();
            break;
        case SettingId::TimerPaused:
            if (m_settings.TimerPaused()) {
                if (m_settings.TimerEnabled())
                    UpdateProjectTimeSpent();
            } else {
                StartProjectSessionTime();
            }
            emit TimerChanged();
            break;
        case SettingId::TimeSpent:
            emit TimerChanged();
            break;
        default:
            break;
    }
}

void TProjects::StartProjectSessionTime() {
    m_sessionStart = now();
}

void TProjects::UpdateProjectTimeSpent() {
    // Whole milliseconds of the monotonic clock; the session then starts where they end, so
    // nothing is counted twice or lost.
    const qint64 t = now();
    const qint64 elapsed = std::max<qint64>(0, t - m_sessionStart);
    m_sessionStart = t;
    if (elapsed > 0)
        m_settings.SetValue(SettingId::TimeSpent,
                            m_settings.StoredTimeSpent() + elapsed / msPerDay);
}

double TProjects::TimeSpent() const {
    if (!m_settings.TimerEnabled())
        return 0;
    const double stored = m_settings.StoredTimeSpent();
    if (m_settings.TimerPaused())
        return stored;
    return stored + std::max<qint64>(0, now() - m_sessionStart) / msPerDay;
}

QString TProjects::TimeSpentText(double days) {
    // Whole milliseconds: a day count carries float noise below that, which must not cost a
    // second; the seconds and above are then truncated.
    const double total = std::round(days * msPerDay);
    if (!std::isfinite(total) || std::fabs(total) > 9.0e15)
        return QStringLiteral(" -1:-1 ");
    const auto ms = static_cast<long long>(total);
    const long long seconds = (ms / 1000) % 60;
    const long long minutes = (ms / 60000) % 60;
    const long long hours = (ms / 3600000) % 24;
    const long long wholeDays = ms / 86400000;
    const long long totalHours = wholeDays * 24 + hours;
    if (totalHours > 0)
        return QString::asprintf(" %lld:%.2lld:%.2lld ", totalHours, minutes, seconds);
    return QString::asprintf(" %lld:%.2lld ", minutes, seconds);
}
