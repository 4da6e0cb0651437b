// The commands and tool bar widgets of the command set whose behaviour is not built yet,
// described in full so that the menus and tool bars are complete today: each is shown
// disabled until the controller that builds it registers it under the same name (and then
// its entry here is deleted). A name that is registered already is left as it is.
#include "PendingCommands.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QToolButton>

#include "TCommandRegistry.h"

namespace {

constexpr auto ctrl = Qt::CTRL;
constexpr auto alt = Qt::ALT;
constexpr auto shift = Qt::SHIFT;

// clang-format off
const TCommand kPending[] = {
    // Edit
    {.name = "actEditPasteSpecial", .category = "Edit", .caption = QT_TR_NOOP("Paste special...")},

    // Text
    {.name = "FindTextActn", .category = "EditActions", .caption = QT_TR_NOOP("&Find..."),
     .hint = QT_TR_NOOP("Find text"), .shortcut = QKeySequence(ctrl | Qt::Key_F), .icon = "edit-find"},
    {.name = "ReplaceTextActn", .category = "EditActions", .caption = QT_TR_NOOP("R&eplace..."),
     .hint = QT_TR_NOOP("Replace text"), .shortcut = QKeySequence(ctrl | Qt::Key_H),
     .icon = "edit-find-replace"},
    {.name = "FindNextActn", .category = "EditActions", .caption = QT_TR_NOOP("Find ne&xt"),
     .hint = QT_TR_NOOP("Find next occurence of text"), .shortcut = QKeySequence(Qt::Key_F3)},
    {.name = "CurFontActn", .category = "EditActions", .caption = QT_TR_NOOP("&Font..."),
     .hint = QT_TR_NOOP("Change font"), .shortcut = QKeySequence(Qt::Key_F7),
     .icon = "preferences-desktop-font"},
    {.name = "ParaOptionsActn", .category = "EditActions", .caption = QT_TR_NOOP("&Paragraph..."),
     .hint = QT_TR_NOOP("Paragraph options"), .shortcut = QKeySequence(Qt::Key_F8)},
    {.name = "TabSettingsActn", .category = "EditActions", .caption = QT_TR_NOOP("&Tabs..."),
     .hint = QT_TR_NOOP("Tab settings"), .shortcut = QKeySequence(shift | Qt::Key_F8)},
    {.name = "ToggleBoldActn", .category = "EditActions", .caption = QT_TR_NOOP("&Bold"),
     .hint = QT_TR_NOOP("Bold"), .shortcut = QKeySequence(ctrl | Qt::Key_B), .checkable = true,
     .icon = "format-text-bold"},
    {.name = "ToggleItalicActn", .category = "EditActions", .caption = QT_TR_NOOP("&Italic"),
     .hint = QT_TR_NOOP("Italic"), .shortcut = QKeySequence(ctrl | Qt::Key_I), .checkable = true,
     .icon = "format-text-italic"},
    {.name = "ToggleUnderlineActn", .category = "EditActions", .caption = QT_TR_NOOP("&Underline"),
     .hint = QT_TR_NOOP("Underline"), .shortcut = QKeySequence(ctrl | Qt::Key_U), .checkable = true,
     .icon = "format-text-underline"},
    {.name = "actDoubleUnderline", .category = "EditActions", .caption = QT_TR_NOOP("Double Underline"),
     .hint = QT_TR_NOOP("Double Underline"), .shortcut = QKeySequence(ctrl | alt | Qt::Key_U)},
    {.name = "ToggleStrikeoutActn", .category = "EditActions", .caption = QT_TR_NOOP("&Strikeout"),
     .hint = QT_TR_NOOP("Strikeout"), .shortcut = QKeySequence(ctrl | Qt::Key_T), .checkable = true,
     .icon = "format-text-strikethrough"},
    {.name = "SuperScriptActn", .category = "EditActions", .caption = QT_TR_NOOP("Superscript"),
     .hint = QT_TR_NOOP("Toggle superscript"), .checkable = true, .icon = "format-text-superscript"},
    {.name = "SubscriptActn", .category = "EditActions", .caption = QT_TR_NOOP("Subscript"),
     .hint = QT_TR_NOOP("Toggle subscript"), .checkable = true, .icon = "format-text-subscript"},
    {.name = "ToggleBulletsActn", .category = "EditActions", .caption = QT_TR_NOOP("Bullets"),
     .hint = QT_TR_NOOP("Insert a bullet on the current line (cycle through the bullet styles with "
                        "Ctrl+Shift+L)"),
     .checkable = true, .icon = "view-list-bullet"},
    {.name = "AlignLeftActn", .category = "EditActions", .caption = QT_TR_NOOP("Align &Left"),
     .hint = QT_TR_NOOP("Align Left|Aligns text at the left indent"), .groupIndex = 1,
     .icon = "format-justify-left", .checked = true},
    {.name = "AlignCenterActn", .category = "EditActions", .caption = QT_TR_NOOP("&Center"),
     .hint = QT_TR_NOOP("Center|Centers text between margins"), .groupIndex = 1,
     .icon = "format-justify-center"},
    {.name = "AlignRightActn", .category = "EditActions", .caption = QT_TR_NOOP("Align &Right"),
     .hint = QT_TR_NOOP("Align Right|Aligns text at the right indent"), .groupIndex = 1,
     .icon = "format-justify-right"},
    {.name = "AlignJustifyActn", .category = "EditActions", .caption = QT_TR_NOOP("&Justify"),
     .hint = QT_TR_NOOP("Justify: Justifies text between left and right margins"), .groupIndex = 1,
     .icon = "format-justify-fill"},
    {.name = "actIncreaseIndent", .category = "EditActions",
     .caption = QT_TR_NOOP("Increase indentation"),
     .hint = QT_TR_NOOP("Increase the indentation of this paragraph"),
     .shortcut = QKeySequence(ctrl | Qt::Key_D), .icon = "format-indent-more"},
    {.name = "actDecreaseIndent", .category = "EditActions",
     .caption = QT_TR_NOOP("Decrease indentation"),
     .hint = QT_TR_NOOP("Decrease the indentation of this paragraph"),
     .shortcut = QKeySequence(ctrl | alt | Qt::Key_D), .icon = "format-indent-less"},
    {.name = "actBackgroundColorBtn", .category = "EditActions",
     .hint = QT_TR_NOOP("Select backgroundcolor"), .shortcut = QKeySequence(ctrl | alt | Qt::Key_B)},
    {.name = "actTextColorBtn", .category = "EditActions", .hint = QT_TR_NOOP("Select textcolor"),
     .shortcut = QKeySequence(ctrl | alt | Qt::Key_T)},
    {.name = "ToggleHeadingStylesActn", .category = "EditActions",
     .shortcut = QKeySequence(shift | Qt::Key_F11)},

    // Numbering styles
    {.name = "NoNumberingActn", .category = "NumberingStyles", .caption = QT_TR_NOOP("None")},
    {.name = "ArabicActn", .category = "NumberingStyles", .caption = QT_TR_NOOP("1, 2, 3, ...")},
    {.name = "LowerCaseActn", .category = "NumberingStyles", .caption = QT_TR_NOOP("a, b, c, ...")},
    {.name = "UpCaseActn", .category = "NumberingStyles", .caption = QT_TR_NOOP("A, B, C, ...")},
    {.name = "LoRomanActn", .category = "NumberingStyles", .caption = QT_TR_NOOP("i, ii, ii, ...")},
    {.name = "UpRomanActn", .category = "NumberingStyles", .caption = QT_TR_NOOP("I, II, III, ...")},

    // View
    {.name = "actShowEditorRuler", .category = "ViewActions", .caption = QT_TR_NOOP("Show/Hide Ruler"),
     .shortcut = QKeySequence(ctrl | alt | Qt::Key_R), .checkable = true},

    // Tools
    {.name = "DefaultFontActn", .category = "MiscActions", .caption = QT_TR_NOOP("Default &font..."),
     .hint = QT_TR_NOOP("Change default font"), .shortcut = QKeySequence(ctrl | Qt::Key_F7)},
    {.name = "actSpecialCharsDlg", .category = "MiscActions",
     .caption = QT_TR_NOOP("Special characters...")},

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

QWidget* editableBox(QWidget* parent, std::initializer_list<const char*> items, const char* text) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    for (const char* item : items)
        box->addItem(QLatin1String(item));
    box->setCurrentText(QLatin1String(text));
    return box;
}

QWidget* button(QWidget* parent, const char* text, const char* icon) {
    auto* b = new QToolButton(parent);
    if (text)
        b->setText(TCommandRegistry::Translate(text));
    if (icon)
        b->setIcon(TCommandRegistry::Icon(icon));
    return b;
}

const PendingWidget kPendingWidgets[] = {
    {"FontCombo", QT_TR_NOOP("Choose font"),
     [](QWidget* p) -> QWidget* {
         auto* box = new QFontComboBox(p);
         box->setMaxVisibleItems(20);
         return box;
     }},
    {"FontSize", QT_TR_NOOP("Change fontsize"),
     [](QWidget* p) {
         return editableBox(p, {"6",  "8",  "9",  "10", "11", "12", "13", "14", "16", "18", "20",
                                "22", "24", "26", "28", "32", "36", "42", "48", "60", "72", "96"},
                            "12");
     }},
    {"EditorZoomCombo", QT_TR_NOOP("Zoom in or out on the text (default is 100)"),
     [](QWidget* p) {
         return editableBox(p,
                            {"25", "50", "60", "70", "80", "90", "100", "110", "120", "130", "140",
                             "150", "175", "200", "250", "300", "400", "500"},
                            "100");
     }},
    {"NumberingButton", QT_TR_NOOP("Choose numbering style"),
     [](QWidget* p) { return button(p, QT_TR_NOOP("None"), nullptr); }},
    {"BackgroundColorButton", QT_TR_NOOP("Select backgroundcolor"),
     [](QWidget* p) { return button(p, nullptr, "format-fill-color"); }},
    {"TextColorButton", QT_TR_NOOP("Select textcolor"),
     [](QWidget* p) { return button(p, nullptr, "format-text-color"); }},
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
