// The command set of the real main window, against the command lists written out here once
// more: every command's category, caption and keys; each menu, pop-up menu and tool bar
// listing exactly its items in order; every key bound to one command only; and the help
// context of each menu and tool bar.
#include "QuilIniConverter.h"
#include "TCommandRegistry.h"
#include "TMainForm.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// One row per command. The name links the table to the program: it serves as the test row's tag,
// is read back from there and looked up in the registry. A command added to the program therefore
// needs a row here, or nothingBeyondTheCommandSet() fails.
struct Command {
    const char* name;
    const char* category;
    // Decoded as UTF-8 because of the degree sign in "Rotate 90°". The ampersand marking the
    // mnemonic belongs to the compared text; a tab and the key behind it do not.
    const char* caption;
    // A leading comma means that there is no main shortcut: ",Alt+0" is an empty first part
    // followed by the secondary key Alt+0. An empty string is a command without keys.
    const char* keys;  // the shortcut, then the secondary ones, comma-separated
};

// clang-format off
const Command kCommands[] = {
    // FileActions
    {"FileNewActn", "FileActions", "&New rtf textfile", "Ctrl+N"},
    {"FileOpenActn", "FileActions", "&Open rtf textfile...", "Ctrl+O"},
    {"ImportFileActn", "FileActions", "Import textfile...", ""},
    {"PictOpenActn", "FileActions", "Open &imagefile...", "Ctrl+Alt+O"},
    {"FileSaveActn", "FileActions", "&Save rtf textfile", "Ctrl+S"},
    {"FileSaveAsActn", "FileActions", "Save &as...", "F2"},
    {"ExportFileActn", "FileActions", "Export textfile...", ""},
    {"FileCloseTextFileActn", "FileActions", "Close rtf &textfile", "Ctrl+N"},
    {"FileCloseImageFileActn", "FileActions", "&Close imagefile", ""},
    {"GetTwainImage", "FileActions", "Ac&quire image...", ""},
    {"GetTwainSource", "FileActions", "Select Twain source...", ""},
    {"FileCloseActn", "FileActions", "E&xit", ""},
    // Edit
    {"EditUndo1", "Edit", "&Undo", "Ctrl+Z"},
    {"EditRedoActn", "Edit", "&Redo", "Ctrl+Y"},
    {"EditCut1", "Edit", "Cu&t", "Ctrl+X"},
    {"actEditCopy", "Edit", "&Copy", "Ctrl+C"},
    {"actEditPaste", "Edit", "&Paste", "Ctrl+V"},
    {"actEditPasteSpecial", "Edit", "Paste special...", ""},
    {"EditDelete1", "Edit", "&Delete", ""},
    {"EditSelectAll1", "Edit", "Select &All", "Ctrl+A"},
    {"actPasteImgSelection", "Edit", "Insert image selection", ""},
    {"actCopyImage2Editor", "Edit", "Insert image into editor", ""},
    // EditActions
    {"FindTextActn", "EditActions", "&Find...", "Ctrl+F"},
    {"ReplaceTextActn", "EditActions", "R&eplace...", "Ctrl+H"},
    {"FindNextActn", "EditActions", "Find ne&xt", "F3"},
    {"CurFontActn", "EditActions", "&Font...", "F7"},
    {"ParaOptionsActn", "EditActions", "&Paragraph...", "F8"},
    {"TabSettingsActn", "EditActions", "&Tabs...", "Shift+F8"},
    {"ToggleBoldActn", "EditActions", "&Bold", "Ctrl+B"},
    {"ToggleItalicActn", "EditActions", "&Italic", "Ctrl+I"},
    {"ToggleUnderlineActn", "EditActions", "&Underline", "Ctrl+U"},
    {"actDoubleUnderline", "EditActions", "Double Underline", "Ctrl+Alt+U"},
    {"ToggleStrikeoutActn", "EditActions", "&Strikeout", "Ctrl+T"},
    {"SuperScriptActn", "EditActions", "Superscript", ""},
    {"SubscriptActn", "EditActions", "Subscript", ""},
    {"ToggleBulletsActn", "EditActions", "Bullets", ""},
    {"AlignLeftActn", "EditActions", "Align &Left", ""},
    {"AlignCenterActn", "EditActions", "&Center", ""},
    {"AlignRightActn", "EditActions", "Align &Right", ""},
    {"AlignJustifyActn", "EditActions", "&Justify", ""},
    {"actIncreaseIndent", "EditActions", "Increase indentation", "Ctrl+D"},
    {"actDecreaseIndent", "EditActions", "Decrease indentation", "Ctrl+Alt+D"},
    {"actBackgroundColorBtn", "EditActions", "", "Ctrl+Alt+B"},
    {"actTextColorBtn", "EditActions", "", "Ctrl+Alt+T"},
    {"ToggleHeadingStylesActn", "EditActions", "", "Shift+F11"},
    {"actToggleReadOnly", "EditActions", "Read Only", ""},
    // NumberingStyles
    {"NoNumberingActn", "NumberingStyles", "None", ""},
    {"ArabicActn", "NumberingStyles", "1, 2, 3, ...", ""},
    {"LowerCaseActn", "NumberingStyles", "a, b, c, ...", ""},
    {"UpCaseActn", "NumberingStyles", "A, B, C, ...", ""},
    {"LoRomanActn", "NumberingStyles", "i, ii, ii, ...", ""},
    {"UpRomanActn", "NumberingStyles", "I, II, III, ...", ""},
    // TextActions (captions: the quick texts, set when the editor's pop-up opens)
    {"InsertText0Actn", "TextActions", "&0", ",Alt+0"},
    {"InsertText1Actn", "TextActions", "&1", ",Alt+1"},
    {"InsertText2Actn", "TextActions", "&2", ",Alt+2"},
    {"InsertText3Actn", "TextActions", "&3", ",Alt+3"},
    {"InsertText4Actn", "TextActions", "&4", ",Alt+4"},
    {"InsertText5Actn", "TextActions", "&5", ",Alt+5"},
    {"InsertText6Actn", "TextActions", "&6", ",Alt+6"},
    {"InsertText7Actn", "TextActions", "&7", ",Alt+7"},
    {"InsertText8Actn", "TextActions", "&8", ",Alt+8"},
    {"InsertText9Actn", "TextActions", "&9", ",Alt+9"},
    {"SetText0Actn", "TextActions", "&0", ",Shift+Alt+0"},
    {"SetText1Actn", "TextActions", "&1", ",Shift+Alt+1"},
    {"SetText2Actn", "TextActions", "&2", ",Shift+Alt+2"},
    {"SetText3Actn", "TextActions", "&3", ",Shift+Alt+3"},
    {"SetText4Actn", "TextActions", "&4", ",Shift+Alt+4"},
    {"SetText5Actn", "TextActions", "&5", ",Shift+Alt+5"},
    {"SetText6Actn", "TextActions", "&6", ",Shift+Alt+6"},
    {"SetText7Actn", "TextActions", "&7", ",Shift+Alt+7"},
    {"SetText8Actn", "TextActions", "&8", ",Shift+Alt+8"},
    {"SetText9Actn", "TextActions", "&9", ",Shift+Alt+9"},
    // PictActns
    {"PrevPictActn", "PictActns", "&Previous image", "F5"},
    {"NextPictActn", "PictActns", "&Next image", "F6"},
    {"TopOfLeftPageActn", "PictActns", "Top of left page", "Shift+F5"},
    {"TopOfRightPageActn", "PictActns", "Top of right page", "Shift+F6"},
    {"LeftPageActn", "PictActns", "Left page", "Ctrl+Shift+F5"},
    {"RightPageActn", "PictActns", "Right page", "Ctrl+Shift+F6"},
    {"InvertPictActn", "PictActns", "&Inverted colors", ""},
    {"GrayscalePictActn", "PictActns", "&Greyscale image", ""},
    {"actSharpen", "PictActns", "Sharpen", "Ctrl+Alt+S"},
    {"actAutoContrast", "PictActns", "Auto Contrast", ""},
    {"RotateLeftActn", "PictActns", "Rotate &left", "Ctrl+F5"},
    {"RotateRightActn", "PictActns", "Rotate &right", "Ctrl+F6"},
    {"Rot90Actn", "PictActns", "Rotate 90°", ""},
    {"Rot180Actn", "PictActns", "Rotate 180°", ""},
    {"Rot270Actn", "PictActns", "Rotate 270°", ""},
    {"NoRotationActn", "PictActns", "No Rotation", ""},
    {"OriginalImageActn", "PictActns", "Original image", "F4"},
    {"StretchFilterActn", "PictActns", "", "F12"},
    {"actZoomIn", "PictActns", "Zoom In", ""},
    {"actZoomOut", "PictActns", "Zoom Out", ""},
    {"actImgSetVertOffset", "PictActns", "Set vertical offset", ""},
    {"actSetCenterImage", "PictActns", "Horizontal center image", ""},
    {"actSetHorOffsetAll", "PictActns", "Use same horizontal offset for all images", ""},
    {"actSetHorOffsetLeftRight", "PictActns",
     "Use different horizontal offsets for left and right pages", ""},
    {"actImgSetHorLeftOffset", "PictActns", "Set horizontal offset for left pages", ""},
    {"actImgSetHorRightOffset", "PictActns", "Set horizontal offset for right pages", ""},
    {"actImgLeftPage", "PictActns", "Left page", ""},
    {"actImgRightPage", "PictActns", "Right page", ""},
    {"actMoveMode", "PictActns", "Move image with mouse", ""},
    {"actSelectMode", "PictActns", "Select part of image with mouse", ""},
    {"actCopySelectionToWindow", "PictActns", "Copy selection to separate window", ""},
    {"actFollowTextLines", "PictActns", "Follow text lines", ""},
    // StretchFilterActions
    {"actStretchNearest", "StretchFilterActions", "Nearest (fastest but worst quality)", ""},
    {"actStretchDraft", "StretchFilterActions", "Draft", ""},
    {"actStretchLinear", "StretchFilterActions", "Linear", ""},
    {"actStretchCosine", "StretchFilterActions", "Cosine", ""},
    {"actStretchSpline", "StretchFilterActions", "Spline", ""},
    {"actStretchLanczos", "StretchFilterActions", "Lanczos", ""},
    {"actStretchMitchell", "StretchFilterActions", "Mitchell (slowest but best quality)", ""},
    // HighlighterActions
    {"actSetHighlighterStartOffset", "HighlighterActions", "Set highlighter top offset", ""},
    {"actHighlighterZoomIn", "HighlighterActions", "Zoom In", ""},
    {"actHighlighterZoomOut", "HighlighterActions", "Zoom Out", ""},
    {"actResetZoom", "HighlighterActions", "Reset to default zoom", ""},
    {"actHighlighterBrightnessInc", "HighlighterActions", "Increase brightness", ""},
    {"actHighlighterBrightnessDec", "HighlighterActions", "Decrease brightness", ""},
    {"actResetBrightness", "HighlighterActions", "Reset to default brightness", ""},
    // ViewActions
    {"MaximizePictWin", "ViewActions", "Maximize &image window", "Ctrl+F12"},
    {"MaximizeEditWin", "ViewActions", "Maximize &editor window", "Shift+F12"},
    {"FullScreenActn", "ViewActions", "&Full Screen", "Ctrl+F11"},
    {"actToggleWindowPositioning", "ViewActions", "Windows side by side", "Ctrl+Shift+F12"},
    {"actShowEditorRuler", "ViewActions", "Show/Hide Ruler", "Ctrl+Alt+R"},
    {"actToggleViewToolbars", "ViewActions", "Show toolbars", "Ctrl+Shift+F11"},
    {"actShowImageRuler", "ViewActions", "Show highlighter", ""},
    {"actViewExtraImageWin", "ViewActions", "Extra image window", ""},
    // MiscActions, ProjectActions
    {"OptionsActn", "MiscActions", "&Options...", "F11"},
    {"DefaultFontActn", "MiscActions", "Default &font...", "Ctrl+F7"},
    {"NewProjectActn", "ProjectActions", "&New project...", "Ctrl+Alt+N"},
    {"ManageProjectsActn", "ProjectActions", "&Manage projects...", "Ctrl+Alt+M"},
    {"actToggleProjectTimer", "ProjectActions", "Start/pause project timer", ""},
    {"actStopProjectTimer", "ProjectActions", "Stop project timer", ""},
    {"actResetProjectTimer", "ProjectActions", "Reset project timer", ""},
    {"actResumeTimerWhenTyping", "ProjectActions", "Resume timer when typing", ""},
    {"actAutoTextDlg", "MiscActions", "Edit autoreplacements list...", ""},
    {"actAddReplacement", "MiscActions", "Add selection to replacements list...", "Ctrl+Alt+C"},
    {"InsertFilenamActn", "MiscActions", "&Insert autotext", "Ctrl+Alt+F"},
    {"actSpecialCharsDlg", "MiscActions", "Special characters...", ""},
    {"actPdf75dpi", "MiscActions", "75 dpi", ""},
    {"actPdf150dpi", "MiscActions", "150 dpi", ""},
    {"actPdf300dpi", "MiscActions", "300 dpi", ""},
    {"actDeletePdfImages", "MiscActions", "Delete all extracted pdf images", ""},
    // HelpActions
    {"HelpShowHelpActn", "HelpActions", "&Help information", "Shift+F1"},
    {"actGoToWebsite", "HelpActions", "Open Quillan website...", ""},
    {"actGoToFacebook", "HelpActions", "Open Quillan on Facebook...", ""},
    {"actCheckForUpdates", "HelpActions", "Check for updates...", ""},
    {"HelpAboutActn", "HelpActions", "&About...", ""},
};

// The expected content of one menu or pop-up. A submenu appears in its parent as a single name,
// and its own items are compared through a row of its own.
struct List {
    const char* name;
    // Compared with the menu's dynamic property "helpContext". A menu without that property reads
    // as 0, which no row uses, so a forgotten context fails the test.
    int helpContext;
    const char* items;  // comma-separated; "-" is a separator, a submenu is named by its menu
};

// The order of the rows is free, since each menu is looked up by name, but the order inside an
// item list is compared exactly. The two stretch menus list the same seven commands, and both must
// hold the very same action objects.
const List kMenus[] = {
    {"FileMenu", 610,
     "FileNewActn,FileOpenActn,ImportFileActn,ReopenMenu,PictOpenActn,FileSaveActn,"
     "FileSaveAsActn,ExportFileActn,FileCloseTextFileActn,FileCloseImageFileActn,-,"
     "GetTwainImage,GetTwainSource,-,FileCloseActn"},
    {"EditMenu", 620,
     "EditUndo1,EditRedoActn,-,EditCut1,actEditCopy,actEditPaste,actEditPasteSpecial,"
     "EditDelete1,EditSelectAll1,actPasteImgSelection,-,FindTextActn,ReplaceTextActn,"
     "FindNextActn,-,actToggleReadOnly"},
    {"FormatMenu", 630,
     "CurFontActn,ParaOptionsActn,TabSettingsActn,actSpecialCharsDlg,-,ToggleBoldActn,"
     "ToggleItalicActn,ToggleUnderlineActn,actDoubleUnderline,ToggleStrikeoutActn,SuperScriptActn,"
     "SubscriptActn,ToggleBulletsActn,-,AlignLeftActn,AlignCenterActn,AlignRightActn,AlignJustifyActn,-,"
     "actDecreaseIndent,actIncreaseIndent"},
    {"ViewMenu", 640,
     "MaximizePictWin,MaximizeEditWin,FullScreenActn,actToggleWindowPositioning,-,"
     "actShowEditorRuler,actToggleViewToolbars,actShowImageRuler,-,actViewExtraImageWin"},
    {"ImageMenu", 650,
     "PrevPictActn,NextPictActn,TopOfLeftPageActn,TopOfRightPageActn,LeftPageActn,"
     "RightPageActn,-,InvertPictActn,GrayscalePictActn,actSharpen,actAutoContrast,"
     "RotateLeftActn,RotateRightActn,Rot90Actn,Rot180Actn,Rot270Actn,NoRotationActn,"
     "OriginalImageActn,actZoomIn,actZoomOut,-,actFollowTextLines,-,PdfMenu,StretchZoomedInMenu,StretchZoomedOutMenu"},
    {"PdfMenu", 650, "actPdf75dpi,actPdf150dpi,actPdf300dpi,-,actDeletePdfImages"},
    {"StretchZoomedInMenu", 650,
     "actStretchNearest,actStretchDraft,actStretchLinear,actStretchCosine,actStretchSpline,"
     "actStretchLanczos,actStretchMitchell"},
    {"StretchZoomedOutMenu", 650,
     "actStretchNearest,actStretchDraft,actStretchLinear,actStretchCosine,actStretchSpline,"
     "actStretchLanczos,actStretchMitchell"},
    {"ToolsMenu", 660,
     "OptionsActn,DefaultFontActn,-,NewProjectActn,ManageProjectsActn,actToggleProjectTimer,"
     "actStopProjectTimer,actResetProjectTimer,actResumeTimerWhenTyping,-,actAutoTextDlg,"
     "InsertFilenamActn"},
    {"HelpMenu", 670,
     "HelpShowHelpActn,actGoToWebsite,actGoToFacebook,-,actCheckForUpdates,HelpAboutActn"},
    {"EditPopup", 695,
     "EditUndo1,EditRedoActn,-,EditCut1,actEditCopy,actEditPaste,EditDelete1,"
     "actPasteImgSelection,-,EditSelectAll1,-,actAutoTextDlg,actAddReplacement,"
     "InsertQuickTextMenu,SetQuickTextMenu,actToggleReadOnly"},
    {"InsertQuickTextMenu", 695,
     "InsertText0Actn,InsertText1Actn,InsertText2Actn,InsertText3Actn,InsertText4Actn,"
     "InsertText5Actn,InsertText6Actn,InsertText7Actn,InsertText8Actn,InsertText9Actn"},
    {"SetQuickTextMenu", 695,
     "SetText0Actn,SetText1Actn,SetText2Actn,SetText3Actn,SetText4Actn,SetText5Actn,"
     "SetText6Actn,SetText7Actn,SetText8Actn,SetText9Actn"},
    {"NumStyleMenu", 700,
     "NoNumberingActn,ArabicActn,LowerCaseActn,UpCaseActn,LoRomanActn,UpRomanActn"},
    {"pmImage", 690,
     "actEditCopy,actCopyImage2Editor,actPasteImgSelection,actCopySelectionToWindow,-,"
     "actImgSetVertOffset,HorPositioningMenu,actImgSetHorLeftOffset,actImgSetHorRightOffset,"
     "actImgLeftPage,actImgRightPage,-,actZoomIn,actZoomOut"},
    {"HorPositioningMenu", 690, "actSetCenterImage,actSetHorOffsetAll,actSetHorOffsetLeftRight"},
    {"pmHighlighter", 690,
     "actSetHighlighterStartOffset,-,actHighlighterZoomIn,actHighlighterZoomOut,actResetZoom,-,"
     "actHighlighterBrightnessInc,actHighlighterBrightnessDec,actResetBrightness"},
};

// In band order; a band marked newRow starts a row of the tool bar area.
struct Band {
    const char* name;
    int helpContext;
    // False means that the bar stands in the same row as the band listed just before it, further
    // to the right.
    bool newRow;
    // Uses the notation of the menu lists, with one addition: a box or button that is a widget of
    // its own goes by the widget's object name, such as ZoomCombo, because its action is only a
    // wrapper.
    const char* items;
};

// Here the order of the rows matters: a row's index is its band number, and the position test
// compares each bar with the one at index band - 1. The number of rows must also equal the number
// of tool bars in the window.
const Band kToolBars[] = {
    {"MenuToolBar", 600, true, "MainMenu"},
    {"ProjectsToolBar", 700, false,
     "lblProject,ProjectsCombo,-,NewProjectActn,ManageProjectsActn,actToggleProjectTimer,lblTime"},
    {"ToolBar", 700, true,
     "FileOpenActn,PictOpenActn,FileSaveActn,-,OptionsActn,-,FileCloseActn,-,HelpShowHelpActn"},
    {"PictBar", 700, false,
     "lblPictFile,PictFileCombo,-,PrevPictActn,NextPictActn,-,lblZoom,ZoomCombo,-,"
     "lblBrightness,BrightnessCombo,-,actMoveMode,actSelectMode"},
    {"EditBar", 700, true,
     "FontCombo,FontSize,EditorZoomCombo,-,ToggleBoldActn,ToggleItalicActn,ToggleUnderlineActn,"
     "ToggleStrikeoutActn,SuperScriptActn,SubscriptActn,-,ToggleBulletsActn,NumberingButton,-,"
     "AlignLeftActn,AlignCenterActn,AlignRightActn,AlignJustifyActn,-,BackgroundColorButton,"
     "TextColorButton,-,actIncreaseIndent,actDecreaseIndent"},
};
// clang-format on

QStringList split(const char* list) {
    // Empty parts are kept, which the key lists rely on: ",Alt+0" gives an empty string and
    // "Alt+0", and an empty list gives one empty string rather than no element.
    return QString::fromUtf8(list).split(QLatin1Char(','));
}

}  // namespace

// The test functions share one window and run in the order declared here, so what one of them
// changes is still there for the next. Those that type or switch modes put the window back into a
// state the later ones can use.
class tst_CommandSet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Destroys the window while the application object and the temporary folder still exist. The
    // registry pointer came from the window and must not be used after this.
    void cleanupTestCase() { m_window.reset(); }
    // Qt Test pairs functions by name: the one ending in _data fills a table first, then its
    // partner runs once for each row, with the row's tag telling it which command, menu or bar to
    // look at.
    void everyCommandAsTheListsDescribeIt_data();
    void everyCommandAsTheListsDescribeIt();
    void nothingBeyondTheCommandSet();
    void menusListTheirItemsInOrder_data();
    void menusListTheirItemsInOrder();
    void popUpsWordTheirItemsThemselves();
    void mainMenuStandsInTheFirstBand();
    void toolBarsListTheirItemsInOrder_data();
    void toolBarsListTheirItemsInOrder();
    void everyKeyRunsOneCommand();
    void ctrlNStartsANewTextFromEitherCaption();
    void editingCommandsFollowTheSelection();

private:
    // Turns the actions of a menu or tool bar into the names used in the tables above, so that a
    // whole menu is compared as one list. The bar is needed only to find the widgets behind widget
    // actions.
    QStringList itemsOf(const QList<QAction*>& actions, const QToolBar* bar = nullptr) const;

    // Declared before the window, so it is destroyed after it: the folder holding the settings
    // file outlives the window that works with it.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_window;
    // Borrowed from the window; null until initTestCase() has succeeded.
    TCommandRegistry* m_commands = nullptr;
};

// Building the main window once is enough, since most of the tests only read from it. It starts on
// settings folders inside the temporary directory, so the expected captions, keys and positions
// are those of a first start.
void tst_CommandSet::initTestCase() {
    // Redirects Qt's standard locations to test folders, away from the user's own files. It has to
    // happen before the window is built, because a path that was already looked up would not
    // change.
    QStandardPaths::setTestModeEnabled(true);
    IniLocatorInput in;
    in.appDataFolder = m_dir.filePath(QStringLiteral("config"));
    in.programFolder = m_dir.filePath(QStringLiteral("program"));
    m_window = std::make_unique<TMainForm>(LocateIniFile(in).location, CommandLineOptions{});
    m_window->show();
    // The tests of bar positions, visibility and typed keys need a window that is really on
    // screen. If it does not appear, this function returns here, Qt Test runs none of the tests,
    // and the null registry pointer is never used.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_commands = m_window->Commands();
}

void tst_CommandSet::everyCommandAsTheListsDescribeIt_data() {
    // The columns must be declared in the order in which the values are streamed into each row
    // below, and under the names that QFETCH uses.
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("keys");
    for (const Command& c : kCommands) {
        // Written as a user reads them; compared in Qt's own spelling.
        QStringList keys;
        // The round trip through QKeySequence puts the modifiers into Qt's order: "Shift+Alt+0"
        // becomes "Alt+Shift+0". An empty part stays empty, so ",Shift+Alt+0" is joined again as
        // ",Alt+Shift+0" with its leading comma.
        for (const QString& key : split(c.keys))
            keys << QKeySequence(key).toString();
        QTest::newRow(c.name) << c.category << QString::fromUtf8(c.caption)
                              << keys.join(QLatin1Char(','));
    }
}

// Checks a command twice: the description it was registered with, and the action made from it. A
// key may be correct in the description and still not be bound to the action, so both are
// compared.
void tst_CommandSet::everyCommandAsTheListsDescribeIt() {
    QFETCH(QString, category);
    QFETCH(QString, caption);
    QFETCH(QString, keys);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QAction* action = m_commands->Action(name);
    // Leaves the function when the name is not registered, before the pointer is used below.
    QVERIFY(action);
    QCOMPARE(action->objectName(), name);
    QCOMPARE(m_commands->Category(name), category);
    // A key shown beside a caption it is not bound to follows a tab.
    QCOMPARE(action->text().section(QLatin1Char('\t'), 0, 0), caption);

    const TCommand* description = m_commands->Description(name);
    QStringList described;
    // The main shortcut is added even when it is empty, to match the table's layout:
    // InsertText0Actn gives an empty string, then "Alt+0", joined as ",Alt+0".
    described << description->shortcut.toString();
    for (const QKeySequence& key : description->secondaryShortcuts)
        described << key.toString();
    QCOMPARE(described.join(QLatin1Char(',')), keys);
    // Some commands show a key that belongs to another one. Ctrl+N is listed for both FileNewActn
    // and FileCloseTextFileActn, but must be bound to the first alone, so the second carries it
    // merely as text behind a tab.
    if (description->shortcutShownOnly) {
        QVERIFY(action->shortcuts().isEmpty());
        // The shown key is in the platform's own spelling, as a user sees it in the menu, unlike
        // the portable spelling used for the other comparisons.
        QVERIFY(action->text().endsWith(QLatin1Char('\t') +
                                        description->shortcut.toString(QKeySequence::NativeText)));
    } else {
        QStringList bound;
        for (const QKeySequence& key : action->shortcuts())
            bound << key.toString();
        // The pattern "." matches any string with at least one character, so the filter drops the
        // empty main shortcut: an empty string and "Alt+0" become just "Alt+0", which is what the
        // action has. The order of the keys is compared as well.
        QCOMPARE(bound, described.filter(QRegularExpression(QStringLiteral("."))));
    }
}

// The row-by-row test would not notice a command that has no row. Comparing the complete name
// lists finds it, and also a row listed twice or a row whose command is gone.
void tst_CommandSet::nothingBeyondTheCommandSet() {
    QStringList listed;
    for (const Command& c : kCommands)
        listed << QLatin1String(c.name);
    QStringList registered = m_commands->Names();
    // Both lists are sorted because the order of registration does not matter here; the order in
    // which commands are shown is checked by the menu and tool bar tests.
    listed.sort();
    registered.sort();
    QCOMPARE(registered, listed);
}

// The kinds are tested from the most special to the plain command. A submenu's action is named by
// its menu and a widget action by its widget, so taking the action's own name first would give
// names the tables do not use.
QStringList tst_CommandSet::itemsOf(const QList<QAction*>& actions, const QToolBar* bar) const {
    QStringList items;
    for (QAction* a : actions) {
        if (a->isSeparator())
            items << QStringLiteral("-");
        else if (a->menu())
            items << a->menu()->objectName();
        else if (bar && qobject_cast<QWidgetAction*>(a))
            items << bar->widgetForAction(a)->objectName();
        else
            items << a->objectName();
    }
    return items;
}

void tst_CommandSet::menusListTheirItemsInOrder_data() {
    QTest::addColumn<int>("helpContext");
    QTest::addColumn<QStringList>("items");
    for (const List& m : kMenus)
        QTest::newRow(m.name) << m.helpContext << split(m.items);
}

// One comparison covers a missing item, an extra one, a wrong order and a misplaced separator,
// because separators are part of the list.
void tst_CommandSet::menusListTheirItemsInOrder() {
    QFETCH(int, helpContext);
    QFETCH(QStringList, items);
    QMenu* menu = m_commands->Menu(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(menu);
    QCOMPARE(itemsOf(menu->actions()), items);
    QCOMPARE(menu->property("helpContext").toInt(), helpContext);
}

void tst_CommandSet::popUpsWordTheirItemsThemselves() {
    // The image pop-up's centring item and selection item: items of their own, run the
    // command, follow its tick.
    QMenu* positioning = m_commands->Menu(QStringLiteral("HorPositioningMenu"));
    // The first item, as the HorPositioningMenu row lists it. It bears the command's object name,
    // so the list comparison cannot tell it from the command; the pointer comparison below can.
    QAction* center = positioning->actions().value(0);
    QAction* command = m_commands->Action(QStringLiteral("actSetCenterImage"));
    QVERIFY(center != command);
    QCOMPARE(center->text(), QStringLiteral("Center image"));
    // Moves the state away from centring first; otherwise the checks after the click could pass
    // without anything having happened. Setting a mark does not trigger its command, so the
    // setting and the mark are each changed here.
    m_window->GlobalSettings()->SetHorPositioning(hptDiffEdgeAll);
    m_commands->Action(QStringLiteral("actSetHorOffsetAll"))->setChecked(true);
    // Triggers the pop-up's item, not the command. The setting then shows that the item passed the
    // click on, and the two marks show that item and command stay in step.
    center->trigger();
    QCOMPARE(m_window->GlobalSettings()->HorPositioning(), hptCenter);
    QVERIFY(command->isChecked() && center->isChecked());

    // Index 3 is the fourth entry of the pmImage row, after actEditCopy, actCopyImage2Editor and
    // actPasteImgSelection. If entries are inserted before it, the index must move too; the name
    // check below reports a mismatch.
    QAction* toWindow = m_commands->Menu(QStringLiteral("pmImage"))->actions().value(3);
    QCOMPARE(toWindow->objectName(), QStringLiteral("actCopySelectionToWindow"));
    QCOMPARE(toWindow->toolTip(),
             QStringLiteral("Copies the selected portion of the image to a separate image window"));
    QCOMPARE(toWindow->text(), QStringLiteral("Copy selection to separate window"));
    // Every other item of every menu is the command itself.
    for (const List& m : kMenus)
        for (QAction* a : m_commands->Menu(QLatin1String(m.name))->actions())
            if (!a->isSeparator() && !a->menu() && a != center && a != toWindow)
                QCOMPARE(a, m_commands->Action(a->objectName()));
}

// The menu bar is an ordinary widget inside the tool bar MenuToolBar, which is why it is searched
// for by name and its parent is checked, instead of asking the window for its menu bar.
void tst_CommandSet::mainMenuStandsInTheFirstBand() {
    auto* bar = m_window->findChild<QMenuBar*>(QStringLiteral("MainMenu"));
    QVERIFY(bar);
    QCOMPARE(bar->parentWidget()->objectName(), QStringLiteral("MenuToolBar"));
    QStringList menus;
    QStringList captions;
    for (QAction* a : bar->actions()) {
        // Each top-level entry is expected to open a menu. Names and captions are collected
        // separately, so that a failure tells a wrong order from a wrong wording.
        menus << a->menu()->objectName();
        captions << a->text();
    }
    QCOMPARE(menus, split("FileMenu,EditMenu,FormatMenu,ViewMenu,ImageMenu,ToolsMenu,HelpMenu"));
    QCOMPARE(captions, split("&File,&Edit,For&mat,&View,&Image,&Tools,&Help"));
    // The window has no menu bar of its own.
    QVERIFY(!m_window->menuWidget());
}

void tst_CommandSet::toolBarsListTheirItemsInOrder_data() {
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("helpContext");
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<QStringList>("items");
    // Counts along with the table, so band 0 is MenuToolBar and band 4 is EditBar. The test uses
    // the number to find the neighbour before it.
    int band = 0;
    for (const Band& b : kToolBars)
        QTest::newRow(b.name) << band++ << b.helpContext << b.newRow << split(b.items);
}

void tst_CommandSet::toolBarsListTheirItemsInOrder() {
    QFETCH(int, band);
    QFETCH(int, helpContext);
    QFETCH(bool, newRow);
    QFETCH(QStringList, items);
    const QList<QToolBar*> bars = m_window->findChildren<QToolBar*>();
    QToolBar* bar = m_window->findChild<QToolBar*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(bar);
    // Each row finds its own bar by name, so together with this count any tool bar missing from
    // the table is noticed.
    QCOMPARE(bars.size(), int(std::size(kToolBars)));
    QCOMPARE(m_window->toolBarArea(bar), Qt::TopToolBarArea);
    QCOMPARE(itemsOf(bar->actions(), bar), items);
    QCOMPARE(bar->property("helpContext").toInt(), helpContext);
    QVERIFY(bar->isVisible());
    // The bands stand in their rows, in order, left to right.
    if (band > 0) {
        // The neighbour is the preceding table row, which may end the row above: ToolBar is
        // compared with ProjectsToolBar. The first band has no neighbour and is skipped.
        QToolBar* before = m_window->findChild<QToolBar*>(kToolBars[band - 1].name);
        // A QRect's bottom is its last line, top + height - 1. A bar at top 0 with height 30 has
        // its bottom at 29, so the next row starts at 30 or lower on the screen and passes.
        if (newRow)
            QVERIFY(bar->geometry().top() >= before->geometry().bottom());
        else
            QVERIFY(bar->geometry().left() > before->geometry().left() &&
                    bar->geometry().top() == before->geometry().top());
    }
    // Boxes and buttons that are widgets of their own are shown (where the band has room).
    for (QAction* a : bar->actions())
        if (qobject_cast<QWidgetAction*>(a))
            QVERIFY2(a->isVisible(), qPrintable(bar->widgetForAction(a)->objectName()));
    // Command buttons show a picture (the theme's or the bundled one).
    for (QAction* a : bar->actions())
        if (qobject_cast<QToolButton*>(bar->widgetForAction(a)) && !qobject_cast<QWidgetAction*>(a))
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
}

// Qt runs neither action when two enabled ones in the same context claim a key, so a duplicate
// would silently disable both. The search covers the whole window, including actions that are not
// in the registry.
void tst_CommandSet::everyKeyRunsOneCommand() {
    QHash<QString, QString> owner;
    for (QAction* a : m_window->findChildren<QAction*>()) {
        for (const QKeySequence& key : a->shortcuts()) {
            const QString k = key.toString();
            // Two action objects may share a key if they have the same object name, since a
            // pop-up's own item bears the name of the command it stands for. The message names the
            // key and both claimants.
            QVERIFY2(!owner.contains(k) || owner.value(k) == a->objectName(),
                     qPrintable(k + ": " + owner.value(k) + " and " + a->objectName()));
            owner.insert(k, a->objectName());
        }
    }
    // Ctrl+N is listed twice on purpose: bound once.
    QCOMPARE(owner.value(QStringLiteral("Ctrl+N")), QStringLiteral("FileNewActn"));
}

// Both commands must empty the editor, but only one can be reached by the key. The first half
// therefore presses Ctrl+N, and the second triggers the action of the other caption directly.
void tst_CommandSet::ctrlNStartsANewTextFromEitherCaption() {
    QTextEdit* editor = m_window->Editor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("draft"));
    // Clears the modified mark left by typing, so that the command finds no unsaved change in the
    // document.
    editor->document()->setModified(false);
    QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(editor->toPlainText().isEmpty());
    // New text is needed before the second command; an editor that is still empty would pass the
    // last check whatever the command did.
    QTest::keyClicks(editor, QStringLiteral("again"));
    editor->document()->setModified(false);
    m_commands->Action(QStringLiteral("FileCloseTextFileActn"))->trigger();
    QVERIFY(editor->toPlainText().isEmpty());
}

void tst_CommandSet::editingCommandsFollowTheSelection() {
    QTextEdit* editor = m_window->Editor();
    // Setting the text leaves the caret without a selection, which is the starting state for the
    // first comparison.
    editor->setPlainText(QStringLiteral("anno domini"));
    // Refreshes the commands, then returns the names of those enabled, in the fixed order of the
    // list. Comparing one joined string makes a failure show exactly which commands were on.
    const auto enabled = [this] {
        m_commands->UpdateAll();
        QStringList on;
        for (const char* name : {"EditCut1", "actEditCopy", "EditDelete1"})
            if (m_commands->Action(QLatin1String(name))->isEnabled())
                on << QLatin1String(name);
        return on.join(QLatin1Char(','));
    };
    QCOMPARE(enabled(), QString());
    editor->selectAll();
    QCOMPARE(enabled(), QStringLiteral("EditCut1,actEditCopy,EditDelete1"));
    // A read-only text may be copied, never cut or deleted.
    m_commands->Action(QStringLiteral("actToggleReadOnly"))->trigger();
    QCOMPARE(enabled(), QStringLiteral("actEditCopy"));
    // Triggering the toggle a second time makes the shared window's editor writable again.
    m_commands->Action(QStringLiteral("actToggleReadOnly"))->trigger();
    editor->document()->setModified(false);
}

QTEST_MAIN(tst_CommandSet)
#include "tst_CommandSet.moc"
