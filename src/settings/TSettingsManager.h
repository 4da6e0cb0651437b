// The settings store: every setting of the program, read from and written to the settings
// file through one IniStorage. Settings read once are kept in fields; the others are read
// from the copy in memory at every get. Project settings live in the current project scope:
// the section of the current project, or [TMainForm] when no project is current.
#pragma once

#include "AutoReplaceStore.h"
#include "EditorStateLink.h"
#include "ImageViewLink.h"
#include "IniStorage.h"
#include "ParagraphDefaults.h"
#include "SettingsTypes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TSettingsManager {
public:
    // `programFolder` is where the help files live. The links may be null (nothing is then
    // read from or given to the editor or image view).
    TSettingsManager(IniStorage* formPlacement, EditorStateLink* editor, ImageViewLink* imgView,
                     std::unique_ptr<AutoReplaceStore> autoReplace, QString programFolder);
    ~TSettingsManager();
    TSettingsManager(const TSettingsManager&) = delete;
    TSettingsManager& operator=(const TSettingsManager&) = delete;

    IniStorage* FormPlacement() const { return m_storage; }
    EditorStateLink* Editor() const { return m_editor; }
    ImageViewLink* ImgViewAccess() const { return m_imgView; }
    void SetEditorLink(EditorStateLink* editor) { m_editor = editor; }
    void SetImageViewLink(ImageViewLink* imgView) { m_imgView = imgView; }
    AutoReplaceStore* AutoReplaceManager() const { return m_autoReplace.get(); }

    // For the project timer: the moment "now" as a day count. Tests set a clock of their own.
    void SetClock(std::function<double()> now) { m_now = std::move(now); }

    void LoadSettings();
    void SaveSettings();
    void UpdateImgViewSettings();
    void ReadParaDefaults();
    void SaveParaDefaults();
    void UseParaDefaults();
    ParagraphDefaults ParaDefaults() const { return m_para; }
    void SetParaDefaults(const ParagraphDefaults& values) { m_para = values; }

    // Projects and the project timer.
    void LoadProjectSettings();
    void SaveProjectSettings(bool UpdateImageSettings);
    void LoadCommandlineProject(const QString& AProject);
    // The caller has checked that the name is valid and not listed yet.
    void NewProject(const QString& ANewProject);
    void DeleteProject(const QString& AProject);
    // False when the new name is taken by another project; nothing changes then.
    bool RenameProject(const QString& AProject, const QString& ANewProject);
    QString ProjectReadString(const QString& Proj, const QString& Ident,
                              const QString& Default) const;
    void ProjectWriteString(const QString& Proj, const QString& Ident, const QString& AValue);
    void UpdateProjectTimeSpent();
    void StartProjectSessionTime();
    double SessionTimerStartTime() const { return m_sessionTimerStartTime; }
    double TimeSpent() const;
    void SetTimeSpent(double value);
    QString TimeSpentText() const;
    bool TimerEnabled() const;
    void SetTimerEnabled(bool value);
    bool TimerPaused() const;
    void SetTimerPaused(bool value);
    bool TimerResumeWhenTyping() const;
    void SetTimerResumeWhenTyping(bool value);
    int TimerNotation() const;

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

    // --- Global settings ---
    QString ProjectName() const { return m_projectName; }
    void SetProjectName(const QString& value);
    const QStringList& ProjectsList() const { return m_projectsList; }
    bool SortProjects() const;
    void SetSortProjects(bool value);

    bool LoadFilesOnStartup() const { return m_loadFilesOnStartup; }
    void SetLoadFilesOnStartup(bool value);
    bool RememberTextZoom() const { return m_rememberTextZoom; }
    void SetRememberTextZoom(bool value);
    int TextZoom() const { return m_textZoom; }
    void SetTextZoom(int value);
    int ZoomStep() const { return m_zoomStep; }
    void SetZoomStep(int value);
    bool GoBackToEditor() const { return m_goBackToEditor; }
    void SetGoBackToEditor(bool value);
    bool DoAutoSave() const { return m_doAutoSave; }
    void SetDoAutoSave(bool value);
    int AutoSaveInterval() const { return m_autoSaveInterval; }
    void SetAutoSaveInterval(int value);
    bool MakeBackup() const { return m_makeBackup; }
    void SetMakeBackup(bool value);
    bool ShowHints() const;
    void SetShowHints(bool value);
    int HintHideInterval() const;
    void SetHintHideInterval(int value);
    TMeasurementUnit MeasurementUnit() const { return m_measurementUnit; }
    void SetMeasurementUnit(TMeasurementUnit value);
    bool AutoRotateImage() const { return m_autoRotateImage; }
    void SetAutoRotateImage(bool value);
    int DefaultNameOfFile() const { return m_defaultNameOfFile; }
    void SetDefaultNameOfFile(int value);
    bool HorScrollEntirePict() const { return m_horScrollEntirePict; }
    void SetHorScrollEntirePict(bool value);
    bool WarnOnCorrection() const { return m_warnOnCorrection; }
    void SetWarnOnCorrection(bool value);
    bool TWoCaps() const { return m_twoCaps; }
    void SetTWoCaps(bool value);
    bool IJException() const { return m_ijException; }
    void SetIJException(bool value);
    bool sEcondCap() const { return m_secondCap; }
    void SetsEcondCap(bool value);
    bool IgnoreSecondSpace() const { return m_ignoreSecondSpace; }
    void SetIgnoreSecondSpace(bool value);
    QString WarningSoundFile() const { return m_warningSoundFile; }
    void SetWarningSoundFile(const QString& value);
    bool AutoReplace() const { return m_autoReplaceOn; }
    void SetAutoReplace(bool value);
    int IndentAmount() const;
    void SetIndentAmount(int value);
    bool EditorRulerVisible() const;
    void SetEditorRulerVisible(bool value);
    int Panel1Height() const;
    void SetPanel1Height(int value);
    int Panel1HeightMax() const;
    void SetPanel1HeightMax(int value);
    int LeftPanelWidth() const;
    void SetLeftPanelWidth(int value);
    int LeftPanelWidthMax() const;
    void SetLeftPanelWidthMax(int value);
    int RightPanelWidth() const;
    void SetRightPanelWidth(int value);
    int RightPanelWidthMax() const;
    void SetRightPanelWidthMax(int value);
    bool ShowSideBySide() const;
    void SetShowSideBySide(bool value);
    int sbsImgPanelWidth() const;
    void SetsbsImgPanelWidth(int value);
    int sbsImgPanelWidthMax() const;
    void SetsbsImgPanelWidthMax(int value);
    int sbsLeftPanelWidth() const;
    void SetsbsLeftPanelWidth(int value);
    int sbsRightPanelWidth() const;
    void SetsbsRightPanelWidth(int value);
    int StretchFilterZoomedIn() const;
    void SetStretchFilterZoomedIn(int value);
    int StretchFilterZoomedOut() const;
    void SetStretchFilterZoomedOut(int value);
    bool ShowImageProgress() const;
    void SetShowImageProgress(bool value);
    bool AutomaticUpdateCheck() const;
    void SetAutomaticUpdateCheck(bool value);
    bool CheckStableOnly() const;
    void SetCheckStableOnly(bool value);
    double LastUpdateCheck() const;
    void SetLastUpdateCheck(double value);
    QString VersionInfoUrl() const;
    void SetVersionInfoUrl(const QString& value);
    QString Language() const;
    void SetLanguage(const QString& value);
    // The full path of the help file (the program's folder and the stored file name).
    QString HelpFilename();
    void SetHelpFilename(const QString& value);
    static QString HelpFileForLanguage(const QString& code, const QString& programFolder);

    // --- Project settings (current project scope) ---
    int DefVertScrollPos() const { return m_defVertScrollPos; }
    void SetDefVertScrollPos(int value);
    THorizontalPositioningType HorPositioning() const { return m_horPositioning; }
    void SetHorPositioning(THorizontalPositioningType value);
    bool IsLeftPage() const { return m_isLeftPage; }
    void SetIsLeftPage(bool value);
    int HorStartPosLeft() const { return m_horStartPosLeft; }
    void SetHorStartPosLeft(int value);
    int HorStartPosRight() const { return m_horStartPosRight; }
    void SetHorStartPosRight(int value);
    bool RememberPictSettings() const { return m_rememberPictSettings; }
    void SetRememberPictSettings(bool value);
    bool MoveOnEnter() const { return m_moveOnEnter; }
    void SetMoveOnEnter(bool value);
    bool MoveOnWrap() const { return m_moveOnWrap; }
    void SetMoveOnWrap(bool value);
    int NumPixels2Move() const { return m_numPixels2Move; }
    void SetNumPixels2Move(int value);
    bool PictInverted() const { return m_pictInverted; }
    void SetPictInverted(bool value);
    bool GreyScale() const { return m_greyScale; }
    void SetGreyScale(bool value);
    bool Sharpen() const { return m_sharpen; }
    void SetSharpen(bool value);
    bool AutoContrast() const { return m_autoContrast; }
    void SetAutoContrast(bool value);
    int ImageRotation() const { return m_imageRotation; }
    void SetImageRotation(int value);
    bool TwoPageImage() const { return m_twoPageImage; }
    void SetTwoPageImage(bool value);
    QString InsertFileDefinition() const { return m_insertFileDefinition; }
    void SetInsertFileDefinition(const QString& value);
    bool InsertFileOnNextImage() const { return m_insertFileOnNextImage; }
    void SetInsertFileOnNextImage(bool value);
    int CounterType() const { return m_counterType; }
    void SetCounterType(int value);
    int CounterValue() const { return m_counterValue; }
    void SetCounterValue(int value);
    QString EditFile() const { return m_editFile; }
    void SetEditFile(const QString& value);
    QString PictFile() const { return m_pictFile; }
    void SetPictFile(const QString& value);

    int CurrentImagePage() const;
    void SetCurrentImagePage(int value);
    int LastEditPos() const;
    void SetLastEditPos(int value);
    int VertPictPos() const;
    void SetVertPictPos(int value);
    int HorPictPos() const;
    void SetHorPictPos(int value);
    int ImageZoom() const;
    void SetImageZoom(int value);
    int ImageBrightness() const;
    void SetImageBrightness(int value);
    bool AlternateLRRotation() const;
    void SetAlternateLRRotation(bool value);
    bool EachPhotoApart() const;
    void SetEachPhotoApart(bool value);
    bool SaveDontAsk() const;
    void SetSaveDontAsk(bool value);
    bool SeparateDir() const;
    void SetSeparateDir(bool value);
    QString RtfSaveDir() const;
    void SetRtfSaveDir(const QString& value);
    QString AutoReplaceFile() const;
    void SetAutoReplaceFile(const QString& value);
    bool DeleteUnusedARItems() const;
    void SetDeleteUnusedARItems(bool value);
    int UnusedARInterval() const;
    void SetUnusedARInterval(int value);
    bool DeleteNeverusedARItems() const;
    void SetDeleteNeverusedARItems(bool value);
    int NeverusedARInterval() const;
    void SetNeverusedARInterval(int value);
    bool ResetUsageCount() const;
    void SetResetUsageCount(bool value);
    int PdfResolution() const;
    void SetPdfResolution(int value);
    int JpegQuality() const;
    void SetJpegQuality(int value);
    bool DeleteAfterLastImage() const;
    void SetDeleteAfterLastImage(bool value);
    bool DeleteAfterDirectoryChange() const;
    void SetDeleteAfterDirectoryChange(bool value);
    bool ImageHighlighterVisible() const;
    void SetImageHighlighterVisible(bool value);
    int ImageHighlighterOffset() const;
    void SetImageHighlighterOffset(int value);
    int ImageHighlighterStartOffset() const;
    void SetImageHighlighterStartOffset(int value);
    int ImageHighlighterHeight() const;
    void SetImageHighlighterHeight(int value);
    int ImageHighlighterZoom() const;
    void SetImageHighlighterZoom(int value);
    int ImageHighlighterBrightness() const;
    void SetImageHighlighterBrightness(int value);
    QString ProjectDescription() const;
    void SetProjectDescription(const QString& value);

    // The path of key `key` in the current project scope.
    QString CurrentProjectPath(const QString& key) const;

private:
    QString readCurrentString(const QString& key, const QString& def) const;
    void writeCurrentString(const QString& key, const QString& value);
    int readCurrentInteger(const QString& key, int def) const;
    void writeCurrentInteger(const QString& key, int value);
    bool readCurrentBool1(const QString& key, bool def) const;
    bool readCurrentBool(const QString& key, bool def) const;
    void writeCurrentBool(const QString& key, bool value);
    double readCurrentDateTime(const QString& key, double def) const;
    void writeCurrentDateTime(const QString& key, double value);
    QString projectSection(const QString& project) const;
    // The image adjustments as the current project scope holds them.
    ImageAdjustments storedAdjustments() const;
    static QString editFileToStore(const QString& editFile);
    int projectIndex(const QString& name) const;
    void addProjectToList(const QString& name);
    void writeProjectsList();
    double now() const { return m_now(); }

    IniStorage* m_storage;
    EditorStateLink* m_editor;
    ImageViewLink* m_imgView;
    std::unique_ptr<AutoReplaceStore> m_autoReplace;
    QString m_programFolder;
    std::function<double()> m_now;

    QString m_editFile;
    QString m_pictFile;
    int m_defVertScrollPos = 0;
    THorizontalPositioningType m_horPositioning = hptCenter;
    int m_horStartPosLeft = 0;
    int m_horStartPosRight = 0;
    bool m_isLeftPage = false;
    bool m_loadFilesOnStartup = true;
    bool m_horScrollEntirePict = false;
    bool m_rememberPictSettings = false;
    bool m_rememberTextZoom = false;
    int m_textZoom = 0;
    int m_zoomStep = 10;
    bool m_doAutoSave = false;
    int m_autoSaveInterval = 0;
    bool m_makeBackup = false;
    bool m_moveOnEnter = false;
    bool m_moveOnWrap = false;
    int m_numPixels2Move = 0;
    bool m_twoPageImage = false;
    bool m_pictInverted = false;
    bool m_greyScale = false;
    bool m_sharpen = false;
    bool m_autoContrast = false;
    int m_imageRotation = 0;
    bool m_goBackToEditor = true;
    int m_defaultNameOfFile = 0;
    bool m_autoRotateImage = true;
    bool m_warnOnCorrection = false;
    QString m_warningSoundFile;
    bool m_twoCaps = true;
    bool m_ijException = true;
    bool m_secondCap = false;
    bool m_autoReplaceOn = false;
    bool m_ignoreSecondSpace = false;
    ParagraphDefaults m_para;
    QString m_helpFilename;
    TMeasurementUnit m_measurementUnit = mtCentimeters;
    QString m_insertFileDefinition;
    bool m_insertFileOnNextImage = false;
    int m_counterType = 0;
    int m_counterValue = 0;
    QString m_projectName;
    QStringList m_projectsList;
    bool m_projectsSorted = false;
    double m_sessionTimerStartTime = 0;
};
