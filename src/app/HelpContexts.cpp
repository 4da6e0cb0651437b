// The help context table and the user guide's place; see the header.
#include "HelpContexts.h"

#include <QDir>
#include <QFileInfo>

namespace HelpContexts {

namespace {

// clang-format off
const Topic kTopics[] = {
    {0,               "index.html",              nullptr},
    {MainWindow,      "window.html",             nullptr},
    {RecoveryDialog,  "recovery.html",           nullptr},
    {ImageView,       "transcription-loop.html", "image"},
    {Editor,          "transcription-loop.html", "editor"},
    {Options,               "options.html",      nullptr},
    {OptionsGeneral,        "options.html",      "general"},
    {OptionsImage,          "options.html",      "image"},
    {OptionsAdvanced,       "options.html",      "advanced"},
    {OptionsLanguage,       "options.html",      "language"},
    {OptionsAutocorrection, "options.html",      "autocorrection"},
    {OptionsPdf,            "options.html",      "pdf"},
    {MenuToolBar,     "menus-and-keys.html",     nullptr},
    {FileMenu,        "menus-and-keys.html",     "file"},
    {EditMenu,        "menus-and-keys.html",     "edit"},
    {FormatMenu,      "menus-and-keys.html",     "format"},
    {ViewMenu,        "menus-and-keys.html",     "view"},
    {ImageMenu,       "menus-and-keys.html",     "image"},
    {ToolsMenu,       "menus-and-keys.html",     "tools"},
    {HelpMenu,        "menus-and-keys.html",     "help"},
    {ImagePopups,     "image-adjustments.html",  "pop-ups"},
    {EditorPopup,     "typing-aids.html",        "pop-up"},
    {ToolBars,        "window.html",             "toolbars"},
    {Projects,        "projects.html",           nullptr},
    {ManageProjects,  "projects.html",           "manage"},
    {AutoReplaceList, "typing-aids.html",        "list"},
    {ParagraphDialog, "formatting.html",         "paragraph"},
    {TabsDialog,      "formatting.html",         "tabs"},
    {SpecialCharacters, "formatting.html",       "special-characters"},
};
// clang-format on

}  // namespace

// The span points at a static table, so it stays valid for the whole run of the program.
std::span<const Topic> Topics() {
    return kTopics;
}

// Walks the table from the top and returns a copy of the first match, so a number entered twice
// would reach just its earlier entry.
Topic TopicOf(int context) {
    for (const Topic& topic : kTopics)
        if (topic.context == context)
            return topic;
    // An unlisted number, say 999, ends here and gets index.html without an anchor. This relies on
    // the table of contents staying the first entry.
    return kTopics[0];
}

// Chooses the folder by looking at the disk on each call, so the answer follows the translations
// that are installed.
QString ManualFolderForLanguage(const QString& manualFolder, const QString& code) {
    // The code becomes part of a path below, so one with a slash or ".." is refused: it could lead
    // out of the guide's folder.
    if (manualFolder.isEmpty() || code.isEmpty() || code.contains(QLatin1Char('/')) ||
        code.contains(QLatin1String("..")))
        return manualFolder;
    // The full code goes first: "nl_BE" tries the subfolder nl_BE, then nl. A two-letter code just
    // tries the same folder twice.
    for (const QString& c : {code, code.left(2)}) {
        const QString folder = QDir(manualFolder).filePath(c);
        // The test is for index.html and not for the folder, so an empty subfolder does not hide
        // the English guide.
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("index.html"))))
            return folder;
    }
    return manualFolder;
}

QUrl TopicUrl(const QString& manualFolder, int context) {
    const Topic topic = TopicOf(context);
    // The anchor cannot be joined to the page name here: fromLocalFile would take a "#" as part of
    // the file name.
    QUrl url = QUrl::fromLocalFile(QDir(manualFolder).filePath(QLatin1String(topic.page)));
    // Number 110 gives transcription-loop.html#image. A null anchor leaves the address without a
    // fragment, which opens the top of the page.
    if (topic.anchor)
        url.setFragment(QLatin1String(topic.anchor));
    return url;
}

}  // namespace HelpContexts
