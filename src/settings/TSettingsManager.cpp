// The settings store: the generic reading and writing by the settings table, loading and
// saving the current project scope, and the helpers built on the settings.
#include "TSettingsManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

// An empty project name maps to this section, so work without a project has a scope of its own.
const QString mainSection = QStringLiteral("TMainForm");
// Ends in the separator because PathOf appends the key to it directly.
const QString paraSection = QStringLiteral("TMainForm\\ParagraphDefaults\\");
// Serves twice: it holds the list of project names, and it is the parent path of each project's
// own section.
const QString projectsSection = QStringLiteral("TMainForm\\Projects");
const QString defaultHelpFile = QStringLiteral("help.chm");

// The sort is stable, so names that differ only in case keep their relative order.
void sortCaseInsensitive(QStringList& list) {
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

// The value as the setting's type holds it, so that fields compare exactly.
QVariant normalised(const SettingDef& def, const QVariant& value) {
    // SetValue compares variants to detect a change, so both sides must hold the same type: the
    // text "5" given for an integer setting becomes the number 5 first. Text that is no number
    // becomes 0.
    switch (def.type) {
        case SettingType::Bool1:
        case SettingType::Bool:
            return value.toBool();
        case SettingType::Integer:
            return value.toInt();
        case SettingType::String:
            return value.toString();
        case SettingType::DateTime:
            return value.toDouble();
    }
    return value;
}

// What a field holds before anything is read: zero or empty.
QVariant emptyOf(SettingType type) {
    // The empty value is typed too, so a field that was never loaded still compares properly with
    // a normalised one.
    switch (type) {
        case SettingType::Bool1:
        case SettingType::Bool:
            return false;
        case SettingType::Integer:
            return 0;
        case SettingType::String:
            return QString();
        case SettingType::DateTime:
            return 0.0;
    }
    return {};
}

// Looked up at each call, because the result depends on the translator installed at that moment.
QString untitledMarker() {
    return QCoreApplication::translate("TMainForm", "(new)");
}

}  // namespace

// The storage is used without a null check and must exist; the editor, the image view and the
// autoreplacement store may each be null. No file is read here: until LoadSettings runs, the
// fields hold only defaults or empty values.
TSettingsManager::TSettingsManager(IniStorage* formPlacement, EditorStateLink* editor,
                                   ImageViewLink* imgView,
                                   std::unique_ptr<AutoReplaceStore> autoReplace,
                                   QString programFolder)
    : m_storage(formPlacement),
      m_editor(editor),
      m_imgView(imgView),
      m_autoReplace(std::move(autoReplace)),
      m_programFolder(std::move(programFolder)) {
    for (const SettingDef& d : SettingsTable::All()) {
        if (hasField(d))
            field(d.id) = (d.rules & SetAtCreate) ? normalised(d, d.defaultValue) : emptyOf(d.type);
    }
}

TSettingsManager::~TSettingsManager() = default;

// ---------------------------------------------------------------------------------------
// Reading and writing by the table

QString TSettingsManager::ProjectSection(const QString& project) {
    // An empty name gives "TMainForm", and "Abc" gives "TMainForm\Projects\Abc".
    return project.isEmpty() ? mainSection : projectsSection + QLatin1Char('\\') + project;
}

// A project setting's path is built from the current project name at each call. Changing the name
// field therefore redirects every later read and write of project settings, which is why the old
// project must be saved before the name changes.
QString TSettingsManager::PathOf(SettingId id) const {
    const SettingDef& d = SettingsTable::Def(id);
    const QString key = QString::fromLatin1(d.key);
    switch (d.scope) {
        case SettingScope::Global:
            return key;
        case SettingScope::Paragraph:
            return paraSection + key;
        case SettingScope::Project:
            break;
    }
    return ProjectSection(ProjectName()) + QLatin1Char('\\') + key;
}

QVariant TSettingsManager::defaultOf(const SettingDef& def) const {
    // SettingId::Count means that no other setting supplies the default. Otherwise the default is
    // the other setting's present value, so a source held in a field has to be loaded first, and
    // sources without fields must not refer to each other in a ring, which would recurse
    // endlessly.
    return def.defaultFrom != SettingId::Count ? Value(def.defaultFrom) : def.defaultValue;
}

// Returns what the file means for this setting and leaves the field alone, so SetValue can also
// use it for comparison.
QVariant TSettingsManager::readFromFile(const SettingDef& def) const {
    const QString path = PathOf(def.id);
    const QVariant fallback = defaultOf(def);
    switch (def.type) {
        case SettingType::Bool1:
            return m_storage->ReadBool1(path, fallback.toBool());
        case SettingType::Bool:
            return m_storage->ReadBoolNonZero(path, fallback.toBool());
        case SettingType::Integer: {
            // A number outside the read range counts as the default; the file keeps the odd number
            // until something writes the setting. The default itself is not checked against the
            // range.
            const int v = m_storage->ReadInteger(path, fallback.toInt());
            return def.readRange.Contains(v) ? v : fallback.toInt();
        }
        case SettingType::String: {
            // The existence test below covers the default as well, so a default naming an absent
            // file also reads as empty.
            QString v = m_storage->ReadString(path, fallback.toString());
            // A file that has gone reads as no file; the settings file keeps the name.
            if ((def.rules & ExistingFile) && !v.isEmpty() && !QFileInfo::exists(v))
                v.clear();
            return v;
        }
        case SettingType::DateTime:
            return m_storage->ReadDateTime(path, fallback.toDouble());
    }
    return fallback;
}

// Touches only the file: updating the field, applying limits and emitting signals are left to the
// callers.
void TSettingsManager::writeToFile(const SettingDef& def, const QVariant& value) {
    const QString path = PathOf(def.id);
    switch (def.type) {
        // The two boolean types differ only in how they are read; they are written alike.
        case SettingType::Bool1:
        case SettingType::Bool:
            m_storage->WriteBool(path, value.toBool());
            return;
        case SettingType::Integer:
            m_storage->WriteInteger(path, value.toInt());
            return;
        case SettingType::String: {
            const QString text = value.toString();
            // The marker for an untitled document is translated text. Storing it as an empty
            // string keeps the file independent of the interface language.
            m_storage->WriteString(
                path, (def.rules & UntitledIsEmpty) && text == untitledMarker() ? QString() : text);
            return;
        }
        case SettingType::DateTime:
            m_storage->WriteDateTime(path, value.toDouble());
            return;
    }
}

// Bypasses the write rules, the limits and the signal of SetValue. TProjects::NewProject relies on
// this to copy unchanged field values into a new section, where SetValue could see no change and
// write nothing.
void TSettingsManager::WriteStored(SettingId id, const QVariant& value) {
    const SettingDef& d = SettingsTable::Def(id);
    writeToFile(d, normalised(d, value));
}

void TSettingsManager::loadField(SettingId id) {
    const SettingDef& d = SettingsTable::Def(id);
    // Returning here leaves the field as it was, possibly with the previous project's value. These
    // tests look at other settings, so HorPositioning and RememberTextZoom must be up to date
    // before the settings that depend on them are loaded.
    if ((d.rules & ReadUnlessCentred) && HorPositioning() == hptCenter)
        return;
    if ((d.rules & ReadWhenLeftRight) && HorPositioning() != hptDiffEdgeLeftRight)
        return;
    // Unlike the two cases above, this one resets the field to the table's default instead of
    // keeping the earlier value.
    if ((d.rules & ReadWhenTextZoomRemembered) && !RememberTextZoom()) {
        field(id) = normalised(d, d.defaultValue);
        return;
    }
    field(id) = readFromFile(d);
}

// A setting without a field is read from the storage at each call, so it follows the current
// project without any loading step.
QVariant TSettingsManager::Value(SettingId id) const {
    const SettingDef& d = SettingsTable::Def(id);
    return hasField(d) ? field(id) : readFromFile(d);
}

// The order is: normalise, test for a change, apply limits, store, inform the autoreplacement
// store, then signal. A refused value leaves by an early return, without a signal.
void TSettingsManager::SetValue(SettingId id, const QVariant& requested) {
    if (id == SettingId::ProjectName) {
        SetProjectName(requested.toString());
        return;
    }
    if (id == SettingId::HelpFilename) {
        SetHelpFilename(requested.toString());
        return;
    }
    const SettingDef& d = SettingsTable::Def(id);
    if (d.write == SettingWrite::Never)
        return;
    QVariant value = normalised(d, requested);
    // Taken before anything is stored, to decide at the end whether the effective value really
    // changed.
    const QVariant before = Value(id);
    // "On change" compares with the field before any limit applies.
    if (d.write == SettingWrite::OnChange && field(id) == value)
        return;
    // With a range of 10 to 500 and a default of 100, a request for 900 is either dropped or
    // stored as 100, depending on the table.
    if (d.type == SettingType::Integer && !d.writeRange.Contains(value.toInt())) {
        if (d.outOfRange == OutOfRange::Ignore)
            return;
        value = normalised(d, d.defaultValue);
    }
    // An empty name or a file that does not exist is refused, and the earlier name stays.
    if ((d.rules & ExistingFile) &&
        (value.toString().isEmpty() || !QFileInfo::exists(value.toString())))
        return;
    if (d.rules & ThroughAutoReplaceStore) {
        setAutoReplaceFile(value.toString());
    } else {
        // The comparison includes the default: if the key is absent and the value equals the
        // default, nothing is written.
        if (d.write == SettingWrite::WhenFileDiffers && readFromFile(d) == value)
            return;
        if (hasField(d))
            field(id) = value;
        writeToFile(d, value);
    }
    // The store is informed before the signal goes out, so listeners find it already in the new
    // state.
    if (id == SettingId::AutoReplace && m_autoReplace)
        m_autoReplace->SetActive(value.toBool());
    if (id == SettingId::ResetUsageCount && m_autoReplace)
        m_autoReplace->SetResetCountWhenChanging(value.toBool());
    // Switching sorting off leaves the list in its present order. The reordered list reaches the
    // file only with the next WriteProjectsList.
    if (id == SettingId::SortProjects) {
        m_projectsSorted = value.toBool();
        if (m_projectsSorted)
            sortCaseInsensitive(m_projectsList);
    }
    // Emitted last because a listener may call SetValue again: TProjects resets TimeSpent when
    // TimerEnabled is switched on. A request that ends in the same value, such as one replaced by
    // the default already held, emits nothing.
    if (Value(id) != before)
        emit SettingChanged(id);
}

void TSettingsManager::setAutoReplaceFile(const QString& value) {
    // The autoreplacement store may settle on another name; that one is stored.
    if (!m_autoReplace)
        return;
    m_autoReplace->SetFilename(value);
    WriteStored(SettingId::AutoReplaceFile, m_autoReplace->Filename());
}

// Reads from the named project, whichever is current; an empty name means the main section.
QString TSettingsManager::ProjectReadString(const QString& Proj, const QString& Ident,
                                            const QString& Default) const {
    return m_storage->ReadString(ProjectSection(Proj) + QLatin1Char('\\') + Ident, Default);
}

// Writes past the fields: if the key belongs to a setting held in a field, that field keeps its
// old value until it is loaded again.
void TSettingsManager::ProjectWriteString(const QString& Proj, const QString& Ident,
                                          const QString& AValue) {
    m_storage->WriteString(ProjectSection(Proj) + QLatin1Char('\\') + Ident, AValue);
}

// ---------------------------------------------------------------------------------------
// Loading

void TSettingsManager::LoadSettings() {
    // The project name comes first because the paths of all project settings depend on it; the
    // loop over the global settings below skips it for that reason.
    loadField(SettingId::ProjectName);
    m_projectsSorted = SortProjects();
    m_projectsList = m_storage->ReadStringList(projectsSection);
    if (m_projectsSorted)
        sortCaseInsensitive(m_projectsList);

    // The hint switch and pause are application-wide: the main window applies ShowHints()
    // and HintHideInterval() after this call.
    for (const SettingDef& d : SettingsTable::All()) {
        if (d.scope == SettingScope::Global && d.read == SettingRead::AtLoad &&
            d.id != SettingId::ProjectName)
            loadField(d.id);
    }
    // Must precede LoadProjectSettings, which cleans up autoreplacement items only while the store
    // is active.
    if (m_autoReplace)
        m_autoReplace->SetActive(AutoReplace());

    ReadParaDefaults();
    // Comes last, since it ends with the ProjectLoaded signal and listeners may then use the
    // global and paragraph settings too.
    LoadProjectSettings();
}

// No sweep over the table is needed, because SetValue writes to the file as it goes. What remains
// is the state living elsewhere: running time, cursor position, and image page and position.
void TSettingsManager::SaveSettings() {
    SaveProjectSettings(false);
}

void TSettingsManager::UpdateImgViewSettings() {
    if (!m_imgView)
        return;
    ImagePlacement placement;
    placement.RememberPictSettings = RememberPictSettings();
    placement.DefVertScrollPos = DefVertScrollPos();
    placement.IsLeftPage = IsLeftPage();
    placement.HorPositioning = HorPositioning();
    placement.HorStartPosLeft = HorStartPosLeft();
    placement.HorStartPosRight = HorStartPosRight();
    placement.AlternateLRRotation = AlternateLRRotation();
    m_imgView->ApplyPlacement(placement);
    // When adjustments are not remembered, the view simply keeps the ones it has.
    if (RememberPictSettings())
        m_imgView->ApplyAdjustments(storedAdjustments());
}

ImageAdjustments TSettingsManager::storedAdjustments() const {
    ImageAdjustments a;
    a.Zoom = ImageZoom();
    a.Brightness = ImageBrightness();
    a.Inverted = PictInverted();
    a.GreyScale = GreyScale();
    a.Sharpen = Sharpen();
    a.AutoContrast = AutoContrast();
    // The file holds the enumerator's number, so renumbering TPellRotation would change the
    // meaning of existing files.
    a.Rotation = static_cast<TPellRotation>(ImageRotation());
    return a;
}

void TSettingsManager::ReadParaDefaults() {
    for (const SettingDef& d : SettingsTable::All()) {
        if (d.scope == SettingScope::Paragraph)
            loadField(d.id);
    }
}

ParagraphDefaults TSettingsManager::ParaDefaults() const {
    ParagraphDefaults p;
    p.Alignment = static_cast<TParaAlignment>(Int(S::Alignment));
    p.LeftIndent = Int(S::LeftIndent);
    p.RightIndent = Int(S::RightIndent);
    p.FirstIndent = Int(S::FirstIndent);
    p.SpaceBefore = Int(S::SpaceBefore);
    p.SpaceAfter = Int(S::SpaceAfter);
    p.LineSpacingRule = static_cast<TLineSpacingRule>(Int(S::LineSpacingRule));
    p.LineSpacing = Int(S::LineSpacing);
    return p;
}

// Changes the fields only; SaveParaDefaults brings them to the file. The enumerations are cast so
// that the fields hold plain integers, as they do after loading.
void TSettingsManager::SetParaDefaults(const ParagraphDefaults& p) {
    field(S::Alignment) = int(p.Alignment);
    field(S::LeftIndent) = p.LeftIndent;
    field(S::RightIndent) = p.RightIndent;
    field(S::FirstIndent) = p.FirstIndent;
    field(S::SpaceBefore) = p.SpaceBefore;
    field(S::SpaceAfter) = p.SpaceAfter;
    field(S::LineSpacingRule) = int(p.LineSpacingRule);
    field(S::LineSpacing) = p.LineSpacing;
}

// With an editor, its current paragraph becomes the new default; without one, the values already
// in the fields are written.
void TSettingsManager::SaveParaDefaults() {
    if (m_editor)
        SetParaDefaults(m_editor->CurrentParagraph());
    for (const SettingDef& d : SettingsTable::All()) {
        if (d.scope == SettingScope::Paragraph)
            writeToFile(d, field(d.id));
    }
}

void TSettingsManager::UseParaDefaults() {
    if (m_editor)
        m_editor->ApplyParagraph(ParaDefaults());
}

// ---------------------------------------------------------------------------------------
// The current project scope

void TSettingsManager::LoadProjectSettings() {
    // Loads in table order, which matters to the settings whose loading depends on another one.
    for (const SettingDef& d : SettingsTable::All()) {
        if (d.scope == SettingScope::Project && d.read == SettingRead::AtProjectLoad)
            loadField(d.id);
    }
    UpdateImgViewSettings();

    if (m_autoReplace) {
        const QString wanted = AutoReplaceFile();
        m_autoReplace->SetFilename(wanted);
        // The store may have settled on another file; recording its choice keeps the settings in
        // step with what is actually in use.
        if (m_autoReplace->Filename() != wanted)
            WriteStored(S::AutoReplaceFile, m_autoReplace->Filename());
        // Runs after SetFilename, so the clean-up applies to this project's items and not to those
        // of the project left behind.
        if (m_autoReplace->Active()) {
            if (DeleteUnusedARItems())
                m_autoReplace->DeleteUnusedItems(UnusedARInterval());
            if (DeleteNeverusedARItems())
                m_autoReplace->DeleteNeverusedItems(NeverusedARInterval());
        }
        m_autoReplace->SetResetCountWhenChanging(ResetUsageCount());
    }

    // Older files keep the time spent as locale text: convert it once to the float notation.
    // A project made in this run may already hold time in the float notation, which the
    // file's reading rule keeps as well.
    if (TimerNotation() != 1) {
        // With the timer off, any old time is dropped and 0 is stored.
        const double kept = TimerEnabled() ? m_storage->ReadDateTime(PathOf(S::TimeSpent), 0) : 0;
        WriteStored(S::TimeSpent, kept);
        // Marked after the time is written, so that later loads skip the conversion.
        WriteStored(S::TimerNotation, 1);
    }
    // TProjects restarts its session at this signal, so time that ran before the switch is not
    // counted for this project.
    emit ProjectLoaded();
}

void TSettingsManager::SaveProjectSettings(bool UpdateImageSettings) {
    // Must come while the old project name is still in force: TProjects answers by adding the
    // running time to TimeSpent, which is written under the current name.
    emit ProjectSaving();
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
    // Without a view the stored adjustments are used again, so saving does not wipe them.
    if (RememberPictSettings())
        a = m_imgView ? m_imgView->Adjustments() : storedAdjustments();
    SetImageZoom(a.Zoom);
    SetImageBrightness(a.Brightness);
    SetPictInverted(a.Inverted);
    SetGreyScale(a.GreyScale);
    SetSharpen(a.Sharpen);
    SetAutoContrast(a.AutoContrast);
    SetImageRotation(a.Rotation);
}

// Only switches the name, in the field and in the file; it neither saves, loads nor signals.
// Callers save the old project before it and load or fill the new one after it.
void TSettingsManager::AdoptProjectName(const QString& name) {
    field(S::ProjectName) = name;
    m_storage->WriteString(PathOf(S::ProjectName), name);
}

// The comparison is exact, so a change of case alone goes through the whole switch. The name is
// not checked against the project list.
void TSettingsManager::SetProjectName(const QString& value) {
    if (value == ProjectName())
        return;
    // Going from "A" to "B", this still writes to the section of "A"; after AdoptProjectName the
    // same call would put A's positions into B.
    SaveProjectSettings(true);
    AdoptProjectName(value);
    LoadProjectSettings();
    emit SettingChanged(S::ProjectName);
}

// Needs the project list, so LoadSettings must have run. An unknown name is ignored, and the
// current project is not saved first.
void TSettingsManager::LoadCommandlineProject(const QString& AProject) {
    if (AProject.toLower() == ProjectName().toLower())
        return;
    const int index = ProjectIndex(AProject);
    if (index < 0)
        return;
    // Takes the spelling from the list, not the one typed on the command line.
    AdoptProjectName(m_projectsList[index]);
    LoadProjectSettings();
    emit SettingChanged(S::ProjectName);
}

// Ignores case because section names do too: "abc" and "Abc" would share one section. Returns -1
// when the name is not listed.
int TSettingsManager::ProjectIndex(const QString& name) const {
    for (int i = 0; i < m_projectsList.size(); ++i) {
        if (m_projectsList[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Does not look for duplicates; callers check with ProjectIndex first. Sorting can move entries,
// so an index obtained earlier may no longer fit.
void TSettingsManager::AddToProjectsList(const QString& name) {
    m_projectsList << name;
    if (m_projectsSorted)
        sortCaseInsensitive(m_projectsList);
}

// The index must be valid. RenameProject removes the old name before adding the new one, as the
// sorted insertion could shift it.
void TSettingsManager::RemoveFromProjectsList(int index) {
    m_projectsList.removeAt(index);
}

void TSettingsManager::WriteProjectsList() {
    m_storage->WriteStringList(projectsSection, m_projectsList);
}

// ---------------------------------------------------------------------------------------
// Conversions, filters, counter, quick texts

int TSettingsManager::PointsPerCm(double Cm) {
    // An inch is 2.54 cm or 72 points. Fractions are cut towards zero: 10 cm is 283.46 points and
    // gives 283.
    return static_cast<int>(std::trunc(Cm / 2.54 * 72));
}

double TSettingsManager::CmPerPoint(int Points) {
    return Points / 72.0 * 2.54;
}

// 1.5 inches give 108 points. A unit other than inches or centimetres gives 0.
int TSettingsManager::PointsPerMeasurement(double m) const {
    switch (MeasurementUnit()) {
        case mtInches:
            return static_cast<int>(std::trunc(m * 72));
        case mtCentimeters:
            return PointsPerCm(m);
        default:
            return 0;
    }
}

// The reverse direction keeps fractions: 36 points are 0.5 inch.
double TSettingsManager::MeasurementPerPoint(int Points) const {
    switch (MeasurementUnit()) {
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
    // Gives, for example, "Png files (*.png)|*.png". The description is the lookup key for the
    // translation, so changing its wording in a caller loses the existing translations.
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
    // The list for saving has just these three formats, and IncludePdf has no effect on it.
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

// Reading the counter also advances it, so call this once per number needed. Type 1 counts leaves
// with front and back: 1, 2, 3, 4 give "1", "1v", "2", "2v", as 3 gives (3 + 1) / 2 = 2 and 4
// gives 4 / 2 = 2 with "v".
QString TSettingsManager::CounterToString() {
    const int type = CounterType();
    const int value = CounterValue();
    QString text;
    if (type == 0) {
        text = QString::number(value);
    } else if (type == 1) {
        if (value < 1)
            text = QStringLiteral("Unsupported value!");
        else if (value % 2 == 1)
            text = QString::number((value + 1) / 2);
        else
            text = QString::number(value / 2) + QLatin1Char('v');
    } else {
        text = QStringLiteral("ERROR: unknown counter type");
    }
    // Advances even when the text is an error message.
    SetCounterValue(value + 1);
    return text;
}

QString TSettingsManager::GetQuickText(int Index) const {
    // Ten texts exist, 0 to 9; the check comes before the index is turned into a setting id.
    if (Index < 0 || Index > 9)
        return {};
    return String(SettingsTable::QuickText(Index));
}

void TSettingsManager::SetQuickText(int Index, const QString& text) {
    if (Index < 0 || Index > 9)
        return;
    SetValue(SettingsTable::QuickText(Index), text);
}

// ---------------------------------------------------------------------------------------
// Help file

QString TSettingsManager::HelpFilename() {
    // This getter also repairs the stored entry: "C:\Docs\guide.rtf" is rewritten as "guide.chm"
    // and returned as that file in the program folder.
    const QString read = m_storage->ReadString(QStringLiteral("HelpFile"), defaultHelpFile);
    m_helpFilename = read.isEmpty() ? defaultHelpFile : read;
    QString name = m_helpFilename;
    if (name.endsWith(QStringLiteral(".rtf")))
        name = name.left(name.size() - 4) + QStringLiteral(".chm");
    // Older files may hold a Windows path: take the name after either kind of separator.
    name = name.mid(
        std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1);
    // An empty entry is left empty in the file and only stands for the default name.
    if (name != read && !read.isEmpty()) {
        m_storage->WriteString(QStringLiteral("HelpFile"), name);
        m_helpFilename = name;
    }
    return QDir(m_programFolder).filePath(name);
}

// Only the bare file name is stored, since HelpFilename looks in the program folder anyway. No
// SettingChanged is emitted.
void TSettingsManager::SetHelpFilename(const QString& value) {
    if (value == m_helpFilename)
        return;
    m_helpFilename = value;
    m_storage->WriteString(QStringLiteral("HelpFile"), QFileInfo(value).fileName());
}

// For "pt_BR" it tries "helppt_br.chm", then "helppt.chm", then falls back to the default, whose
// existence is not checked. The result is a name without a folder.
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
