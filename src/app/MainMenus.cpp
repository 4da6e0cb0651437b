// The table of the main window's menus, pop-up menus and tool bars, and the builder that
// makes them from it; see the header for how a name is looked up.
#include "MainMenus.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "TCommandRegistry.h"

namespace {

// Labels of the tool bars, each naming the box it stands before.
struct TLabelDef {
    // The name used in the tool bar table, and the object name the label gets.
    const char* name;
    // Source text, kept untranslated so that retranslate() can translate it again for another
    // language.
    const char* caption;
    const char* hint;
    // Name of a registered widget. With an "&" in the caption, the label's shortcut key moves the
    // focus there; "Project:" has none.
    const char* buddy;
};

// A label missing from this list, such as lblTime, is looked up by fill() among the registered
// widgets instead.
const TLabelDef kLabels[] = {
    {"lblProject", QT_TR_NOOP("Project:"),
     QT_TR_NOOP("Current project (choose from the list to open another project)"), "ProjectsCombo"},
    {"lblPictFile", QT_TR_NOOP("&Image:"), nullptr, "PictFileCombo"},
    {"lblZoom", QT_TR_NOOP("&Zoom:"), nullptr, "ZoomCombo"},
    {"lblBrightness", QT_TR_NOOP("&Brightness:"), nullptr, "BrightnessCombo"},
};

// Tool buttons whose drop-down is a menu of the table.
struct TDropDown {
    // Name of a registered widget, which must be a QToolButton to get the menu.
    const char* button;
    const char* menu;
};
const TDropDown kDropDowns[] = {{"NumberingButton", "NumStyleMenu"}};

// The menu bar, as the first tool bar shows it.
const char* const kMenuBarName = "MainMenu";

}  // namespace

// The order here is the order from left to right in the menu bar. Each name must also be in
// MenuTable(), which gives the menu its contents.
const std::vector<const char*>& TMainMenus::MainMenu() {
    static const std::vector<const char*> menus = {
        "FileMenu", "EditMenu", "FormatMenu", "ViewMenu", "ImageMenu", "ToolsMenu", "HelpMenu"};
    return menus;
}

// clang-format off
const std::vector<TMenuDef>& TMainMenus::MenuTable() {
    // An entry may name a submenu that comes later in the table, because menu() builds what it
    // needs on demand. ReopenMenu has no entry of its own, so it can appear as a submenu only if
    // the registry already holds it when the File menu is filled. A final false makes the menu
    // start disabled.
    static const std::vector<TMenuDef> menus = {
        // The main menu.
        {"FileMenu", QT_TR_NOOP("&File"), 610,
         {"FileNewActn", "FileOpenActn", "ImportFileActn", {"ReopenMenu", QT_TR_NOOP("&Reopen")},
          "PictOpenActn", "FileSaveActn", "FileSaveAsActn", "ExportFileActn",
          "FileCloseTextFileActn", "FileCloseImageFileActn", "-",
          "GetTwainImage", "GetTwainSource", "-",
          "FileCloseActn"}},
        {"EditMenu", QT_TR_NOOP("&Edit"), 620,
         {"EditUndo1", "EditRedoActn", "-",
          "EditCut1", "actEditCopy", "actEditPaste", "actEditPasteSpecial", "EditDelete1",
          "EditSelectAll1", "actPasteImgSelection", "-",
          "FindTextActn", "ReplaceTextActn", "FindNextActn", "-",
          "actToggleReadOnly"}},
        {"FormatMenu", QT_TR_NOOP("For&mat"), 630,
         {"CurFontActn", "ParaOptionsActn", "TabSettingsActn", "actSpecialCharsDlg", "-",
          "ToggleBoldActn", "ToggleItalicActn", "ToggleUnderlineActn", "actDoubleUnderline",
          "ToggleStrikeoutActn",
          "SuperScriptActn", "SubscriptActn", "ToggleBulletsActn", "-",
          "AlignLeftActn", "AlignCenterActn", "AlignRightActn", "AlignJustifyActn", "-",
          "actDecreaseIndent", "actIncreaseIndent"}},
        {"ViewMenu", QT_TR_NOOP("&View"), 640,
         {"MaximizePictWin", "MaximizeEditWin", "FullScreenActn", "actToggleWindowPositioning",
          "-",
          "actShowEditorRuler", "actToggleViewToolbars", "actShowImageRuler", "-",
          "actViewExtraImageWin"}},
        {"ImageMenu", QT_TR_NOOP("&Image"), 650,
         {"PrevPictActn", "NextPictActn", "TopOfLeftPageActn", "TopOfRightPageActn",
          "LeftPageActn", "RightPageActn", "-",
          "InvertPictActn", "GrayscalePictActn", "actSharpen", "actAutoContrast",
          "RotateLeftActn", "RotateRightActn", "Rot90Actn", "Rot180Actn", "Rot270Actn",
          "NoRotationActn", "OriginalImageActn", "actZoomIn", "actZoomOut", "-",
          "actFollowTextLines", "-",
          "PdfMenu", "StretchZoomedInMenu", "StretchZoomedOutMenu"}},
        {"ToolsMenu", QT_TR_NOOP("&Tools"), 660,
         {"OptionsActn", "DefaultFontActn", "-",
          "NewProjectActn", "ManageProjectsActn", "actToggleProjectTimer", "actStopProjectTimer",
          "actResetProjectTimer", "actResumeTimerWhenTyping", "-",
          "actAutoTextDlg", "InsertFilenamActn"}},
        {"HelpMenu", QT_TR_NOOP("&Help"), 670,
         {"HelpShowHelpActn", "actGoToWebsite", "actGoToFacebook", "-",
          "actCheckForUpdates", "HelpAboutActn"}},

        // Submenus.
        {"PdfMenu", QT_TR_NOOP("Pdf"), 650,
         {"actPdf75dpi", "actPdf150dpi", "actPdf300dpi", "-", "actDeletePdfImages"}},
        // The image's zoom decides which of the two can be used.
        {"StretchZoomedInMenu", QT_TR_NOOP("Stretch filter when zoomed in"), 650,
         {"actStretchNearest", "actStretchDraft", "actStretchLinear", "actStretchCosine",
          "actStretchSpline", "actStretchLanczos", "actStretchMitchell"},
         false},
        {"StretchZoomedOutMenu", QT_TR_NOOP("Stretch filter when zoomed out"), 650,
         {"actStretchNearest", "actStretchDraft", "actStretchLinear", "actStretchCosine",
          "actStretchSpline", "actStretchLanczos", "actStretchMitchell"},
         false},
        {"HorPositioningMenu", QT_TR_NOOP("Horizontal image positioning"), 690,
         {{"actSetCenterImage", QT_TR_NOOP("Center image")}, "actSetHorOffsetAll",
          "actSetHorOffsetLeftRight"}},
        {"InsertQuickTextMenu", QT_TR_NOOP("&Insert quick text"), 695,
         {"InsertText0Actn", "InsertText1Actn", "InsertText2Actn", "InsertText3Actn",
          "InsertText4Actn", "InsertText5Actn", "InsertText6Actn", "InsertText7Actn",
          "InsertText8Actn", "InsertText9Actn"}},
        {"SetQuickTextMenu", QT_TR_NOOP("S&et quick text"), 695,
         {"SetText0Actn", "SetText1Actn", "SetText2Actn", "SetText3Actn", "SetText4Actn",
          "SetText5Actn", "SetText6Actn", "SetText7Actn", "SetText8Actn", "SetText9Actn"}},

        // Pop-up menus.
        {"EditPopup", "", 695,
         {"EditUndo1", "EditRedoActn", "-",
          "EditCut1", "actEditCopy", "actEditPaste", "EditDelete1", "actPasteImgSelection", "-",
          "EditSelectAll1", "-",
          "actAutoTextDlg", "actAddReplacement", "InsertQuickTextMenu", "SetQuickTextMenu",
          "actToggleReadOnly"}},
        {"NumStyleMenu", "", 700,
         {"NoNumberingActn", "ArabicActn", "LowerCaseActn", "UpCaseActn", "LoRomanActn",
          "UpRomanActn"}},
        {"pmImage", "", 690,
         {"actEditCopy", "actCopyImage2Editor", "actPasteImgSelection",
          {"actCopySelectionToWindow", nullptr,
           QT_TR_NOOP("Copies the selected portion of the image to a separate image window")},
          "-",
          "actImgSetVertOffset", "HorPositioningMenu", "actImgSetHorLeftOffset",
          "actImgSetHorRightOffset", "actImgLeftPage", "actImgRightPage", "-",
          "actZoomIn", "actZoomOut"}},
        {"pmHighlighter", "", 690,
         {"actSetHighlighterStartOffset", "-",
          "actHighlighterZoomIn", "actHighlighterZoomOut", "actResetZoom", "-",
          "actHighlighterBrightnessInc", "actHighlighterBrightnessDec", "actResetBrightness"}},
    };
    return menus;
}

// The bands of the tool bar area, in order.
const std::vector<TToolBarDef>& TMainMenus::ToolBarTable() {
    // The flag after the help number starts a new row. The result is three rows: the menu bar with
    // Projects, then Files with Image, then Format.
    static const std::vector<TToolBarDef> bars = {
        {"MenuToolBar", QT_TR_NOOP("Menu"), 600, true, {kMenuBarName}},
        {"ProjectsToolBar", QT_TR_NOOP("Projects"), 700, false,
         {"lblProject", "ProjectsCombo", "-",
          "NewProjectActn", "ManageProjectsActn", "actToggleProjectTimer", "lblTime"}},
        {"ToolBar", QT_TR_NOOP("Files"), 700, true,
         {"FileOpenActn", "PictOpenActn", "FileSaveActn", "-",
          "OptionsActn", "-",
          "FileCloseActn", "-",
          "HelpShowHelpActn"}},
        {"PictBar", QT_TR_NOOP("Image"), 700, false,
         {"lblPictFile", "PictFileCombo", "-",
          "PrevPictActn", "NextPictActn", "-",
          "lblZoom", "ZoomCombo", "-",
          "lblBrightness", "BrightnessCombo", "-",
          "actMoveMode", "actSelectMode"}},
        {"EditBar", QT_TR_NOOP("Format"), 700, true,
         {"FontCombo", "FontSize", "EditorZoomCombo", "-",
          "ToggleBoldActn", "ToggleItalicActn", "ToggleUnderlineActn", "ToggleStrikeoutActn",
          "SuperScriptActn", "SubscriptActn", "-",
          "ToggleBulletsActn", "NumberingButton", "-",
          "AlignLeftActn", "AlignCenterActn", "AlignRightActn", "AlignJustifyActn", "-",
          "BackgroundColorButton", "TextColorButton", "-",
          "actIncreaseIndent", "actDecreaseIndent"}},
    };
    return bars;
}
// clang-format on

TMainMenus::TMainMenus(TCommandRegistry& commands, QMainWindow* window)
    : QObject(window), m_commands(commands), m_window(window) {
    // Builds the whole table first, pop-up menus included, so that the menu bar and the drop-downs
    // below can fetch their menus by name. A submenu already made while its parent was filled,
    // such as PdfMenu inside ImageMenu, is simply found again.
    for (const TMenuDef& def : MenuTable())
        menu(QLatin1String(def.name));

    m_menuBar = new QMenuBar(window);
    m_menuBar->setObjectName(QLatin1String(kMenuBarName));
    // The menu bar is an item of the first tool bar. A native one would move out of the window on
    // platforms with a global menu bar, leaving that tool bar empty.
    m_menuBar->setNativeMenuBar(false);
    for (const char* name : MainMenu())
        m_menuBar->addMenu(m_commands.Menu(QLatin1String(name)));
    // Must come before the tool bars are filled: the first one finds the menu bar as a registered
    // widget under this name.
    m_commands.RegisterWidget(QLatin1String(kMenuBarName), m_menuBar);

    for (const TDropDown& d : kDropDowns) {
        // The cast gives null for a missing widget or one of another class, and that button is
        // then left without a menu.
        if (auto* button = qobject_cast<QToolButton*>(m_commands.Widget(QLatin1String(d.button)))) {
            button->setMenu(m_commands.Menu(QLatin1String(d.menu)));
            // The button keeps its own click, and only the arrow beside it opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }

    for (const TToolBarDef& def : ToolBarTable()) {
        auto* bar = new QToolBar(window);
        // ToolBar() searches by this name, and QMainWindow uses it to recognise the bar when it
        // saves and restores the window layout. Renaming a bar in the table therefore loses its
        // saved place.
        bar->setObjectName(QLatin1String(def.name));
        bar->setProperty("helpContext", def.helpContext);
        bar->setIconSize(QSize(16, 16));
        // The first bar also has the flag set, but there is no earlier row to break from, so it is
        // ignored there.
        if (def.newRow && !m_toolBars.isEmpty())
            window->addToolBarBreak(Qt::TopToolBarArea);
        window->addToolBar(Qt::TopToolBarArea, bar);
        // Only noted here; the title is set by retranslate() at the end of the constructor.
        m_captions.append({bar, def.caption, nullptr});
        fill(bar, def.items);
        m_toolBars.append(bar);
    }
    // The connection covers later language changes. The direct call is still needed, because until
    // it runs the menus, labels and bars made here have no text.
    connect(&m_commands, &TCommandRegistry::Retranslated, this, &TMainMenus::retranslate);
    retranslate();
}

// Compares the exact object name, which is not translated, and returns null for a name that is not
// in the table.
QToolBar* TMainMenus::ToolBar(const QString& name) const {
    for (QToolBar* bar : m_toolBars)
        if (bar->objectName() == name)
            return bar;
    return nullptr;
}

// Returns the menu of this name, building it at the first request. The registry serves as the
// memory of what has been built, so each table entry yields one menu however often it is named,
// and fill() and this method can call each other for nested menus.
QMenu* TMainMenus::menu(const QString& name) {
    if (QMenu* built = m_commands.Menu(name))
        return built;
    const auto& menus = MenuTable();
    const auto def = std::find_if(menus.begin(), menus.end(),
                                  [&](const TMenuDef& d) { return name == QLatin1String(d.name); });
    // Null is an ordinary answer: fill() asks here for each item that is no separator, and takes
    // null to mean that the name may be a command.
    if (def == menus.end())
        return nullptr;
    // The window is the parent, so it also owns the pop-up menus that hang on no menu bar.
    auto* m = new QMenu(m_window);
    m->setObjectName(name);
    m->setProperty("helpContext", def->helpContext);
    // Set on the menu's action, which is what the parent menu shows: the two stretch filter
    // submenus start greyed out there.
    m->menuAction()->setEnabled(def->enabled);
    // Pop-up menus have an empty caption, so they get an empty text and go through the same path
    // as the others.
    m_captions.append({m->menuAction(), def->caption, nullptr});
    // Registered before it is filled: a menu never holds itself.
    m_commands.RegisterMenu(name, m);
    // Enabled, visible and ticked states are brought up to date before a menu shows.
    connect(m, &QMenu::aboutToShow, &m_commands, &TCommandRegistry::UpdateAll);
    // May come back into menu() for submenus, which adds their captions to the list after this
    // menu's own.
    fill(m, def->items);
    return m;
}

// Makes a new label at each call, unlike menu(), so a label named in two tool bars would exist
// twice. Null means the name is not a label.
QLabel* TMainMenus::label(const QString& name) {
    for (const TLabelDef& def : kLabels) {
        if (name != QLatin1String(def.name))
            continue;
        auto* l = new QLabel(m_window);
        l->setObjectName(name);
        // Looked up once, so the box must be registered before this object is constructed.
        l->setBuddy(m_commands.Widget(QLatin1String(def.buddy)));
        // Left, top, right, bottom: the wider gap of 6 is on the left and 3 on the right, which
        // puts the label nearer to its own box than to the item before it.
        l->setContentsMargins(6, 0, 3, 0);
        m_captions.append({l, def.caption, def.hint});
        return l;
    }
    return nullptr;
}

// Tries a name as a separator, a menu, an entry with its own text, and last a plain command. The
// order matters: a menu and a command of the same name would give the menu.
void TMainMenus::fill(QMenu* m, const std::vector<TMenuItem>& items) {
    for (const TMenuItem& item : items) {
        const QString name = QLatin1String(item.name);
        if (name == QLatin1String("-")) {
            m->addSeparator();
        } else if (QMenu* sub = menu(name)) {
            m->addMenu(sub);
            // Added after the caption from the submenu's own table entry, if it has one. Since
            // retranslate() works through the list in order, the text given by the item wins.
            if (item.caption)
                m_captions.append({sub->menuAction(), item.caption, nullptr});
        } else if (item.caption || item.hint) {
            // For an item whose text or hint differs in this menu alone, such as "Center image".
            // Either may be null: actCopySelectionToWindow brings a hint but no caption.
            if (QAction* entry = m_commands.MenuEntry(name, item.caption, item.hint))
                m->addAction(entry);
            else
                qWarning("Menu %s: no command %s", qPrintable(m->objectName()), item.name);
        } else if (QAction* action = m_commands.Action(name)) {
            // The action itself is added, so enabling or ticking it shows here and in any other
            // menu or tool bar that holds it.
            m->addAction(action);
        } else {
            // A wrong name in the table costs only its own item: it is logged, and the rest of the
            // menu is still built.
            qWarning("Menu %s: no command %s", qPrintable(m->objectName()), item.name);
        }
    }
}

// Tries a separator, a label, a registered widget and then a command. Captions and hints given
// with an item are not used in a tool bar.
void TMainMenus::fill(QToolBar* bar, const std::vector<TMenuItem>& items) {
    for (const TMenuItem& item : items) {
        const QString name = QLatin1String(item.name);
        if (name == QLatin1String("-")) {
            bar->addSeparator();
        } else if (QLabel* l = label(name)) {
            bar->addWidget(l);
        } else if (QWidget* widget = m_commands.Widget(name)) {
            // Covers the boxes, the tool buttons and the menu bar. The tool bar becomes the parent
            // of the widget.
            bar->addWidget(widget);
        } else if (QAction* action = m_commands.Action(name)) {
            bar->addAction(action);
        } else {
            qWarning("Tool bar %s: nothing named %s", qPrintable(bar->objectName()), item.name);
        }
    }
}

// Sets the collected texts anew, at construction and after each language change. It starts from
// the source texts, so switching between languages repeatedly does not translate a translation. An
// object listed twice ends with its later caption.
void TMainMenus::retranslate() {
    for (const Caption& c : std::as_const(m_captions)) {
        const QString caption = TCommandRegistry::Translate(c.caption);
        // QLabel must be tested before QWidget, its base class; otherwise a label would get a
        // window title and show no text. The QWidget branch is for the tool bars, whose title
        // names them in the window's menu of tool bars.
        if (auto* action = qobject_cast<QAction*>(c.object))
            action->setText(caption);
        else if (auto* label = qobject_cast<QLabel*>(c.object))
            label->setText(caption);
        else if (auto* widget = qobject_cast<QWidget*>(c.object))
            widget->setWindowTitle(caption);
        // Actions fail this cast, so they get no hint here. A null hint leaves the tool tip as it
        // is.
        if (auto* widget = qobject_cast<QWidget*>(c.object); widget && c.hint)
            widget->setToolTip(TCommandRegistry::Translate(c.hint));
    }
}
