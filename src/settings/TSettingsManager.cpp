// The settings store: keys, defaults, read and set rules of every setting.
#include "TSettingsManager.h"

#include "DateTimeCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

const QString mainSection = QStringLiteral("TMainForm");
const QString paraSection = QStringLiteral("TMainForm\\ParagraphDefaults\\");
const QString projectsSection = QStringLiteral("TMainForm\\Projects");
const QString defaultHelpFile = QStringLiteral("help.chm");
const QString defaultInsertFileDefinition = QStringLiteral("%n[%f]%n%n");

int clampOr(int value, int low, int high, int fallback) {
    return value < low || value > high ? fallback : value;
}

void sortCaseInsensitive(QStringList& list) {
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

}  // namespace

TSettingsManager::TSettingsManager(IniStorage* formPlacement, EditorStateLink* editor,
                                   ImageViewLink* imgView,
                                   std::unique_ptr<AutoReplaceStore> autoReplace,
                                   QString programFolder)
    : m_storage(formPlacement),
      m_editor(editor),
      m_imgView(imgView),
      m_autoReplace(std::move(autoReplace)),
      m_programFolder(std::move(programFolder)),
      m_now(&DateTimeCodec::Now) {}

TSettingsManager::~TSettingsManager() = default;

// ---------------------------------------------------------------------------------------
// Current project scope

QString TSettingsManager::projectSection(const QString& project) const {
    return project.isEmpty() ? mainSection : projectsSection + QLatin1Char('\\') + project;
}

QString TSettingsManager::CurrentProjectPath(const QString& key) const {
    return projectSection(m_projectName) + QLatin1Char('\\') + key;
}

QString TSettingsManager::readCurrentString(const QString& key, const QString& def) const {
    return m_storage->ReadString(CurrentProjectPath(key), def);
}
void TSettingsManager::writeCurrentString(const QString& key, const QString& value) {
    m_storage->WriteString(CurrentProjectPath(key), value);
}
int TSettingsManager::readCurrentInteger(const QString& key, int def) const {
    return m_storage->ReadInteger(CurrentProjectPath(key), def);
}
void TSettingsManager::writeCurrentInteger(const QString& key, int value) {
    m_storage->WriteInteger(CurrentProjectPath(key), value);
}
bool TSettingsManager::readCurrentBool1(const QString& key, bool def) const {
    return m_storage->ReadBool1(CurrentProjectPath(key), def);
}
bool TSettingsManager::readCurrentBool(const QString& key, bool def) const {
    return m_storage->ReadBoolNonZero(CurrentProjectPath(key), def);
}
void TSettingsManager::writeCurrentBool(const QString& key, bool value) {
    m_storage->WriteBool(CurrentProjectPath(key), value);
}
double TSettingsManager::readCurrentDateTime(const QString& key, double def) const {
    return m_storage->ReadDateTime(CurrentProjectPath(key), def);
}
void TSettingsManager::writeCurrentDateTime(const QString& key, double value) {
    m_storage->WriteDateTime(CurrentProjectPath(key), value);
}

QString TSettingsManager::ProjectReadString(const QString& Proj, const QString& Ident,
                                            const QString& Default) const {
    return m_storage->ReadString(projectSection(Proj) + QLatin1Char('\\') + Ident, Default);
}

void TSettingsManager::ProjectWriteString(const QString& Proj, const QString& Ident,
                                          const QString& AValue) {
    m_storage->WriteString(projectSection(Proj) + QLatin1Char('\\') + Ident, AValue);
}

// ---------------------------------------------------------------------------------------
// Loading

void TSettingsManager::LoadSettings() {
    IniStorage& s = *m_storage;
    m_projectName = s.ReadString(QStringLiteral("ProjectName"));
    m_projectsSorted = SortProjects();
    m_projectsList = s.ReadStringList(projectsSection);
    if (m_projectsSorted)
        sortCaseInsensitive(m_projectsList);

    m_loadFilesOnStartup = s.ReadBool1(QStringLiteral("LoadFilesOnStartup"), true);
    m_horScrollEntirePict = s.ReadBool1(QStringLiteral("HorScrollEntirePict"), false);
    m_rememberTextZoom = s.ReadBool1(QStringLiteral("RememberTextZoom"), true);
    m_textZoom = 100;
    if (m_rememberTextZoom)
        m_textZoom = clampOr(s.ReadInteger(QStringLiteral("TextZoom"), 100), 10, 500, 100);
    m_zoomStep = s.ReadInteger(QStringLiteral("ZoomStep"), 10);
    m_goBackToEditor = s.ReadBool1(QStringLiteral("GoBackToEditor"), true);
    m_doAutoSave = s.ReadBoolNonZero(QStringLiteral("AutoSave"), false);
    m_autoSaveInterval = s.ReadInteger(QStringLiteral("AutoSaveInterval"), 15);
    m_makeBackup = s.ReadBoolNonZero(QStringLiteral("MakeBackup"), false);

    // The hint switch and pause are application-wide: the main window applies ShowHints()
    // and HintHideInterval() after this call.

    const int unit = s.ReadInteger(QStringLiteral("MeasurementType"), mtCentimeters);
    m_measurementUnit =
        unit >= mtInches && unit <= mtPicas ? static_cast<TMeasurementUnit>(unit) : mtCentimeters;
    m_autoRotateImage = s.ReadBool1(QStringLiteral("AutoRotateImage"), true);
    m_defaultNameOfFile = s.ReadInteger(QStringLiteral("DefaultNameOfFile"), 0);
    m_warnOnCorrection = s.ReadBoolNonZero(QStringLiteral("WarnOnCorrection"), false);
    m_twoCaps = s.ReadBoolNonZero(QStringLiteral("CorrectTwoCaps"), true);
    m_ijException = s.ReadBoolNonZero(QStringLiteral("ExceptionIJ"), true);
    m_secondCap = s.ReadBoolNonZero(QStringLiteral("CorrectsEcondCap"), false);
    m_ignoreSecondSpace = s.ReadBoolNonZero(QStringLiteral("IgnoreSecondSpace"), false);
    m_warningSoundFile = s.ReadString(QStringLiteral("WarningSound"));
    if (!m_warningSoundFile.isEmpty() && !QFileInfo::exists(m_warningSoundFile))
        m_warningSoundFile.clear();

    m_autoReplaceOn = s.ReadBoolNonZero(QStringLiteral("AutoReplace"), false);
    if (m_autoReplace)
        m_autoReplace->SetActive(m_autoReplaceOn);

    ReadParaDefaults();
    LoadProjectSettings();
}

void TSettingsManager::SaveSettings() {
    SaveProjectSettings(false);
}

void TSettingsManager::UpdateImgViewSettings() {
    if (!m_imgView)
        return;
    ImagePlacement placement;
    placement.RememberPictSettings = m_rememberPictSettings;
    placement.DefVertScrollPos = m_defVertScrollPos;
    placement.IsLeftPage = m_isLeftPage;
    placement.HorPositioning = m_horPositioning;
    placement.HorStartPosLeft = m_horStartPosLeft;
    placement.HorStartPosRight = m_horStartPosRight;
    placement.AlternateLRRotation = AlternateLRRotation();
    m_imgView->ApplyPlacement(placement);
    if (m_rememberPictSettings)
        m_imgView->ApplyAdjustments(storedAdjustments());
}

ImageAdjustments TSettingsManager::storedAdjustments() const {
    ImageAdjustments a;
    a.Zoom = ImageZoom();
    a.Brightness = ImageBrightness();
    a.Inverted = m_pictInverted;
    a.GreyScale = m_greyScale;
    a.Sharpen = m_sharpen;
    a.AutoContrast = m_autoContrast;
    a.Rotation = static_cast<TPellRotation>(m_imageRotation);
    return a;
}

QString TSettingsManager::editFileToStore(const QString& editFile) {
    // The untitled-text marker names no file.
    return editFile == QCoreApplication::translate("TMainForm", "(new)") ? QString() : editFile;
}

void TSettingsManager::ReadParaDefaults() {
    const IniStorage& s = *m_storage;
    const int alignment = s.ReadInteger(paraSection + QStringLiteral("Alignment"), 0);
    m_para.Alignment = alignment >= paLeftJustify && alignment <= paJustify
                           ? static_cast<TParaAlignment>(alignment)
                           : paLeftJustify;
    m_para.LeftIndent = s.ReadInteger(paraSection + QStringLiteral("LeftMargin"), 0);
    m_para.RightIndent = s.ReadInteger(paraSection + QStringLiteral("RightMargin"), 0);
    m_para.FirstIndent = s.ReadInteger(paraSection + QStringLiteral("FirstLine"), 0);
    m_para.SpaceBefore = s.ReadInteger(paraSection + QStringLiteral("SpaceBefore"), 0);
    m_para.SpaceAfter = s.ReadInteger(paraSection + QStringLiteral("SpaceAfter"), 0);
    const int rule = s.ReadInteger(paraSection + QStringLiteral("LineSpacingRule"), 0);
    m_para.LineSpacingRule =
        rule >= lsSingle && rule <= lsMultiple ? static_cast<TLineSpacingRule>(rule) : lsSingle;
    m_para.LineSpacing = s.ReadInteger(paraSection + QStringLiteral("LineSpacing"), 0);
}

void TSettingsManager::SaveParaDefaults() {
    if (m_editor)
        m_para = m_editor->CurrentParagraph();
    IniStorage& s = *m_storage;
    s.WriteInteger(paraSection + QStringLiteral("Alignment"), m_para.Alignment);
    s.WriteInteger(paraSection + QStringLiteral("LeftMargin"), m_para.LeftIndent);
    s.WriteInteger(paraSection + QStringLiteral("RightMargin"), m_para.RightIndent);
    s.WriteInteger(paraSection + QStringLiteral("FirstLine"), m_para.FirstIndent);
    s.WriteInteger(paraSection + QStringLiteral("SpaceBefore"), m_para.SpaceBefore);
    s.WriteInteger(paraSection + QStringLiteral("SpaceAfter"), m_para.SpaceAfter);
    s.WriteInteger(paraSection + QStringLiteral("LineSpacingRule"), m_para.LineSpacingRule);
    s.WriteInteger(paraSection + QStringLiteral("LineSpacing"), m_para.LineSpacing);
}

void TSettingsManager::UseParaDefaults() {
    if (m_editor)
        m_editor->ApplyParagraph(m_para);
}

// ---------------------------------------------------------------------------------------
// Projects

void TSettingsManager::LoadProjectSettings() {
    m_defVertScrollPos = readCurrentInteger(QStringLiteral("DefVertPictPos"), 0);
    const int hpt = readCurrentInteger(QStringLiteral("HorizontalPositioningType"), 0);
    m_horPositioning = hpt >= hptCenter && hpt <= hptDiffEdgeLeftRight
                           ? static_cast<THorizontalPositioningType>(hpt)
                           : hptCenter;
    if (m_horPositioning != hptCenter) {
        m_isLeftPage = readCurrentBool1(QStringLiteral("IsLeftPage"), true);
        m_horStartPosLeft = readCurrentInteger(QStringLiteral("HorStartPosLeft"), 0);
        if (m_horPositioning == hptDiffEdgeLeftRight)
            m_horStartPosRight = readCurrentInteger(QStringLiteral("HorStartPosRight"), 0);
    }
    m_rememberPictSettings = readCurrentBool1(QStringLiteral("RememberPictSettings"), true);
    m_moveOnEnter = readCurrentBool1(QStringLiteral("MoveOnEnter"), true);
    m_moveOnWrap = readCurrentBool(QStringLiteral("MoveOnWrap"), false);
    m_numPixels2Move = readCurrentInteger(QStringLiteral("NumPixels2Move"), 25);
    m_pictInverted = readCurrentBool(QStringLiteral("PictInverted"), false);
    m_greyScale = readCurrentBool(QStringLiteral("GreyScale"), false);
    m_sharpen = readCurrentBool(QStringLiteral("Sharpen"), false);
    m_autoContrast = readCurrentBool(QStringLiteral("AutoContrast"), false);
    m_imageRotation = clampOr(readCurrentInteger(QStringLiteral("ImageRotation"), 0), 0, 3, 0);
    m_twoPageImage = readCurrentBool(QStringLiteral("TwoPageImage"), false);

    UpdateImgViewSettings();

    m_insertFileDefinition =
        readCurrentString(QStringLiteral("InsertFileDefinition"), defaultInsertFileDefinition);
    m_insertFileOnNextImage = readCurrentBool(QStringLiteral("InsertFileOnNextImage"), false);
    m_counterType = readCurrentInteger(QStringLiteral("CounterType"), 0);
    m_counterValue = readCurrentInteger(QStringLiteral("CounterValue"), 1);
    m_editFile = readCurrentString(QStringLiteral("LastEditFile"), {});
    m_pictFile = readCurrentString(QStringLiteral("LastPictFile"), {});

    if (m_autoReplace) {
        const QString wanted = AutoReplaceFile();
        m_autoReplace->SetFilename(wanted);
        if (m_autoReplace->Filename() != wanted)
            writeCurrentString(QStringLiteral("AutoReplaceFile"), m_autoReplace->Filename());
        if (m_autoReplace->Active()) {
            if (DeleteUnusedARItems())
                m_autoReplace->DeleteUnusedItems(UnusedARInterval());
            if (DeleteNeverusedARItems())
                m_autoReplace->DeleteNeverusedItems(NeverusedARInterval());
        }
        m_autoReplace->SetResetCountWhenChanging(ResetUsageCount());
    }

    // Older files keep the time spent as locale text: convert it once to the float notation.
    if (TimerNotation() != 1) {
        double kept = 0;
        if (TimerEnabled()) {
            const auto raw = m_storage->ReadRaw(CurrentProjectPath(QStringLiteral("TimeSpent")));
            if (raw)
                kept = DateTimeCodec::DecodeString(*raw).value_or(0);
        }
        writeCurrentDateTime(QStringLiteral("TimeSpent"), kept);
        writeCurrentInteger(QStringLiteral("TimerNotation"), 1);
    }
    if (TimerEnabled() && !TimerPaused())
        StartProjectSessionTime();
}

void TSettingsManager::SaveProjectSettings(bool UpdateImageSettings) {
    if (TimerEnabled() && !TimerPaused())
        UpdateProjectTimeSpent();
    if (m_editor)
        SetLastEditPos(m_editor->SelStart());
    if (m_imgView) {
        SetCurrentImagePage(m_imgView->CurrentPage());
        SetVertPictPos(m_imgView->VertImagePos());
        SetHorPictPos(m_imgView->HorImagePos());
    }
    if (!UpdateImageSettings)
        return;
    ImageAdjustments a;  // the neutral settings, stored when they are not to be remembered
    if (m_rememberPictSettings)
        a = m_imgView ? m_imgView->Adjustments() : storedAdjustments();
    SetImageZoom(a.Zoom);
    SetImageBrightness(a.Brightness);
    SetPictInverted(a.Inverted);
    SetGreyScale(a.GreyScale);
    SetSharpen(a.Sharpen);
    SetAutoContrast(a.AutoContrast);
    SetImageRotation(a.Rotation);
}

void TSettingsManager::SetProjectName(const QString& value) {
    if (value == m_projectName)
        return;
    SaveProjectSettings(true);
    m_projectName = value;
    m_storage->WriteString(QStringLiteral("ProjectName"), value);
    LoadProjectSettings();
}

void TSettingsManager::LoadCommandlineProject(const QString& AProject) {
    if (AProject.toLower() == m_projectName.toLower())
        return;
    for (const QString& name : m_projectsList) {
        if (name.compare(AProject, Qt::CaseInsensitive) == 0) {
            m_projectName = name;
            m_storage->WriteString(QStringLiteral("ProjectName"), name);
            LoadProjectSettings();
            return;
        }
    }
}

int TSettingsManager::projectIndex(const QString& name) const {
    for (int i = 0; i < m_projectsList.size(); ++i) {
        if (m_projectsList[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TSettingsManager::addProjectToList(const QString& name) {
    m_projectsList << name;
    if (m_projectsSorted)
        sortCaseInsensitive(m_projectsList);
}

void TSettingsManager::writeProjectsList() {
    m_storage->WriteStringList(projectsSection, m_projectsList);
}

void TSettingsManager::NewProject(const QString& ANewProject) {
    // What the new project takes over from the current scope, read before anything changes.
    const bool alternate = AlternateLRRotation();
    QStringList quickTexts;
    for (int i = 0; i < 10; ++i)
        quickTexts << GetQuickText(i);
    const QString autoReplaceFile = AutoReplaceFile();
    const int pdfResolution = PdfResolution();
    const int jpegQuality = JpegQuality();
    const bool deleteAfterLast = DeleteAfterLastImage();
    const bool deleteAfterDirChange = DeleteAfterDirectoryChange();

    addProjectToList(ANewProject);
    m_projectName = ANewProject;
    m_storage->WriteString(QStringLiteral("ProjectName"), ANewProject);
    writeProjectsList();

    writeCurrentString(QStringLiteral("LastEditFile"), editFileToStore(m_editFile));
    writeCurrentString(QStringLiteral("LastPictFile"), m_pictFile);
    if (alternate)
        writeCurrentBool(QStringLiteral("AlternateLeftRightRotation"), true);
    writeCurrentInteger(QStringLiteral("DefVertPictPos"), m_defVertScrollPos);
    writeCurrentInteger(QStringLiteral("HorStartPosLeft"), m_horStartPosLeft);
    writeCurrentInteger(QStringLiteral("HorStartPosRight"), m_horStartPosRight);
    writeCurrentInteger(QStringLiteral("HorizontalPositioningType"), m_horPositioning);
    writeCurrentBool(QStringLiteral("IsLeftPage"), m_isLeftPage);
    writeCurrentBool(QStringLiteral("RememberPictSettings"), m_rememberPictSettings);
    writeCurrentBool(QStringLiteral("MoveOnEnter"), m_moveOnEnter);
    writeCurrentBool(QStringLiteral("MoveOnWrap"), m_moveOnWrap);
    writeCurrentInteger(QStringLiteral("NumPixels2Move"), m_numPixels2Move);
    writeCurrentBool(QStringLiteral("TwoPageImage"), m_twoPageImage);
    writeCurrentString(QStringLiteral("InsertFileDefinition"), m_insertFileDefinition);
    writeCurrentBool(QStringLiteral("InsertFileOnNextImage"), m_insertFileOnNextImage);
    writeCurrentInteger(QStringLiteral("CounterType"), m_counterType);
    writeCurrentInteger(QStringLiteral("CounterValue"), m_counterValue);

    if (!autoReplaceFile.isEmpty())
        SetAutoReplaceFile(autoReplaceFile);
    if (pdfResolution != 75)
        SetPdfResolution(pdfResolution);
    if (jpegQuality != 80)
        SetJpegQuality(jpegQuality);
    if (deleteAfterLast)
        SetDeleteAfterLastImage(true);
    if (deleteAfterDirChange)
        SetDeleteAfterDirectoryChange(true);
    for (int i = 0; i < 10; ++i) {
        if (!quickTexts[i].isEmpty())
            SetQuickText(i, quickTexts[i]);
    }
    SaveProjectSettings(true);
}

void TSettingsManager::DeleteProject(const QString& AProject) {
    const int index = projectIndex(AProject);
    if (index < 0 || m_projectsList[index].toLower() == m_projectName.toLower())
        return;
    m_storage->DeleteSubtree(projectSection(m_projectsList[index]));
    m_projectsList.removeAt(index);
    writeProjectsList();
}

bool TSettingsManager::RenameProject(const QString& AProject, const QString& ANewProject) {
    const int index = projectIndex(AProject);
    if (index < 0)
        return false;
    const int taken = projectIndex(ANewProject);
    if (taken >= 0 && taken != index)
        return false;
    const QString oldName = m_projectsList[index];
    const QString oldSection = projectSection(oldName);
    const QString newSection = projectSection(ANewProject);
    if (oldSection != newSection) {
        for (const QString& key : m_storage->ValueNames(oldSection)) {
            m_storage->WriteString(newSection + QLatin1Char('\\') + key,
                                   m_storage->ReadString(oldSection + QLatin1Char('\\') + key));
        }
        if (oldSection.compare(newSection, Qt::CaseInsensitive) != 0)
            m_storage->DeleteSubtree(oldSection);
    }
    if (oldName == m_projectName) {
        m_projectName = ANewProject;
        m_storage->WriteString(QStringLiteral("ProjectName"), ANewProject);
    }
    m_projectsList.removeAt(index);
    addProjectToList(ANewProject);
    writeProjectsList();
    return true;
}

bool TSettingsManager::SortProjects() const {
    return m_storage->ReadBoolNonZero(QStringLiteral("SortProjects"), false);
}

void TSettingsManager::SetSortProjects(bool value) {
    m_storage->WriteBool(QStringLiteral("SortProjects"), value);
    m_projectsSorted = value;
    if (value)
        sortCaseInsensitive(m_projectsList);
}

// ---------------------------------------------------------------------------------------
// Project timer

int TSettingsManager::TimerNotation() const {
    return readCurrentInteger(QStringLiteral("TimerNotation"), -1);
}

bool TSettingsManager::TimerEnabled() const {
    return readCurrentBool(QStringLiteral("TimerEnabled"), false);
}

void TSettingsManager::SetTimerEnabled(bool value) {
    writeCurrentBool(QStringLiteral("TimerEnabled"), value);
    if (value) {
        SetTimeSpent(0);
        StartProjectSessionTime();
    }
}

bool TSettingsManager::TimerPaused() const {
    return readCurrentBool(QStringLiteral("TimerPaused"), false);
}

void TSettingsManager::SetTimerPaused(bool value) {
    writeCurrentBool(QStringLiteral("TimerPaused"), value);
    if (value)
        UpdateProjectTimeSpent();
    else
        StartProjectSessionTime();
}

bool TSettingsManager::TimerResumeWhenTyping() const {
    return readCurrentBool(QStringLiteral("TimerResumeWhenTyping"), false);
}

void TSettingsManager::SetTimerResumeWhenTyping(bool value) {
    writeCurrentBool(QStringLiteral("TimerResumeWhenTyping"), value);
}

double TSettingsManager::TimeSpent() const {
    if (!TimerEnabled())
        return 0;
    const double stored = readCurrentDateTime(QStringLiteral("TimeSpent"), 0);
    if (TimerPaused())
        return stored;
    return stored + (now() - m_sessionTimerStartTime);
}

void TSettingsManager::SetTimeSpent(double value) {
    writeCurrentDateTime(QStringLiteral("TimeSpent"), value);
}

void TSettingsManager::UpdateProjectTimeSpent() {
    const double t = now();
    SetTimeSpent(readCurrentDateTime(QStringLiteral("TimeSpent"), 0) +
                 (t - m_sessionTimerStartTime));
    m_sessionTimerStartTime = t;
}

void TSettingsManager::StartProjectSessionTime() {
    m_sessionTimerStartTime = now();
}

QString TSettingsManager::TimeSpentText() const {
    const double days = TimeSpent();
    const double total = std::trunc(days * 86400000.0);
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

// ---------------------------------------------------------------------------------------
// Conversions, filters, counter, quick texts

int TSettingsManager::PointsPerCm(double Cm) {
    return static_cast<int>(std::trunc(Cm / 2.54 * 72));
}

double TSettingsManager::CmPerPoint(int Points) {
    return Points / 72.0 * 2.54;
}

int TSettingsManager::PointsPerMeasurement(double m) const {
    switch (m_measurementUnit) {
        case mtInches:
            return static_cast<int>(std::trunc(m * 72));
        case mtCentimeters:
            return PointsPerCm(m);
        default:
            return 0;
    }
}

double TSettingsManager::MeasurementPerPoint(int Points) const {
    switch (m_measurementUnit) {
        case mtInches:
            return Points / 72.0;
        case mtCentimeters:
            return CmPerPoint(Points);
        default:
            return 0;
    }
}

QString TSettingsManager::MakeFileFilter(const QString& FilterDescription,
                                         const QString& FilterExtensions) {
    return QCoreApplication::translate("TSettingsManager", FilterDescription.toUtf8().constData()) +
           QStringLiteral(" (") + FilterExtensions + QStringLiteral(")|") + FilterExtensions;
}

QString TSettingsManager::GetAllImagesFilter(bool IncludePdf) {
    QString ext = QStringLiteral(
        "*.jpg;*.jpeg;*.tif;*.tiff;*.bmp;*.gif;*.png;*.ppm;*.pgm;*.pbm;*.psd;*.pdd;*.psp;*.pcd");
    if (IncludePdf)
        ext += QStringLiteral(";*.pdf");
    return MakeFileFilter(QStringLiteral(QT_TRANSLATE_NOOP("TSettingsManager", "Image files")),
                          ext);
}

QString TSettingsManager::GetImageFilters(bool IncludePdf, bool LoadFilter) {
    const auto entry = [](const char* d, const char* e) {
        return MakeFileFilter(QString::fromUtf8(d), QString::fromUtf8(e));
    };
    const QString jpeg =
        entry(QT_TRANSLATE_NOOP("TSettingsManager", "Jp(e)g files"), "*.jpg;*.jpeg");
    const QString png = entry(QT_TRANSLATE_NOOP("TSettingsManager", "Png files"), "*.png");
    const QString bmp = entry(QT_TRANSLATE_NOOP("TSettingsManager", "Bmp files"), "*.bmp");
    if (!LoadFilter)
        return QStringList{jpeg, bmp, png}.join(QLatin1Char('|'));
    QStringList list{
        GetAllImagesFilter(IncludePdf),
        jpeg,
        entry(QT_TRANSLATE_NOOP("TSettingsManager", "Tif(f) files"), "*.tif;*.tiff"),
        png,
        bmp,
        entry(QT_TRANSLATE_NOOP("TSettingsManager", "Gif files"), "*.gif"),
        entry(QT_TRANSLATE_NOOP("TSettingsManager", "Portabe map files"), "*.ppm;*.pgm;*.pbm"),
        entry(QT_TRANSLATE_NOOP("TSettingsManager", "PhotoShop files"), "*.psd;*.pdd"),
        entry(QT_TRANSLATE_NOOP("TSettingsManager", "PaintShop files"), "*.psp"),
        entry(QT_TRANSLATE_NOOP("TSettingsManager", "PhotoCD files"), "*.pcd")};
    if (IncludePdf)
        list << entry(QT_TRANSLATE_NOOP("TSettingsManager", "Pdf files"), "*.pdf");
    return list.join(QLatin1Char('|'));
}

QString TSettingsManager::GetEditFileOpenFilter() {
    return QStringList{
        MakeFileFilter(QStringLiteral(QT_TRANSLATE_NOOP("TSettingsManager", "Rich Text files")),
                       QStringLiteral("*.rtf")),
        GetAllImagesFilter(false),
        MakeFileFilter(QStringLiteral(QT_TRANSLATE_NOOP("TSettingsManager", "All files")),
                       QStringLiteral("*.*"))}
        .join(QLatin1Char('|'));
}

QString TSettingsManager::CounterToString() {
    QString text;
    if (m_counterType == 0) {
        text = QString::number(m_counterValue);
    } else if (m_counterType == 1) {
        if (m_counterValue < 1)
            text = QStringLiteral("Unsupported value!");
        else if (m_counterValue % 2 == 1)
            text = QString::number((m_counterValue + 1) / 2);
        else
            text = QString::number(m_counterValue / 2) + QLatin1Char('v');
    } else {
        text = QStringLiteral("ERROR: unknown counter type");
    }
    SetCounterValue(m_counterValue + 1);
    return text;
}

QString TSettingsManager::GetQuickText(int Index) const {
    if (Index < 0 || Index > 9)
        return {};
    return readCurrentString(QStringLiteral("Text") + QString::number(Index), {});
}

void TSettingsManager::SetQuickText(int Index, const QString& text) {
    if (Index < 0 || Index > 9)
        return;
    writeCurrentString(QStringLiteral("Text") + QString::number(Index), text);
}

// ---------------------------------------------------------------------------------------
// Help file

QString TSettingsManager::HelpFilename() {
    const QString read = m_storage->ReadString(QStringLiteral("HelpFile"), defaultHelpFile);
    m_helpFilename = read.isEmpty() ? defaultHelpFile : read;
    QString name = m_helpFilename;
    if (name.endsWith(QStringLiteral(".rtf")))
        name = name.left(name.size() - 4) + QStringLiteral(".chm");
    // Older files may hold a Windows path: take the name after either kind of separator.
    name = name.mid(
        std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1);
    if (name != read && !read.isEmpty()) {
        m_storage->WriteString(QStringLiteral("HelpFile"), name);
        m_helpFilename = name;
    }
    return QDir(m_programFolder).filePath(name);
}

void TSettingsManager::SetHelpFilename(const QString& value) {
    if (value == m_helpFilename)
        return;
    m_helpFilename = value;
    m_storage->WriteString(QStringLiteral("HelpFile"), QFileInfo(value).fileName());
}

QString TSettingsManager::HelpFileForLanguage(const QString& code, const QString& programFolder) {
    const QString lowerCode = code.toLower();
    const QDir dir(programFolder);
    const QString full = QStringLiteral("help") + lowerCode + QStringLiteral(".chm");
    if (!lowerCode.isEmpty() && dir.exists(full))
        return full;
    const QString shortName = QStringLiteral("help") + lowerCode.left(2) + QStringLiteral(".chm");
    if (!lowerCode.isEmpty() && dir.exists(shortName))
        return shortName;
    return defaultHelpFile;
}

// ---------------------------------------------------------------------------------------
// Property accessors. "On change" setters store and write only when the value differs from
// the field; the others write at once. Limits apply before the write.

namespace {

template <typename T, typename Write>
void setOnChange(T& field, const T& value, Write write) {
    if (field == value)
        return;
    field = value;
    write();
}

}  // namespace

void TSettingsManager::SetLoadFilesOnStartup(bool v) {
    setOnChange(m_loadFilesOnStartup, v,
                [&] { m_storage->WriteBool(QStringLiteral("LoadFilesOnStartup"), v); });
}
void TSettingsManager::SetRememberTextZoom(bool v) {
    setOnChange(m_rememberTextZoom, v,
                [&] { m_storage->WriteBool(QStringLiteral("RememberTextZoom"), v); });
}
void TSettingsManager::SetTextZoom(int v) {
    if (v < 10 || v > 500)
        return;
    setOnChange(m_textZoom, v, [&] { m_storage->WriteInteger(QStringLiteral("TextZoom"), v); });
}
void TSettingsManager::SetZoomStep(int v) {
    setOnChange(m_zoomStep, v, [&] { m_storage->WriteInteger(QStringLiteral("ZoomStep"), v); });
}
void TSettingsManager::SetGoBackToEditor(bool v) {
    setOnChange(m_goBackToEditor, v,
                [&] { m_storage->WriteBool(QStringLiteral("GoBackToEditor"), v); });
}
void TSettingsManager::SetDoAutoSave(bool v) {
    setOnChange(m_doAutoSave, v, [&] { m_storage->WriteBool(QStringLiteral("AutoSave"), v); });
}
void TSettingsManager::SetAutoSaveInterval(int v) {
    if (v == m_autoSaveInterval)
        return;
    m_autoSaveInterval = v <= 0 || v > 120 ? 15 : v;
    m_storage->WriteInteger(QStringLiteral("AutoSaveInterval"), m_autoSaveInterval);
}
void TSettingsManager::SetMakeBackup(bool v) {
    setOnChange(m_makeBackup, v, [&] { m_storage->WriteBool(QStringLiteral("MakeBackup"), v); });
}
bool TSettingsManager::ShowHints() const {
    return m_storage->ReadBoolNonZero(QStringLiteral("ShowHints"), true);
}
void TSettingsManager::SetShowHints(bool v) {
    m_storage->WriteBool(QStringLiteral("ShowHints"), v);
}
int TSettingsManager::HintHideInterval() const {
    return m_storage->ReadInteger(QStringLiteral("HintHidePause"), 4000);
}
void TSettingsManager::SetHintHideInterval(int v) {
    m_storage->WriteInteger(QStringLiteral("HintHidePause"), clampOr(v, 100, 20000, 4000));
}
void TSettingsManager::SetMeasurementUnit(TMeasurementUnit v) {
    setOnChange(m_measurementUnit, v,
                [&] { m_storage->WriteInteger(QStringLiteral("MeasurementType"), v); });
}
void TSettingsManager::SetAutoRotateImage(bool v) {
    setOnChange(m_autoRotateImage, v,
                [&] { m_storage->WriteBool(QStringLiteral("AutoRotateImage"), v); });
}
void TSettingsManager::SetDefaultNameOfFile(int v) {
    if (v != 0 && v != 1)
        return;
    setOnChange(m_defaultNameOfFile, v,
                [&] { m_storage->WriteInteger(QStringLiteral("DefaultNameOfFile"), v); });
}
void TSettingsManager::SetHorScrollEntirePict(bool v) {
    setOnChange(m_horScrollEntirePict, v,
                [&] { m_storage->WriteBool(QStringLiteral("HorScrollEntirePict"), v); });
}
void TSettingsManager::SetWarnOnCorrection(bool v) {
    setOnChange(m_warnOnCorrection, v,
                [&] { m_storage->WriteBool(QStringLiteral("WarnOnCorrection"), v); });
}
void TSettingsManager::SetTWoCaps(bool v) {
    setOnChange(m_twoCaps, v, [&] { m_storage->WriteBool(QStringLiteral("CorrectTwoCaps"), v); });
}
void TSettingsManager::SetIJException(bool v) {
    setOnChange(m_ijException, v, [&] { m_storage->WriteBool(QStringLiteral("ExceptionIJ"), v); });
}
void TSettingsManager::SetsEcondCap(bool v) {
    setOnChange(m_secondCap, v,
                [&] { m_storage->WriteBool(QStringLiteral("CorrectsEcondCap"), v); });
}
void TSettingsManager::SetIgnoreSecondSpace(bool v) {
    setOnChange(m_ignoreSecondSpace, v,
                [&] { m_storage->WriteBool(QStringLiteral("IgnoreSecondSpace"), v); });
}
void TSettingsManager::SetWarningSoundFile(const QString& v) {
    if (v == m_warningSoundFile || v.isEmpty() || !QFileInfo::exists(v))
        return;
    m_warningSoundFile = v;
    m_storage->WriteString(QStringLiteral("WarningSound"), v);
}
void TSettingsManager::SetAutoReplace(bool v) {
    setOnChange(m_autoReplaceOn, v, [&] {
        m_storage->WriteBool(QStringLiteral("AutoReplace"), v);
        if (m_autoReplace)
            m_autoReplace->SetActive(v);
    });
}
int TSettingsManager::IndentAmount() const {
    return m_storage->ReadInteger(QStringLiteral("IndentAmount"), 36);
}
void TSettingsManager::SetIndentAmount(int v) {
    if (v > 0)
        m_storage->WriteInteger(QStringLiteral("IndentAmount"), v);
}
bool TSettingsManager::EditorRulerVisible() const {
    return m_storage->ReadBoolNonZero(QStringLiteral("EditorRulerVisible"), false);
}
void TSettingsManager::SetEditorRulerVisible(bool v) {
    m_storage->WriteBool(QStringLiteral("EditorRulerVisible"), v);
}

namespace {

// Panel sizes: a stored size at or below `floor` reads as `fallback`.
int readSize(const IniStorage& s, const QString& key, int def, int floor, int fallback) {
    const int v = s.ReadInteger(key, def);
    return v <= floor ? fallback : v;
}

}  // namespace

int TSettingsManager::Panel1Height() const {
    return readSize(*m_storage, QStringLiteral("Panel1Height"), 29, 28, 29);
}
void TSettingsManager::SetPanel1Height(int v) {
    m_storage->WriteInteger(QStringLiteral("Panel1Height"), v);
}
int TSettingsManager::Panel1HeightMax() const {
    const int base = Panel1Height();
    return readSize(*m_storage, QStringLiteral("Panel1HeightMaximized"), base, 28, base);
}
void TSettingsManager::SetPanel1HeightMax(int v) {
    m_storage->WriteInteger(QStringLiteral("Panel1HeightMaximized"), v);
}
int TSettingsManager::LeftPanelWidth() const {
    return readSize(*m_storage, QStringLiteral("LeftPanelWidth"), 1, 0, 1);
}
void TSettingsManager::SetLeftPanelWidth(int v) {
    m_storage->WriteInteger(QStringLiteral("LeftPanelWidth"), v);
}
int TSettingsManager::LeftPanelWidthMax() const {
    return readSize(*m_storage, QStringLiteral("LeftPanelWidthMaximized"), 1, 0, 1);
}
void TSettingsManager::SetLeftPanelWidthMax(int v) {
    m_storage->WriteInteger(QStringLiteral("LeftPanelWidthMaximized"), v);
}
int TSettingsManager::RightPanelWidth() const {
    return readSize(*m_storage, QStringLiteral("RightPanelWidth"), 1, 0, 1);
}
void TSettingsManager::SetRightPanelWidth(int v) {
    m_storage->WriteInteger(QStringLiteral("RightPanelWidth"), v);
}
int TSettingsManager::RightPanelWidthMax() const {
    return readSize(*m_storage, QStringLiteral("RightPanelWidthMaximized"), 1, 0, 1);
}
void TSettingsManager::SetRightPanelWidthMax(int v) {
    m_storage->WriteInteger(QStringLiteral("RightPanelWidthMaximized"), v);
}
bool TSettingsManager::ShowSideBySide() const {
    return m_storage->ReadBoolNonZero(QStringLiteral("ShowSideBySide"), false);
}
void TSettingsManager::SetShowSideBySide(bool v) {
    m_storage->WriteBool(QStringLiteral("ShowSideBySide"), v);
}
int TSettingsManager::sbsImgPanelWidth() const {
    return readSize(*m_storage, QStringLiteral("sbsImgPanelWidth"), 29, 28, 29);
}
void TSettingsManager::SetsbsImgPanelWidth(int v) {
    m_storage->WriteInteger(QStringLiteral("sbsImgPanelWidth"), v);
}
int TSettingsManager::sbsImgPanelWidthMax() const {
    const int base = sbsImgPanelWidth();
    return readSize(*m_storage, QStringLiteral("sbsImgPanelWidthMaximized"), base, 28, base);
}
void TSettingsManager::SetsbsImgPanelWidthMax(int v) {
    m_storage->WriteInteger(QStringLiteral("sbsImgPanelWidthMaximized"), v);
}
int TSettingsManager::sbsLeftPanelWidth() const {
    return readSize(*m_storage, QStringLiteral("sbsLeftPanelWidth"), 1, 0, 1);
}
void TSettingsManager::SetsbsLeftPanelWidth(int v) {
    m_storage->WriteInteger(QStringLiteral("sbsLeftPanelWidth"), v);
}
int TSettingsManager::sbsRightPanelWidth() const {
    return readSize(*m_storage, QStringLiteral("sbsRightPanelWidth"), 1, 0, 1);
}
void TSettingsManager::SetsbsRightPanelWidth(int v) {
    m_storage->WriteInteger(QStringLiteral("sbsRightPanelWidth"), v);
}
int TSettingsManager::StretchFilterZoomedIn() const {
    return clampOr(m_storage->ReadInteger(QStringLiteral("StretchFilterZoomedIn"), 5), 0, 6, 5);
}
void TSettingsManager::SetStretchFilterZoomedIn(int v) {
    m_storage->WriteInteger(QStringLiteral("StretchFilterZoomedIn"), v);
}
int TSettingsManager::StretchFilterZoomedOut() const {
    return clampOr(m_storage->ReadInteger(QStringLiteral("StretchFilterZoomedOut"), 6), 0, 6, 6);
}
void TSettingsManager::SetStretchFilterZoomedOut(int v) {
    m_storage->WriteInteger(QStringLiteral("StretchFilterZoomedOut"), v);
}
bool TSettingsManager::ShowImageProgress() const {
    return m_storage->ReadBoolNonZero(QStringLiteral("ShowImageProgress"), false);
}
void TSettingsManager::SetShowImageProgress(bool v) {
    m_storage->WriteBool(QStringLiteral("ShowImageProgress"), v);
}
bool TSettingsManager::AutomaticUpdateCheck() const {
    return m_storage->ReadBoolNonZero(QStringLiteral("AutomaticUpdateCheck"), false);
}
void TSettingsManager::SetAutomaticUpdateCheck(bool v) {
    m_storage->WriteBool(QStringLiteral("AutomaticUpdateCheck"), v);
}
bool TSettingsManager::CheckStableOnly() const {
    return m_storage->ReadBoolNonZero(QStringLiteral("CheckStableOnly"), false);
}
void TSettingsManager::SetCheckStableOnly(bool v) {
    m_storage->WriteBool(QStringLiteral("CheckStableOnly"), v);
}
double TSettingsManager::LastUpdateCheck() const {
    return m_storage->ReadDateTime(QStringLiteral("LastUpdateCheck"), 0);
}
void TSettingsManager::SetLastUpdateCheck(double v) {
    m_storage->WriteDateTime(QStringLiteral("LastUpdateCheck"), v);
}
QString TSettingsManager::VersionInfoUrl() const {
    return m_storage->ReadString(QStringLiteral("VersionInfoUrl"));
}
void TSettingsManager::SetVersionInfoUrl(const QString& v) {
    m_storage->WriteString(QStringLiteral("VersionInfoUrl"), v);
}
QString TSettingsManager::Language() const {
    return m_storage->ReadString(QStringLiteral("Language"));
}
void TSettingsManager::SetLanguage(const QString& v) {
    m_storage->WriteString(QStringLiteral("Language"), v);
}

// Project settings read once per project load.
void TSettingsManager::SetDefVertScrollPos(int v) {
    setOnChange(m_defVertScrollPos, v,
                [&] { writeCurrentInteger(QStringLiteral("DefVertPictPos"), v); });
}
void TSettingsManager::SetHorPositioning(THorizontalPositioningType v) {
    setOnChange(m_horPositioning, v,
                [&] { writeCurrentInteger(QStringLiteral("HorizontalPositioningType"), v); });
}
void TSettingsManager::SetIsLeftPage(bool v) {
    setOnChange(m_isLeftPage, v, [&] { writeCurrentBool(QStringLiteral("IsLeftPage"), v); });
}
void TSettingsManager::SetHorStartPosLeft(int v) {
    setOnChange(m_horStartPosLeft, v,
                [&] { writeCurrentInteger(QStringLiteral("HorStartPosLeft"), v); });
}
void TSettingsManager::SetHorStartPosRight(int v) {
    setOnChange(m_horStartPosRight, v,
                [&] { writeCurrentInteger(QStringLiteral("HorStartPosRight"), v); });
}
void TSettingsManager::SetRememberPictSettings(bool v) {
    setOnChange(m_rememberPictSettings, v,
                [&] { writeCurrentBool(QStringLiteral("RememberPictSettings"), v); });
}
void TSettingsManager::SetMoveOnEnter(bool v) {
    setOnChange(m_moveOnEnter, v, [&] { writeCurrentBool(QStringLiteral("MoveOnEnter"), v); });
}
void TSettingsManager::SetMoveOnWrap(bool v) {
    setOnChange(m_moveOnWrap, v, [&] { writeCurrentBool(QStringLiteral("MoveOnWrap"), v); });
}
void TSettingsManager::SetNumPixels2Move(int v) {
    m_numPixels2Move = v < 0 || v > 500 ? 25 : v;
    writeCurrentInteger(QStringLiteral("NumPixels2Move"), m_numPixels2Move);
}
void TSettingsManager::SetPictInverted(bool v) {
    setOnChange(m_pictInverted, v, [&] { writeCurrentBool(QStringLiteral("PictInverted"), v); });
}
void TSettingsManager::SetGreyScale(bool v) {
    setOnChange(m_greyScale, v, [&] { writeCurrentBool(QStringLiteral("GreyScale"), v); });
}
void TSettingsManager::SetSharpen(bool v) {
    setOnChange(m_sharpen, v, [&] { writeCurrentBool(QStringLiteral("Sharpen"), v); });
}
void TSettingsManager::SetAutoContrast(bool v) {
    setOnChange(m_autoContrast, v, [&] { writeCurrentBool(QStringLiteral("AutoContrast"), v); });
}
void TSettingsManager::SetImageRotation(int v) {
    if (v < 0 || v > 3)
        return;
    setOnChange(m_imageRotation, v,
                [&] { writeCurrentInteger(QStringLiteral("ImageRotation"), v); });
}
void TSettingsManager::SetTwoPageImage(bool v) {
    setOnChange(m_twoPageImage, v, [&] { writeCurrentBool(QStringLiteral("TwoPageImage"), v); });
}
void TSettingsManager::SetInsertFileDefinition(const QString& v) {
    setOnChange(m_insertFileDefinition, v,
                [&] { writeCurrentString(QStringLiteral("InsertFileDefinition"), v); });
}
void TSettingsManager::SetInsertFileOnNextImage(bool v) {
    setOnChange(m_insertFileOnNextImage, v,
                [&] { writeCurrentBool(QStringLiteral("InsertFileOnNextImage"), v); });
}
void TSettingsManager::SetCounterType(int v) {
    setOnChange(m_counterType, v, [&] { writeCurrentInteger(QStringLiteral("CounterType"), v); });
}
void TSettingsManager::SetCounterValue(int v) {
    setOnChange(m_counterValue, v, [&] { writeCurrentInteger(QStringLiteral("CounterValue"), v); });
}
void TSettingsManager::SetEditFile(const QString& v) {
    setOnChange(m_editFile, v,
                [&] { writeCurrentString(QStringLiteral("LastEditFile"), editFileToStore(v)); });
}
void TSettingsManager::SetPictFile(const QString& v) {
    setOnChange(m_pictFile, v, [&] { writeCurrentString(QStringLiteral("LastPictFile"), v); });
}

// Project settings read at every get.
int TSettingsManager::CurrentImagePage() const {
    return readCurrentInteger(QStringLiteral("CurrentImagePage"), 1);
}
void TSettingsManager::SetCurrentImagePage(int v) {
    writeCurrentInteger(QStringLiteral("CurrentImagePage"), v);
}
int TSettingsManager::LastEditPos() const {
    return std::max(0, readCurrentInteger(QStringLiteral("LastEditPos"), 0));
}
void TSettingsManager::SetLastEditPos(int v) {
    writeCurrentInteger(QStringLiteral("LastEditPos"), v);
}
int TSettingsManager::VertPictPos() const {
    return readCurrentInteger(QStringLiteral("VertPictPos"), m_defVertScrollPos);
}
void TSettingsManager::SetVertPictPos(int v) {
    writeCurrentInteger(QStringLiteral("VertPictPos"), v);
}
int TSettingsManager::HorPictPos() const {
    return readCurrentInteger(QStringLiteral("HorPictPos"), 0);
}
void TSettingsManager::SetHorPictPos(int v) {
    writeCurrentInteger(QStringLiteral("HorPictPos"), v);
}
int TSettingsManager::ImageZoom() const {
    return readCurrentInteger(QStringLiteral("Zoom"), 100);
}
void TSettingsManager::SetImageZoom(int v) {
    writeCurrentInteger(QStringLiteral("Zoom"), v);
}
int TSettingsManager::ImageBrightness() const {
    return readCurrentInteger(QStringLiteral("Brightness"), 100);
}
void TSettingsManager::SetImageBrightness(int v) {
    writeCurrentInteger(QStringLiteral("Brightness"), v);
}
bool TSettingsManager::AlternateLRRotation() const {
    return readCurrentBool(QStringLiteral("AlternateLeftRightRotation"), false);
}
void TSettingsManager::SetAlternateLRRotation(bool v) {
    if (v != AlternateLRRotation())
        writeCurrentBool(QStringLiteral("AlternateLeftRightRotation"), v);
}
bool TSettingsManager::EachPhotoApart() const {
    return readCurrentBool(QStringLiteral("EachPhotoApart"), false);
}
void TSettingsManager::SetEachPhotoApart(bool v) {
    writeCurrentBool(QStringLiteral("EachPhotoApart"), v);
}
bool TSettingsManager::SaveDontAsk() const {
    return readCurrentBool(QStringLiteral("SaveDontAsk"), false);
}
void TSettingsManager::SetSaveDontAsk(bool v) {
    writeCurrentBool(QStringLiteral("SaveDontAsk"), v);
}
bool TSettingsManager::SeparateDir() const {
    return readCurrentBool(QStringLiteral("SeparateDir"), false);
}
void TSettingsManager::SetSeparateDir(bool v) {
    writeCurrentBool(QStringLiteral("SeparateDir"), v);
}
QString TSettingsManager::RtfSaveDir() const {
    return readCurrentString(QStringLiteral("RtfSaveDir"), {});
}
void TSettingsManager::SetRtfSaveDir(const QString& v) {
    writeCurrentString(QStringLiteral("RtfSaveDir"), v);
}
QString TSettingsManager::AutoReplaceFile() const {
    return readCurrentString(QStringLiteral("AutoReplaceFile"), {});
}
void TSettingsManager::SetAutoReplaceFile(const QString& v) {
    if (!m_autoReplace)
        return;
    m_autoReplace->SetFilename(v);
    writeCurrentString(QStringLiteral("AutoReplaceFile"), m_autoReplace->Filename());
}
bool TSettingsManager::DeleteUnusedARItems() const {
    return readCurrentBool(QStringLiteral("DeleteUnusedARItems"), false);
}
void TSettingsManager::SetDeleteUnusedARItems(bool v) {
    writeCurrentBool(QStringLiteral("DeleteUnusedARItems"), v);
}
int TSettingsManager::UnusedARInterval() const {
    return readCurrentInteger(QStringLiteral("UnusedARItemsInterval"), 4);
}
void TSettingsManager::SetUnusedARInterval(int v) {
    writeCurrentInteger(QStringLiteral("UnusedARItemsInterval"), v);
}
bool TSettingsManager::DeleteNeverusedARItems() const {
    return readCurrentBool(QStringLiteral("DeleteNeverusedARItems"), false);
}
void TSettingsManager::SetDeleteNeverusedARItems(bool v) {
    writeCurrentBool(QStringLiteral("DeleteNeverusedARItems"), v);
}
int TSettingsManager::NeverusedARInterval() const {
    return readCurrentInteger(QStringLiteral("NeverusedARItemsInterval"), 2);
}
void TSettingsManager::SetNeverusedARInterval(int v) {
    writeCurrentInteger(QStringLiteral("NeverusedARItemsInterval"), v);
}
bool TSettingsManager::ResetUsageCount() const {
    return readCurrentBool(QStringLiteral("ResetUsageCount"), false);
}
void TSettingsManager::SetResetUsageCount(bool v) {
    writeCurrentBool(QStringLiteral("ResetUsageCount"), v);
}
int TSettingsManager::PdfResolution() const {
    return readCurrentInteger(QStringLiteral("PdfResolution"), 75);
}
void TSettingsManager::SetPdfResolution(int v) {
    if (v > 0)
        writeCurrentInteger(QStringLiteral("PdfResolution"), v);
}
int TSettingsManager::JpegQuality() const {
    return readCurrentInteger(QStringLiteral("JpegQuality"), 80);
}
void TSettingsManager::SetJpegQuality(int v) {
    if (v > 0)
        writeCurrentInteger(QStringLiteral("JpegQuality"), v);
}
bool TSettingsManager::DeleteAfterLastImage() const {
    return readCurrentBool(QStringLiteral("DeleteAfterLastImage"), false);
}
void TSettingsManager::SetDeleteAfterLastImage(bool v) {
    writeCurrentBool(QStringLiteral("DeleteAfterLastImage"), v);
}
bool TSettingsManager::DeleteAfterDirectoryChange() const {
    return readCurrentBool(QStringLiteral("DeleteAfterDirectoryChange"), false);
}
void TSettingsManager::SetDeleteAfterDirectoryChange(bool v) {
    writeCurrentBool(QStringLiteral("DeleteAfterDirectoryChange"), v);
}
bool TSettingsManager::ImageHighlighterVisible() const {
    return readCurrentBool(QStringLiteral("ImageHighlighterVisible"), false);
}
void TSettingsManager::SetImageHighlighterVisible(bool v) {
    writeCurrentBool(QStringLiteral("ImageHighlighterVisible"), v);
}
int TSettingsManager::ImageHighlighterOffset() const {
    return readCurrentInteger(QStringLiteral("ImageHighlighterOffset"), 0);
}
void TSettingsManager::SetImageHighlighterOffset(int v) {
    writeCurrentInteger(QStringLiteral("ImageHighlighterOffset"), v);
}
int TSettingsManager::ImageHighlighterStartOffset() const {
    return readCurrentInteger(QStringLiteral("ImageHighlighterStartOffset"), 0);
}
void TSettingsManager::SetImageHighlighterStartOffset(int v) {
    writeCurrentInteger(QStringLiteral("ImageHighlighterStartOffset"), v);
}
int TSettingsManager::ImageHighlighterHeight() const {
    return readCurrentInteger(QStringLiteral("ImageHighlighterHeight"), 100);
}
void TSettingsManager::SetImageHighlighterHeight(int v) {
    writeCurrentInteger(QStringLiteral("ImageHighlighterHeight"), v);
}
int TSettingsManager::ImageHighlighterZoom() const {
    return readCurrentInteger(QStringLiteral("ImageHighlighterZoom"), 100);
}
void TSettingsManager::SetImageHighlighterZoom(int v) {
    writeCurrentInteger(QStringLiteral("ImageHighlighterZoom"), v);
}
int TSettingsManager::ImageHighlighterBrightness() const {
    return readCurrentInteger(QStringLiteral("ImageHighlighterBrightness"), 110);
}
void TSettingsManager::SetImageHighlighterBrightness(int v) {
    writeCurrentInteger(QStringLiteral("ImageHighlighterBrightness"), v);
}
QString TSettingsManager::ProjectDescription() const {
    return readCurrentString(QStringLiteral("Description"), {});
}
void TSettingsManager::SetProjectDescription(const QString& v) {
    if (v != ProjectDescription())
        writeCurrentString(QStringLiteral("Description"), v);
}
