// The commands and tool bar widgets of the command set whose behaviour is not built yet,
// described in full so that the menus and tool bars are complete today: each is shown
// disabled until the controller that builds it registers it under the same name (and then
// its entry here is deleted). A name that is registered already is left as it is.
#include "PendingCommands.h"

#include <QComboBox>
#include <QLabel>

#include "TCommandRegistry.h"

namespace {

constexpr auto ctrl = Qt::CTRL;
constexpr auto alt = Qt::ALT;

// clang-format off
const TCommand kPending[] = {
    // File
    {.name = "ImportFileActn", .category = "FileActions", .caption = QT_TR_NOOP("Import textfile..."),
     .hint = QT_TR_NOOP("Import a textfile using the Microsoft Office import/export filters")},
    {.name = "ExportFileActn", .category = "FileActions", .caption = QT_TR_NOOP("Export textfile..."),
     .hint = QT_TR_NOOP("Export a textfile using the Microsoft Office import/export filters")},
    {.name = "GetTwainImage", .category = "FileActions", .caption = QT_TR_NOOP("Ac&quire image..."),
     .icon = "scanner"},
    {.name = "GetTwainSource", .category = "FileActions", .caption = QT_TR_NOOP("Select Twain source...")},

    // Edit
    {.name = "actPasteImgSelection", .category = "Edit", .caption = QT_TR_NOOP("Insert image selection"),
     .hint = QT_TR_NOOP("Insert selected portion of image into the editor")},
    {.name = "actCopyImage2Editor", .category = "Edit", .caption = QT_TR_NOOP("Insert image into editor"),
     .hint = QT_TR_NOOP("Inserts the current image into the editor"), .enabled = false,
     .visible = false},

    // Image: selections and the extra image window
    {.name = "actSelectMode", .category = "PictActns",
     .caption = QT_TR_NOOP("Select part of image with mouse"),
     .hint = QT_TR_NOOP("Use mouse to select part of the image"), .groupIndex = 90,
     .icon = "edit-select"},
    {.name = "actCopySelectionToWindow", .category = "PictActns",
     .caption = QT_TR_NOOP("Copy selection to separate window")},

    // View
    {.name = "actViewExtraImageWin", .category = "ViewActions",
     .caption = QT_TR_NOOP("Extra image window")},

    // Tools
    {.name = "OptionsActn", .category = "MiscActions", .caption = QT_TR_NOOP("&Options..."),
     .hint = QT_TR_NOOP("Options"), .shortcut = QKeySequence(Qt::Key_F11),
     .icon = "preferences-system"},
    {.name = "NewProjectActn", .category = "ProjectActions", .caption = QT_TR_NOOP("&New project..."),
     .hint = QT_TR_NOOP("Make a new project using the current settings"),
     .shortcut = QKeySequence(ctrl | alt | Qt::Key_N), .icon = "folder-new"},
    {.name = "ManageProjectsActn", .category = "ProjectActions",
     .caption = QT_TR_NOOP("&Manage projects..."),
     .hint = QT_TR_NOOP("Manage projects (rename, delete, set sorted)"),
     .shortcut = QKeySequence(ctrl | alt | Qt::Key_M), .icon = "document-properties"},
    {.name = "actToggleProjectTimer", .category = "ProjectActions",
     .caption = QT_TR_NOOP("Start/pause project timer"),
     .hint = QT_TR_NOOP("Start or pause the project timer which measures the time spent on this "
                        "project"),
     .icon = "media-playback-start"},
    {.name = "actStopProjectTimer", .category = "ProjectActions",
     .caption = QT_TR_NOOP("Stop project timer"),
     .hint = QT_TR_NOOP("This stops the project timer if it is running and resets the time spent "
                        "working on this project to 0")},
    {.name = "actResetProjectTimer", .category = "ProjectActions",
     .caption = QT_TR_NOOP("Reset project timer"),
     .hint = QT_TR_NOOP("Resets the time spent working on this project to 0")},
    {.name = "actResumeTimerWhenTyping", .category = "ProjectActions",
     .caption = QT_TR_NOOP("Resume timer when typing"),
     .hint = QT_TR_NOOP("Resume manually paused timer when you start typing"), .checkable = true},

    // Help
    {.name = "actGoToFacebook", .category = "HelpActions",
     .caption = QT_TR_NOOP("Open Quillan on Facebook...")},
};
// clang-format on

// A tool bar widget that is not built yet: disabled, with its hint.
struct PendingWidget {
    const char* name;
    const char* hint;
    QWidget* (*make)(QWidget* parent);
};

const PendingWidget kPendingWidgets[] = {
    {"ProjectsCombo", QT_TR_NOOP("Current project (choose from the list to open another project)"),
     [](QWidget* p) -> QWidget* {
         auto* box = new QComboBox(p);
         box->setMaxVisibleItems(20);
         box->setMinimumContentsLength(16);
         return box;
     }},
    {"lblTime", QT_TR_NOOP("hours:minutes:seconds worked on this project"),
     [](QWidget* p) -> QWidget* { return new QLabel(QStringLiteral("0:00"), p); }},
};

}  // namespace

void RegisterPendingCommands(TCommandRegistry& commands, QWidget* window) {
    for (const TCommand& command : kPending)
        commands.RegisterPlaceholder(command);
    for (const PendingWidget& pending : kPendingWidgets) {
        const QString name = QLatin1String(pending.name);
        if (commands.Widget(name))
            continue;
        QWidget* widget = pending.make(window);
        widget->setObjectName(name);
        widget->setEnabled(false);
        widget->setToolTip(TCommandRegistry::Translate(pending.hint));
        QObject::connect(&commands, &TCommandRegistry::Retranslated, widget,
                         [widget, hint = pending.hint] {
                             widget->setToolTip(TCommandRegistry::Translate(hint));
                         });
        commands.RegisterWidget(name, widget);
    }
}
