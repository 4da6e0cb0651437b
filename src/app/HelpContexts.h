// The user guide: where it is, and which page (and place on it) each help context number
// opens. The guide is plain HTML in the manual folder; its table of contents is index.html.
#pragma once

#include <QString>
#include <QUrl>

#include <span>

namespace HelpContexts {

// Help context numbers of the main window's parts.
enum : int {
    MainWindow = 1,
    // The recovery dialog sets this number itself (the text widgets cannot see this table).
    RecoveryDialog = 130,
    ImageView = 110,
    Editor = 120,
    Options = 300,
    OptionsGeneral = 310,
    OptionsImage = 320,
    OptionsAdvanced = 330,
    OptionsLanguage = 340,
    OptionsAutocorrection = 350,
    OptionsPdf = 360,
    MenuToolBar = 600,
    FileMenu = 610,
    EditMenu = 620,
    FormatMenu = 630,
    ViewMenu = 640,
    ImageMenu = 650,
    ToolsMenu = 660,
    HelpMenu = 670,
    ImagePopups = 690,
    EditorPopup = 695,
    ParagraphDialog = 400,
    TabsDialog = 500,
    ToolBars = 700,
    Projects = 710,
    ManageProjects = 900,
    AutoReplaceList = 1000,
    SpecialCharacters = 1100,
};

struct Topic {
    int context;
    const char* page;    // relative to the manual folder
    const char* anchor;  // null: the top of the page
};

// The topic of a help context number; the table of contents for an unknown number.
Topic TopicOf(int context);
// Every topic of the table, the table of contents first.
std::span<const Topic> Topics();

// The guide in the language `code`: the subfolder <code> (else the one of its first two
// letters) of the guide's folder when it holds a table of contents; else the guide itself,
// which is in English.
QString ManualFolderForLanguage(const QString& manualFolder, const QString& code);

// The address that opens the topic of `context` (0: the table of contents) in the guide in
// `manualFolder`.
QUrl TopicUrl(const QString& manualFolder, int context);

}  // namespace HelpContexts
