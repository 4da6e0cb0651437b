// The settings store: every setting of the program, read from and written to the settings
// file through one IniStorage, by the rules of the settings table (SettingsTable.h). Settings
// read once are kept in fields; the others are read from the copy in memory at every get.
// Project settings live in the current project scope: the section of the current project,
// or [TMainForm] when no project is current. Every change of a value is announced by
// SettingChanged, so views and controllers listen instead of keeping copies.
#pragma once

#include "AutoReplaceStore.h"
#include "EditorStateLink.h"
#include "ImageViewLink.h"
#include "IniStorage.h"
#include "ParagraphDefaults.h"
#include "SettingsTable.h"
#include "SettingsTypes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>

class TSettingsManager : public QObject {
    Q_OBJECT
    using S = SettingId;

public:
    // `programFolder` is where the help files live. The links may be null (nothing is then
    // read from or given to the editor or image view).
    TSettingsManager(IniStorage* formPlacement, EditorStateLink* editor, ImageViewLink* imgView,
                     std::unique_ptr<AutoReplaceStore> autoReplace, QString programFolder);
    ~TSettingsManager() override;
    TSettingsManager(const TSettingsManager&) = delete;
    TSettingsManager& operator=(const TSettingsManager&) = delete;

    IniStorage* FormPlacement() const { return m_storage; }
    EditorStateLink* Editor() const { return m_editor; }
    ImageViewLink* ImgViewAccess() const { return m_imgView; }
    void SetEditorLink(EditorStateLink* editor) { m_editor = editor; }
    void SetImageViewLink(ImageViewLink* imgView) { m_imgView = imgView; }
    AutoReplaceStore* AutoReplaceManager() const { return m_autoReplace.get(); }

    // Generic access by the table. A set applies the setting's limits and write rule and
    // emits SettingChanged when the value read back is no longer the same.
    QVariant Value(SettingId id) const;
    void SetValue(SettingId id, const QVariant& value);
    bool Bool(SettingId id) const { return Value(id).toBool(); }
    int Int(SettingId id) const { return Value(id).toInt(); }
    QString String(SettingId id) const { return Value(id).toString(); }
    double Date(SettingId id) const { return Value(id).toDouble(); }
    // The path of the setting's key: its section (the current project scope for project
    // settings) and its key.
    QString PathOf(SettingId id) const;
    // Writes the value at the setting's path as the file stores it, bypassing the field, the
    // limits and the write rule (a new project's section is written this way).
    void WriteStored(SettingId id, const QVariant& value);

    void LoadSettings();
    void SaveSettings();
    void UpdateImgViewSettings();
    void ReadParaDefaults();
    void SaveParaDefaults();
    void UseParaDefaults();
    ParagraphDefaults ParaDefaults() const;
    // Sets the eight fields without writing them (SaveParaDefaults writes).
    void SetParaDefaults(const ParagraphDefaults& values);

    // The current project scope. Reading and saving a project's settings belong to the
    // store; making, renaming and deleting projects and the timer are TProjects'.
    void LoadProjectSettings();
    void SaveProjectSettings(bool UpdateImageSettings);
    // Saves the old project's settings, makes `value` current and loads its settings.
    void SetProjectName(const QString& value);
    // Makes the listed project `AProject` current at start-up, without saving the old one.
    void LoadCommandlineProject(const QString& AProject);
    // Makes `name` the current project scope and writes it, saving and loading nothing.
    void AdoptProjectName(const QString& name);
    QString ProjectReadString(const QString& Proj, const QString& Ident,
                              const QString& Default) const;
    void ProjectWriteString(const QString& Proj, const QString& Ident, const QString& AValue);
    // The section of project `project`; [TMainForm] for none.
    static QString ProjectSection(const QString& project);
    // The list of projects, in the order kept (sorted when SortProjects is on).
    const QStringList& ProjectsList() const { return m_projectsList; }
    // The position of `name` in the list, compared without regard to case; -1 when absent.
    int ProjectIndex(const QString& name) const;
    void AddToProjectsList(const QString& name);
    void RemoveFromProjectsList(int index);
    void WriteProjectsList();

    // Measurement conversions (72 points to the inch, 2.54 cm to the inch).
    static int PointsPerCm(double Cm);
    static double CmPerPoint(int Points);
    int PointsPerMeasurement(double m) const;
    double MeasurementPerPoint(int Points) const;

    // File dialog filters.
    static QString MakeFileFilter(const QString& FilterDescription,
                                  const QString& FilterExtensions);
    static QString GetAllImagesFilter(bool IncludePdf);
    static QString GetImageFilters(bool IncludePdf, bool LoadFilter);
    static QString GetEditFileOpenFilter();

    // The autotext counter as text; the counter then moves on.
    QString CounterToString();
    QString GetQuickText(int Index) const;
    void SetQuickText(int Index, const QString& text);

    // The full path of the help file (the program's folder and the stored file name).
    QString HelpFilename();
    void SetHelpFilename(const QString& value);
    static QString HelpFileForLanguage(const QString& code, const QString& programFolder);

    // --- Global settings ---
    QString ProjectName() const { return field(S::ProjectName).toString(); }
    TMeasurementUnit MeasurementUnit() const {
        return static_cast<TMeasurementUnit>(Int(S::MeasurementUnit));
    }
    void SetMeasurementUnit(TMeasurementUnit value) { SetValue(S::MeasurementUnit, int(value)); }
    THorizontalPositioningType HorPositioning() const {
        return static_cast<THorizontalPositioningType>(Int(S::HorPositioning));
    }
    void SetHorPositioning(THorizontalPositioningType value) {
        SetValue(S::HorPositioning, int(value));
    }
    // The project timer's stored state; TProjects runs the clock.
    double StoredTimeSpent() const { return Date(S::TimeSpent); }
    int TimerNotation() const { return Int(S::TimerNotation); }
    bool SortProjects() const { return Bool(S::SortProjects); }
    void SetSortProjects(bool value) { SetValue(S::SortProjects, value); }
    bool LoadFilesOnStartup() const { return Bool(S::LoadFilesOnStartup); }
    void SetLoadFilesOnStartup(bool value) { SetValue(S::LoadFilesOnStartup, value); }
    bool RememberTextZoom() const { return Bool(S::RememberTextZoom); }
    void SetRememberTextZoom(bool value) { SetValue(S::RememberTextZoom, value); }
    int TextZoom() const { return Int(S::TextZoom); }
    void SetTextZoom(int value) { SetValue(S::TextZoom, value); }
    int ZoomStep() const { return Int(S::ZoomStep); }
    void SetZoomStep(int value) { SetValue(S::ZoomStep, value); }
    bool GoBackToEditor() const { return Bool(S::GoBackToEditor); }
    void SetGoBackToEditor(bool value) { SetValue(S::GoBackToEditor, value); }
    bool DoAutoSave() const { return Bool(S::DoAutoSave); }
    void SetDoAutoSave(bool value) { SetValue(S::DoAutoSave, value); }
    int AutoSaveInterval() const { return Int(S::AutoSaveInterval); }
    void SetAutoSaveInterval(int value) { SetValue(S::AutoSaveInterval, value); }
    bool MakeBackup() const { return Bool(S::MakeBackup); }
    void SetMakeBackup(bool value) { SetValue(S::MakeBackup, value); }
    bool ShowHints() const { return Bool(S::ShowHints); }
    void SetShowHints(bool value) { SetValue(S::ShowHints, value); }
    int HintHideInterval() const { return Int(S::HintHideInterval); }
    void SetHintHideInterval(int value) { SetValue(S::HintHideInterval, value); }
    bool AutoRotateImage() const { return Bool(S::AutoRotateImage); }
    void SetAutoRotateImage(bool value) { SetValue(S::AutoRotateImage, value); }
    int DefaultNameOfFile() const { return Int(S::DefaultNameOfFile); }
    void SetDefaultNameOfFile(int value) { SetValue(S::DefaultNameOfFile, value); }
    bool HorScrollEntirePict() const { return Bool(S::HorScrollEntirePict); }
    void SetHorScrollEntirePict(bool value) { SetValue(S::HorScrollEntirePict, value); }
    bool WarnOnCorrection() const { return Bool(S::WarnOnCorrection); }
    void SetWarnOnCorrection(bool value) { SetValue(S::WarnOnCorrection, value); }
    bool TWoCaps() const { return Bool(S::TWoCaps); }
    void SetTWoCaps(bool value) { SetValue(S::TWoCaps, value); }
    bool IJException() const { return Bool(S::IJException); }
    void SetIJException(bool value) { SetValue(S::IJException, value); }
    bool sEcondCap() const { return Bool(S::sEcondCap); }
    void SetsEcondCap(bool value) { SetValue(S::sEcondCap, value); }
    bool IgnoreSecondSpace() const { return Bool(S::IgnoreSecondSpace); }
    void SetIgnoreSecondSpace(bool value) { SetValue(S::IgnoreSecondSpace, value); }
    QString WarningSoundFile() const { return String(S::WarningSoundFile); }
    void SetWarningSoundFile(const QString& value) { SetValue(S::WarningSoundFile, value); }
    bool AutoReplace() const { return Bool(S::AutoReplace); }
    void SetAutoReplace(bool value) { SetValue(S::AutoReplace, value); }
    int IndentAmount() const { return Int(S::IndentAmount); }
    void SetIndentAmount(int value) { SetValue(S::IndentAmount, value); }
    bool EditorRulerVisible() const { return Bool(S::EditorRulerVisible); }
    void SetEditorRulerVisible(bool value) { SetValue(S::EditorRulerVisible, value); }
    int Panel1Height() const { return Int(S::Panel1Height); }
    void SetPanel1Height(int value) { SetValue(S::Panel1Height, value); }
    int Panel1HeightMax() const { return Int(S::Panel1HeightMax); }
    void SetPanel1HeightMax(int value) { SetValue(S::Panel1HeightMax, value); }
    int LeftPanelWidth() const { return Int(S::LeftPanelWidth); }
    void SetLeftPanelWidth(int value) { SetValue(S::LeftPanelWidth, value); }
    int LeftPanelWidthMax() const { return Int(S::LeftPanelWidthMax); }
    void SetLeftPanelWidthMax(int value) { SetValue(S::LeftPanelWidthMax, value); }
    int RightPanelWidth() const { return Int(S::RightPanelWidth); }
    void SetRightPanelWidth(int value) { SetValue(S::RightPanelWidth, value); }
    int RightPanelWidthMax() const { return Int(S::RightPanelWidthMax); }
    void SetRightPanelWidthMax(int value) { SetValue(S::RightPanelWidthMax, value); }
    bool ShowSideBySide() const { return Bool(S::ShowSideBySide); }
    void SetShowSideBySide(bool value) { SetValue(S::ShowSideBySide, value); }
    int sbsImgPanelWidth() const { return Int(S::sbsImgPanelWidth); }
    void SetsbsImgPanelWidth(int value) { SetValue(S::sbsImgPanelWidth, value); }
    int sbsImgPanelWidthMax() const { return Int(S::sbsImgPanelWidthMax); }
    void SetsbsImgPanelWidthMax(int value) { SetValue(S::sbsImgPanelWidthMax, value); }
    int sbsLeftPanelWidth() const { return Int(S::sbsLeftPanelWidth); }
    void SetsbsLeftPanelWidth(int value) { SetValue(S::sbsLeftPanelWidth, value); }
    int sbsRightPanelWidth() const { return Int(S::sbsRightPanelWidth); }
    void SetsbsRightPanelWidth(int value) { SetValue(S::sbsRightPanelWidth, value); }
    int StretchFilterZoomedIn() const { return Int(S::StretchFilterZoomedIn); }
    void SetStretchFilterZoomedIn(int value) { SetValue(S::StretchFilterZoomedIn, value); }
    int StretchFilterZoomedOut() const { return Int(S::StretchFilterZoomedOut); }
    void SetStretchFilterZoomedOut(int value) { SetValue(S::StretchFilterZoomedOut, value); }
    bool ShowImageProgress() const { return Bool(S::ShowImageProgress); }
    void SetShowImageProgress(bool value) { SetValue(S::ShowImageProgress, value); }
    bool AutomaticUpdateCheck() const { return Bool(S::AutomaticUpdateCheck); }
    void SetAutomaticUpdateCheck(bool value) { SetValue(S::AutomaticUpdateCheck, value); }
    bool CheckStableOnly() const { return Bool(S::CheckStableOnly); }
    void SetCheckStableOnly(bool value) { SetValue(S::CheckStableOnly, value); }
    double LastUpdateCheck() const { return Date(S::LastUpdateCheck); }
    void SetLastUpdateCheck(double value) { SetValue(S::LastUpdateCheck, value); }
    QString VersionInfoUrl() const { return String(S::VersionInfoUrl); }
    void SetVersionInfoUrl(const QString& value) { SetValue(S::VersionInfoUrl, value); }
    QString Language() const { return String(S::Language); }
    void SetLanguage(const QString& value) { SetValue(S::Language, value); }

    // --- Project settings (current project scope) ---
    int DefVertScrollPos() const { return Int(S::DefVertScrollPos); }
    void SetDefVertScrollPos(int value) { SetValue(S::DefVertScrollPos, value); }
    bool IsLeftPage() const { return Bool(S::IsLeftPage); }
    void SetIsLeftPage(bool value) { SetValue(S::IsLeftPage, value); }
    int HorStartPosLeft() const { return Int(S::HorStartPosLeft); }
    void SetHorStartPosLeft(int value) { SetValue(S::HorStartPosLeft, value); }
    int HorStartPosRight() const { return Int(S::HorStartPosRight); }
    void SetHorStartPosRight(int value) { SetValue(S::HorStartPosRight, value); }
    bool RememberPictSettings() const { return Bool(S::RememberPictSettings); }
    void SetRememberPictSettings(bool value) { SetValue(S::RememberPictSettings, value); }
    bool MoveOnEnter() const { return Bool(S::MoveOnEnter); }
    void SetMoveOnEnter(bool value) { SetValue(S::MoveOnEnter, value); }
    bool MoveOnWrap() const { return Bool(S::MoveOnWrap); }
    void SetMoveOnWrap(bool value) { SetValue(S::MoveOnWrap, value); }
    // Enter moves the image to the next text line of the page (its line map).
    bool FollowTextLines() const { return Bool(S::FollowTextLines); }
    void SetFollowTextLines(bool value) { SetValue(S::FollowTextLines, value); }
    int NumPixels2Move() const { return Int(S::NumPixels2Move); }
    void SetNumPixels2Move(int value) { SetValue(S::NumPixels2Move, value); }
    bool PictInverted() const { return Bool(S::PictInverted); }
    void SetPictInverted(bool value) { SetValue(S::PictInverted, value); }
    bool GreyScale() const { return Bool(S::GreyScale); }
    void SetGreyScale(bool value) { SetValue(S::GreyScale, value); }
    bool Sharpen() const { return Bool(S::Sharpen); }
    void SetSharpen(bool value) { SetValue(S::Sharpen, value); }
    bool AutoContrast() const { return Bool(S::AutoContrast); }
    void SetAutoContrast(bool value) { SetValue(S::AutoContrast, value); }
    int ImageRotation() const { return Int(S::ImageRotation); }
    void SetImageRotation(int value) { SetValue(S::ImageRotation, value); }
    bool TwoPageImage() const { return Bool(S::TwoPageImage); }
    void SetTwoPageImage(bool value) { SetValue(S::TwoPageImage, value); }
    QString InsertFileDefinition() const { return String(S::InsertFileDefinition); }
    void SetInsertFileDefinition(const QString& value) { SetValue(S::InsertFileDefinition, value); }
    bool InsertFileOnNextImage() const { return Bool(S::InsertFileOnNextImage); }
    void SetInsertFileOnNextImage(bool value) { SetValue(S::InsertFileOnNextImage, value); }
    int CounterType() const { return Int(S::CounterType); }
    void SetCounterType(int value) { SetValue(S::CounterType, value); }
    int CounterValue() const { return Int(S::CounterValue); }
    void SetCounterValue(int value) { SetValue(S::CounterValue, value); }
    QString EditFile() const { return String(S::EditFile); }
    void SetEditFile(const QString& value) { SetValue(S::EditFile, value); }
    QString PictFile() const { return String(S::PictFile); }
    void SetPictFile(const QString& value) { SetValue(S::PictFile, value); }
    int CurrentImagePage() const { return Int(S::CurrentImagePage); }
    void SetCurrentImagePage(int value) { SetValue(S::CurrentImagePage, value); }
    int LastEditPos() const { return Int(S::LastEditPos); }
    void SetLastEditPos(int value) { SetValue(S::LastEditPos, value); }
    int VertPictPos() const { return Int(S::VertPictPos); }
    void SetVertPictPos(int value) { SetValue(S::VertPictPos, value); }
    int HorPictPos() const { return Int(S::HorPictPos); }
    void SetHorPictPos(int value) { SetValue(S::HorPictPos, value); }
    int ImageZoom() const { return Int(S::ImageZoom); }
    void SetImageZoom(int value) { SetValue(S::ImageZoom, value); }
    int ImageBrightness() const { return Int(S::ImageBrightness); }
    void SetImageBrightness(int value) { SetValue(S::ImageBrightness, value); }
    bool AlternateLRRotation() const { return Bool(S::AlternateLRRotation); }
    void SetAlternateLRRotation(bool value) { SetValue(S::AlternateLRRotation, value); }
    bool EachPhotoApart() const { return Bool(S::EachPhotoApart); }
    void SetEachPhotoApart(bool value) { SetValue(S::EachPhotoApart, value); }
    bool SaveDontAsk() const { return Bool(S::SaveDontAsk); }
    void SetSaveDontAsk(bool value) { SetValue(S::SaveDontAsk, value); }
    bool SeparateDir() const { return Bool(S::SeparateDir); }
    void SetSeparateDir(bool value) { SetValue(S::SeparateDir, value); }
    QString RtfSaveDir() const { return String(S::RtfSaveDir); }
    void SetRtfSaveDir(const QString& value) { SetValue(S::RtfSaveDir, value); }
    QString AutoReplaceFile() const { return String(S::AutoReplaceFile); }
    void SetAutoReplaceFile(const QString& value) { SetValue(S::AutoReplaceFile, value); }
    bool DeleteUnusedARItems() const { return Bool(S::DeleteUnusedARItems); }
    void SetDeleteUnusedARItems(bool value) { SetValue(S::DeleteUnusedARItems, value); }
    int UnusedARInterval() const { return Int(S::UnusedARInterval); }
    void SetUnusedARInterval(int value) { SetValue(S::UnusedARInterval, value); }
    bool DeleteNeverusedARItems() const { return Bool(S::DeleteNeverusedARItems); }
    void SetDeleteNeverusedARItems(bool value) { SetValue(S::DeleteNeverusedARItems, value); }
    int NeverusedARInterval() const { return Int(S::NeverusedARInterval); }
    void SetNeverusedARInterval(int value) { SetValue(S::NeverusedARInterval, value); }
    bool ResetUsageCount() const { return Bool(S::ResetUsageCount); }
    void SetResetUsageCount(bool value) { SetValue(S::ResetUsageCount, value); }
    int PdfResolution() const { return Int(S::PdfResolution); }
    void SetPdfResolution(int value) { SetValue(S::PdfResolution, value); }
    int JpegQuality() const { return Int(S::JpegQuality); }
    void SetJpegQuality(int value) { SetValue(S::JpegQuality, value); }
    bool DeleteAfterLastImage() const { return Bool(S::DeleteAfterLastImage); }
    void SetDeleteAfterLastImage(bool value) { SetValue(S::DeleteAfterLastImage, value); }
    bool DeleteAfterDirectoryChange() const { return Bool(S::DeleteAfterDirectoryChange); }
    void SetDeleteAfterDirectoryChange(bool value) {
        SetValue(S::DeleteAfterDirectoryChange, value);
    }
    bool ImageHighlighterVisible() const { return Bool(S::ImageHighlighterVisible); }
    void SetImageHighlighterVisible(bool value) { SetValue(S::ImageHighlighterVisible, value); }
    int ImageHighlighterOffset() const { return Int(S::ImageHighlighterOffset); }
    void SetImageHighlighterOffset(int value) { SetValue(S::ImageHighlighterOffset, value); }
    int ImageHighlighterStartOffset() const { return Int(S::ImageHighlighterStartOffset); }
    void SetImageHighlighterStartOffset(int value) {
        SetValue(S::ImageHighlighterStartOffset, value);
    }
    int ImageHighlighterHeight() const { return Int(S::ImageHighlighterHeight); }
    void SetImageHighlighterHeight(int value) { SetValue(S::ImageHighlighterHeight, value); }
    int ImageHighlighterZoom() const { return Int(S::ImageHighlighterZoom); }
    void SetImageHighlighterZoom(int value) { SetValue(S::ImageHighlighterZoom, value); }
    int ImageHighlighterBrightness() const { return Int(S::ImageHighlighterBrightness); }
    void SetImageHighlighterBrightness(int value) {
        SetValue(S::ImageHighlighterBrightness, value);
    }
    QString ProjectDescription() const { return String(S::ProjectDescription); }
    void SetProjectDescription(const QString& value) { SetValue(S::ProjectDescription, value); }
    bool TimerEnabled() const { return Bool(S::TimerEnabled); }
    void SetTimerEnabled(bool value) { SetValue(S::TimerEnabled, value); }
    bool TimerPaused() const { return Bool(S::TimerPaused); }
    void SetTimerPaused(bool value) { SetValue(S::TimerPaused, value); }
    bool TimerResumeWhenTyping() const { return Bool(S::TimerResumeWhenTyping); }
    void SetTimerResumeWhenTyping(bool value) { SetValue(S::TimerResumeWhenTyping, value); }

signals:
    // A setting's value changed (by a set; a change of project announces ProjectLoaded).
    void SettingChanged(SettingId id);
    // The current project's settings are about to be saved, or have just been loaded.
    void ProjectSaving();
    void ProjectLoaded();

private:
    QVariant readFromFile(const SettingDef& def) const;
    QVariant defaultOf(const SettingDef& def) const;
    void writeToFile(const SettingDef& def, const QVariant& value);
    // Reads a setting kept in a field into it, by its reading rule.
    void loadField(SettingId id);
    bool hasField(const SettingDef& def) const { return def.read != SettingRead::OnDemand; }
    QVariant& field(SettingId id) { return m_fields[static_cast<size_t>(id)]; }
    const QVariant& field(SettingId id) const { return m_fields[static_cast<size_t>(id)]; }
    // The image adjustments as the current project scope holds them.
    ImageAdjustments storedAdjustments() const;
    void setAutoReplaceFile(const QString& value);

    IniStorage* m_storage;
    EditorStateLink* m_editor;
    ImageViewLink* m_imgView;
    std::unique_ptr<AutoReplaceStore> m_autoReplace;
    QString m_programFolder;

    std::array<QVariant, SettingCount> m_fields;
    QString m_helpFilename;
    QStringList m_projectsList;
    bool m_projectsSorted = false;
};
