// Every setting of the program declared once: its key, its section, its type, its default,
// its limits and the rules by which it is read and written. The settings store reads and
// writes through this table, so adding a setting is one row here and one accessor.
#pragma once

#include <QString>
#include <QVariant>
#include <climits>
#include <vector>

enum class SettingId : int {
    // Global settings, [TMainForm]
    ProjectName,
    SortProjects,
    LoadFilesOnStartup,
    RememberTextZoom,
    TextZoom,
    ZoomStep,
    GoBackToEditor,
    DoAutoSave,
    AutoSaveInterval,
    MakeBackup,
    ShowHints,
    HintHideInterval,
    MeasurementUnit,
    AutoRotateImage,
    DefaultNameOfFile,
    HorScrollEntirePict,
    WarnOnCorrection,
    TWoCaps,
    IJException,
    sEcondCap,
    IgnoreSecondSpace,
    WarningSoundFile,
    AutoReplace,
    IndentAmount,
    EditorRulerVisible,
    Panel1Height,
    Panel1HeightMax,
    LeftPanelWidth,
    LeftPanelWidthMax,
    RightPanelWidth,
    RightPanelWidthMax,
    ShowSideBySide,
    sbsImgPanelWidth,
    sbsImgPanelWidthMax,
    sbsLeftPanelWidth,
    sbsRightPanelWidth,
    StretchFilterZoomedIn,
    StretchFilterZoomedOut,
    ShowImageProgress,
    AutomaticUpdateCheck,
    CheckStableOnly,
    LastUpdateCheck,
    VersionInfoUrl,
    Language,
    HelpFilename,
    // Paragraph defaults, [TMainForm\ParagraphDefaults]
    Alignment,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacingRule,
    LineSpacing,
    // Project settings, in the current project scope
    DefVertScrollPos,
    HorPositioning,
    IsLeftPage,
    HorStartPosLeft,
    HorStartPosRight,
    RememberPictSettings,
    MoveOnEnter,
    MoveOnWrap,
    FollowTextLines,
    NumPixels2Move,
    PictInverted,
    GreyScale,
    Sharpen,
    AutoContrast,
    ImageRotation,
    TwoPageImage,
    InsertFileDefinition,
    InsertFileOnNextImage,
    CounterType,
    CounterValue,
    EditFile,
    PictFile,
    CurrentImagePage,
    LastEditPos,
    VertPictPos,
    HorPictPos,
    ImageZoom,
    ImageBrightness,
    AlternateLRRotation,
    EachPhotoApart,
    SaveDontAsk,
    SeparateDir,
    RtfSaveDir,
    AutoReplaceFile,
    DeleteUnusedARItems,
    UnusedARInterval,
    DeleteNeverusedARItems,
    NeverusedARInterval,
    ResetUsageCount,
    PdfResolution,
    JpegQuality,
    DeleteAfterLastImage,
    DeleteAfterDirectoryChange,
    ImageHighlighterVisible,
    ImageHighlighterOffset,
    ImageHighlighterStartOffset,
    ImageHighlighterHeight,
    ImageHighlighterZoom,
    ImageHighlighterBrightness,
    ProjectDescription,
    TimeSpent,
    TimerEnabled,
    TimerPaused,
    TimerResumeWhenTyping,
    TimerNotation,
    QuickText0,
    QuickText1,
    QuickText2,
    QuickText3,
    QuickText4,
    QuickText5,
    QuickText6,
    QuickText7,
    QuickText8,
    QuickText9,
    Count
};

constexpr int SettingCount = static_cast<int>(SettingId::Count);

// Where the key lives.
enum class SettingScope {
    Global,     // [TMainForm]
    Paragraph,  // [TMainForm\ParagraphDefaults]
    Project     // the current project's section, or [TMainForm] without a current project
};

// How the value is stored. Booleans are the integers 0 and 1 in the file; they are read
// back with one of two rules, which matters for hand-edited files.
enum class SettingType {
    Bool1,    // only 1 is true
    Bool,     // anything but 0 is true
    Integer,  // decimal text; empty reads as 0, anything unreadable as the default
    String,   // as it is, without quotes or escapes
    DateTime  // a day count, in the 20-digit float notation
};

// When the store reads the value from the file.
enum class SettingRead {
    AtLoad,         // once, by LoadSettings, into a field
    AtProjectLoad,  // by LoadProjectSettings, at start and after each change of project
    OnDemand        // from the copy in memory at every get
};

// When a set writes the value.
enum class SettingWrite {
    OnChange,         // only when it differs from the field
    Always,           // at once, without comparing
    WhenFileDiffers,  // only when it differs from what the file holds
    Never             // read only: written by the store's own steps
};

// Rules that do not fit a range.
enum SettingRule : unsigned {
    NoRule = 0,
    // The constructor gives the field its default rather than zero or empty.
    SetAtCreate = 1u << 0,
    // A path of a file: a name whose file does not exist reads as empty (the file keeps the
    // name) and is not taken by a set, nor is an empty name.
    ExistingFile = 1u << 1,
    // The untitled-text marker names no file and is written as empty.
    UntitledIsEmpty = 1u << 2,
    // Read at load only while RememberTextZoom is on; the default otherwise.
    ReadWhenTextZoomRemembered = 1u << 3,
    // Read at project load only when HorPositioning is not hptCenter (else the field keeps
    // its value), or only when it is hptDiffEdgeLeftRight.
    ReadUnlessCentred = 1u << 4,
    ReadWhenLeftRight = 1u << 5,
    // Set through the autoreplacement store, which may settle on another name.
    ThroughAutoReplaceStore = 1u << 6,
};

// A range of integers. A stored value outside the read range reads as the default; a value
// set outside the write range is ignored, or written as the default.
struct SettingRange {
    int low = INT_MIN;
    int high = INT_MAX;
    bool Contains(int v) const { return v >= low && v <= high; }
    bool IsLimit() const { return low != INT_MIN || high != INT_MAX; }
};

enum class OutOfRange { Ignore, WriteDefault };

struct SettingDef {
    SettingId id;
    const char* property;  // the property's name, as the code calls it
    const char* key;       // the ini key
    SettingScope scope;
    SettingType type;
    QVariant defaultValue;
    SettingRead read;
    SettingWrite write;
    SettingRange readRange = {};
    SettingRange writeRange = {};
    OutOfRange outOfRange = OutOfRange::Ignore;
    unsigned rules = NoRule;
    // The default is another setting's value (a missing key follows that setting).
    SettingId defaultFrom = SettingId::Count;
};

namespace SettingsTable {

// The whole table, in the order of SettingId.
const std::vector<SettingDef>& All();
const SettingDef& Def(SettingId id);
// The setting with this property name; nullptr when there is none.
const SettingDef* Find(const QString& property);

inline SettingId QuickText(int index) {
    return static_cast<SettingId>(static_cast<int>(SettingId::QuickText0) + index);
}

}  // namespace SettingsTable
