// The formatting commands as a table, their handlers, and the tool bar's boxes.
#include "TFormatController.h"

#include "EditBarRules.h"
#include "TColorButton.h"
#include "TCommandRegistry.h"
#include "TPellRichEdit.h"
#include "TSettingsManager.h"
#include "TextFormatting.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QToolButton>

#include <cmath>

namespace {

using TextFormatting::CharStyle;

// Connects the editor's text formatting with the commands and tool bar boxes that change and show
// it. A command takes the editor's cursor, lets a TextFormatting function change the text, and
// then runs EditorSelectionChange, which copies the format at the caret back into the check marks
// and boxes. The shared flag m_updating is set while the bar is being filled, and the character,
// font and box handlers return at once when they see it. The m_shown texts hold what each box last
// displayed, so confirming an unchanged box edits nothing. The boxes must be built before the
// commands and connections, since a refresh writes to them.
QString sizeText(double points) {
    // A size that is not positive means that none is known, and the box then stays empty.
    if (points <= 0)
        return {};
    // Sizes within a hundredth of a whole number lose their decimals: 12.004 gives "12", while
    // 10.5 gives "10.5".
    return std::abs(points - std::round(points)) < 0.01 ? QString::number(std::lround(points))
                                                        : QString::number(points, 'f', 1);
}

// Looks for the size in three places, the most explicit first: points set in the format, pixels
// set in the format, then the size of the resulting font.
double pointSizeOf(const QTextCharFormat& format) {
    if (format.fontPointSize() > 0)
        return format.fontPointSize();
    // Pixels are converted at 96 to the inch and 72 points to the inch, so 16 pixels give 16 * 72
    // / 96 = 12 points.
    if (format.hasProperty(QTextFormat::FontPixelSize))
        return format.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0;
    // Qt answers -1 for a font sized in pixels, which sizeText turns into an empty text.
    return format.font().pointSizeF();
}

// The installed families, sorted, without the vertical "@" variants.
QStringList installedFamilies() {
    QStringList families = QFontDatabase::families();
    families.removeIf([](const QString& f) { return f.startsWith(QLatin1Char('@')); });
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    return families;
}

// False for the numbering styles and also for ListStyleUndefined, so a caller that wants to know
// about numbering has to test for "no list" separately.
bool isBulletStyle(QTextListFormat::Style style) {
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

}  // namespace

TFormatController::TFormatController(TPellRichEdit* editor, TCommandRegistry& registry,
                                     TSettingsManager& settings, FormatControllerHooks hooks,
                                     QObject* parent)
    : QObject(parent),
      m_editor(editor),
      m_registry(registry),
      m_settings(settings),
      m_hooks(std::move(hooks)) {
    // Comes first because registerCommands and the connections below set up handlers that use the
    // box pointers.
    buildBoxes();
    registerCommands();
    connect(m_editor, &QTextEdit::cursorPositionChanged, this,
            &TFormatController::EditorSelectionChange);
    // Needed besides the caret signal: the format for the next typed character can change while
    // the caret stays where it is.
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this,
            &TFormatController::EditorSelectionChange);
    // Undo and redo change formats without moving the caret.
    connect(m_editor->document(), &QTextDocument::contentsChanged, this,
            &TFormatController::EditorSelectionChange);
    // The zoom box is not part of EditorSelectionChange, so a zoom changed outside the box reaches
    // it through this signal.
    connect(m_editor, &TPellRichEdit::zoomChanged, this, [this] {
        showZoom();
        if (m_hooks.recordCurrentLine)
            m_hooks.recordCurrentLine();
    });
    connect(&m_registry, &TCommandRegistry::Retranslated, this,
            &TFormatController::TranslateJvOfficeColorButtons);
}

// The result may be null, and the refresh tests for that before it sets a check mark.
QAction* TFormatController::command(const char* name) const {
    return m_registry.Action(QLatin1String(name));
}

// ---------------------------------------------------------------------------------------
// The commands

void TFormatController::registerCommands() {
    // Makes one handler for each style. The style is captured by value, because the handler runs
    // long after this method has returned.
    const auto character = [this](CharStyle style) {
        return [this, style] {
            charCommand([style](QTextCursor& c) { TextFormatting::ToggleCharStyle(c, style); });
        };
    };

    // EditorSelectionChange finds the checkable commands again by these same names. A name changed
    // here but not there would leave its check mark without updates.
    m_registry.Register({.name = "ToggleBoldActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("&Bold"),
                         .hint = QT_TR_NOOP("Bold"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_B),
                         .checkable = true,
                         .icon = "format-text-bold"},
                        std::function<void()>(character(CharStyle::Bold)));
    m_registry.Register({.name = "ToggleItalicActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("&Italic"),
                         .hint = QT_TR_NOOP("Italic"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_I),
                         .checkable = true,
                         .icon = "format-text-italic"},
                        std::function<void()>(character(CharStyle::Italic)));
    m_registry.Register({.name = "ToggleUnderlineActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("&Underline"),
                         .hint = QT_TR_NOOP("Underline"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_U),
                         .checkable = true,
                         .icon = "format-text-underline"},
                        std::function<void()>(character(CharStyle::Underline)));
    m_registry.Register({.name = "actDoubleUnderline",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("Double Underline"),
                         .hint = QT_TR_NOOP("Double Underline"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U),
                         .checkable = true},
                        std::function<void()>(character(CharStyle::DoubleUnderline)));
    m_registry.Register({.name = "ToggleStrikeoutActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("&Strikeout"),
                         .hint = QT_TR_NOOP("Strikeout"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_T),
                         .checkable = true,
                         .icon = "format-text-strikethrough"},
                        std::function<void()>(character(CharStyle::Strikeout)));
    m_registry.Register({.name = "SuperScriptActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("Superscript"),
                         .hint = QT_TR_NOOP("Toggle superscript"),
                         .checkable = true,
                         .icon = "format-text-superscript"},
                        std::function<void()>(character(CharStyle::Superscript)));
    m_registry.Register({.name = "SubscriptActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("Subscript"),
                         .hint = QT_TR_NOOP("Toggle subscript"),
                         .checkable = true,
                         .icon = "format-text-subscript"},
                        std::function<void()>(character(CharStyle::Subscript)));

    // Paragraphs: bullets, numbering, alignment, indents, headings.
    m_registry.Register(
        {.name = "ToggleBulletsActn",
         .category = "EditActions",
         .caption = QT_TR_NOOP("Bullets"),
         .hint = QT_TR_NOOP("Insert a bullet on the current line (cycle through the bullet "
                            "styles with Ctrl+Shift+L)"),
         .checkable = true,
         .icon = "view-list-bullet"},
        std::function<void()>([this] {
            paragraphCommand([](QTextCursor& c) { TextFormatting::ToggleBullets(c); });
        }));
    // Ctrl+Shift+L steps through the bullet and numbering styles while typing; the key is
    // named in the Bullets hint and is no menu command of its own.
    auto* cycle = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), m_editor);
    // The key works only while the editor itself has the focus, so pressing it in one of the boxes
    // does not change the text.
    cycle->setContext(Qt::WidgetShortcut);
    connect(cycle, &QShortcut::activated, this, [this] {
        paragraphCommand([](QTextCursor& c) { TextFormatting::CycleBulletStyle(c); });
    });

    struct Numbering {
        const char* name;
        const char* caption;
        QTextListFormat::Style style;
    };
    // QT_TR_NOOP only marks a caption for translation and leaves the string as it is, which is
    // what allows it in a static table. "None" is an ordinary row whose style is
    // ListStyleUndefined.
    static const Numbering numbering[] = {
        {"NoNumberingActn", QT_TR_NOOP("None"), QTextListFormat::ListStyleUndefined},
        {"ArabicActn", QT_TR_NOOP("1, 2, 3, ..."), QTextListFormat::ListDecimal},
        {"LowerCaseActn", QT_TR_NOOP("a, b, c, ..."), QTextListFormat::ListLowerAlpha},
        {"UpCaseActn", QT_TR_NOOP("A, B, C, ..."), QTextListFormat::ListUpperAlpha},
        {"LoRomanActn", QT_TR_NOOP("i, ii, ii, ..."), QTextListFormat::ListLowerRoman},
        {"UpRomanActn", QT_TR_NOOP("I, II, III, ..."), QTextListFormat::ListUpperRoman},
    };
    for (const Numbering& n : numbering) {
        m_registry.Register(
            {.name = n.name, .category = "NumberingStyles", .caption = n.caption},
            std::function<void()>([this, style = n.style] { SetNumberingStyle(style); }));
    }

    struct Alignment {
        const char* name;
        const char* caption;
        const char* hint;
        Qt::Alignment alignment;
        const char* icon;
    };
    static const Alignment alignments[] = {
        {"AlignLeftActn", QT_TR_NOOP("Align &Left"),
         QT_TR_NOOP("Align Left|Aligns text at the left indent"), Qt::AlignLeft,
         "format-justify-left"},
        {"AlignCenterActn", QT_TR_NOOP("&Center"),
         QT_TR_NOOP("Center|Centers text between margins"), Qt::AlignHCenter,
         "format-justify-center"},
        {"AlignRightActn", QT_TR_NOOP("Align &Right"),
         QT_TR_NOOP("Align Right|Aligns text at the right indent"), Qt::AlignRight,
         "format-justify-right"},
        {"AlignJustifyActn", QT_TR_NOOP("&Justify"),
         QT_TR_NOOP("Justify: Justifies text between left and right margins"), Qt::AlignJustify,
         "format-justify-fill"},
    };
    // The four share one groupIndex, and left starts out checked. The refresh checks the one that
    // matches and unchecks none of the others itself, so it depends on the group being exclusive.
    for (const Alignment& a : alignments) {
        m_registry.Register(
            {.name = a.name,
             .category = "EditActions",
             .caption = a.caption,
             .hint = a.hint,
             .groupIndex = 1,
             .icon = a.icon,
             .checked = a.alignment == Qt::AlignLeft},
            std::function<void()>([this, alignment = a.alignment] { SetAlign(alignment); }));
    }

    m_registry.Register({.name = "actIncreaseIndent",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("Increase indentation"),
                         .hint = QT_TR_NOOP("Increase the indentation of this paragraph"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_D),
                         .icon = "format-indent-more"},
                        std::function<void()>([this] {
                            // Read each time the command runs, so a changed setting counts from
                            // the next indent on.
                            const int amount = m_settings.IndentAmount();
                            paragraphCommand([amount](QTextCursor& c) {
                                TextFormatting::IncreaseIndent(c, amount);
                            });
                        }));
    m_registry.Register({.name = "actDecreaseIndent",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("Decrease indentation"),
                         .hint = QT_TR_NOOP("Decrease the indentation of this paragraph"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D),
                         .icon = "format-indent-less"},
                        std::function<void()>([this] {
                            const int amount = m_settings.IndentAmount();
                            paragraphCommand([amount](QTextCursor& c) {
                                TextFormatting::DecreaseIndent(c, amount);
                            });
                        }));
    m_registry.Register(
        {.name = "ToggleHeadingStylesActn",
         .category = "EditActions",
         .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F11)},
        std::function<void()>(
            [this] { paragraphCommand([](QTextCursor& c) { TextFormatting::CycleHeading(c); }); }));

    // Colours and fonts.
    m_registry.Register({.name = "actBackgroundColorBtn",
                         .category = "EditActions",
                         .hint = QT_TR_NOOP("Select backgroundcolor"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B)},
                        std::function<void()>([this] { applyColor(true); }));
    // The colour shortcuts apply the colour that the button holds at that moment, by the same path
    // as a colour chosen with the mouse.
    m_registry.Register({.name = "actTextColorBtn",
                         .category = "EditActions",
                         .hint = QT_TR_NOOP("Select textcolor"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T)},
                        std::function<void()>([this] { applyColor(false); }));
    m_registry.Register({.name = "CurFontActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("&Font..."),
                         .hint = QT_TR_NOOP("Change font"),
                         .shortcut = QKeySequence(Qt::Key_F7),
                         .icon = "preferences-desktop-font"},
                        std::function<void()>([this] { curFont(); }));
    m_registry.Register({.name = "DefaultFontActn",
                         .category = "MiscActions",
                         .caption = QT_TR_NOOP("Default &font..."),
                         .hint = QT_TR_NOOP("Change default font"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F7)},
                        std::function<void()>([this] { defaultFont(); }));
}

// Runs a character change on a copy of the editor's cursor and then refreshes the bar. It returns
// at once during a refresh, so filling the boxes cannot write into the text. Unlike
// paragraphCommand it does not emit paragraphChanged.
void TFormatController::charCommand(const std::function<void(QTextCursor&)>& change) {
    if (m_updating)
        return;
    // Editing through this copy changes the document, but moving it or selecting with it would
    // leave the visible caret alone.
    QTextCursor caret = m_editor->textCursor();
    change(caret);
    // Without a word to change, the change is for what is typed next.
    if (!TextFormatting::CurrentText(caret).hasSelection())
        m_editor->setCurrentCharFormat(caret.charFormat());
    // Run directly, because a change that only affects the next typed character does not touch the
    // document and so sends no contentsChanged.
    EditorSelectionChange();
}

// Runs a paragraph change on a copy of the editor's cursor. The signal comes last, so its
// listeners find the text changed and the bar already up to date.
void TFormatController::paragraphCommand(const std::function<void(QTextCursor&)>& change) {
    QTextCursor cursor = m_editor->textCursor();
    change(cursor);
    EditorSelectionChange();
    emit paragraphChanged();
}

// Works on a copy of the cursor, so the selection that the user sees stays as it is.
QTextCursor TFormatController::CurrentText() const {
    return TextFormatting::CurrentText(m_editor->textCursor());
}

void TFormatController::SetAlign(Qt::Alignment alignment) {
    {
        // While the paragraphs change, the editor's signals can already refresh the bar; the flag
        // keeps the character and box handlers quiet until the block ends.
        const QScopedValueRollback<bool> updating(m_updating, true);
        QTextCursor cursor = m_editor->textCursor();
        TextFormatting::SetAlignment(cursor, alignment);  // only paragraphs that differ
    }
    EditorSelectionChange();
}

// Serves the numbering commands as well as a click on the button, which passes ListStyleUndefined.
void TFormatController::SetNumberingStyle(QTextListFormat::Style style) {
    {
        const QScopedValueRollback<bool> updating(m_updating, true);
        QTextCursor cursor = m_editor->textCursor();
        TextFormatting::SetNumbering(cursor, style);
        // A click toggles a checkable button by itself, so that state is cleared first. After
        // "None" it stays off; after ListDecimal the refresh below switches it on again if the
        // caret is now in a numbered list.
        m_numberingButton->setChecked(false);
    }
    EditorSelectionChange();
    emit paragraphChanged();
}

// Both the shortcuts and the buttons' colorChosen end here, so the colour is read from the button
// and not passed in.
void TFormatController::applyColor(bool background) {
    if (m_updating)
        return;
    const QColor color =
        background ? m_backgroundColor->SelectedColor() : m_textColor->SelectedColor();
    // Capturing the colour by reference is enough, since charCommand calls the function before it
    // returns.
    charCommand([background, &color](QTextCursor& c) {
        if (background)
            TextFormatting::SetBackgroundColor(c, color);
        else
            TextFormatting::SetTextColor(c, color);
    });
    FocusEditor();
}

// Asks for a font through the hook if there is one, otherwise through Qt's dialog. An empty result
// means that nothing was chosen, and both callers then change nothing.
std::optional<QFont> TFormatController::chooseFont(const QFont& initial, const QString& title) {
    if (m_hooks.chooseFont)
        return m_hooks.chooseFont(initial, title);
    bool ok = false;
    // After a cancel, getFont still returns a font, so only the flag tells a choice from a cancel.
    const QFont font = QFontDialog::getFont(&ok, initial, m_editor->window(), title);
    if (!ok)
        return std::nullopt;
    return font;
}

void TFormatController::curFont() {
    if (m_updating)
        return;
    const QTextCharFormat current = m_editor->currentCharFormat();
    QFont initial = current.font();
    // The format may hold its size in pixels. Setting the points here opens the dialog with the
    // size that the size box shows.
    initial.setPointSizeF(pointSizeOf(current));
    const std::optional<QFont> font = chooseFont(initial, tr("Font"));
    if (!font)
        return;
    charCommand([&font](QTextCursor& c) {
        // Starts empty, so the merge carries just the properties set below. Colours, for example,
        // are not among them.
        QTextCharFormat change;
        change.setFontFamilies({font->family()});
        change.setFontPointSize(font->pointSizeF());
        change.setFontWeight(font->weight());
        change.setFontItalic(font->italic());
        change.setFontUnderline(font->underline());
        change.setFontStrikeOut(font->strikeOut());
        TextFormatting::MergeCharFormat(c, change);
    });
}

// Needs both hooks, one to read the present default font and one to store the new one. It makes no
// change to the editor's text itself.
void TFormatController::defaultFont() {
    if (m_updating || !m_hooks.defaultFont || !m_hooks.setDefaultFont)
        return;
    if (const std::optional<QFont> font = chooseFont(m_hooks.defaultFont(), tr("Default font")))
        m_hooks.setDefaultFont(*font);
}

// Gives the keyboard back to the text after a box or button was used; a hidden or disabled editor
// is left alone.
void TFormatController::FocusEditor() {
    if (m_editor->isVisible() && m_editor->isEnabled())
        m_editor->setFocus();
}

// Renews the tool tips of all the boxes, not just the colour names. It runs once when the boxes
// are built and again on each Retranslated, and needs all six widgets to exist.
void TFormatController::TranslateJvOfficeColorButtons() {
    m_backgroundColor->TranslateColorNames();
    m_textColor->TranslateColorNames();
    m_fontCombo->setToolTip(tr("Choose font"));
    m_fontSize->setToolTip(tr("Change fontsize"));
    m_zoomCombo->setToolTip(tr("Zoom in or out on the text (default is 100)"));
    m_numberingButton->setText(tr("None"));
    m_numberingButton->setToolTip(tr("Choose numbering style"));
    m_backgroundColor->setToolTip(tr("Select backgroundcolor"));
    m_textColor->setToolTip(tr("Select textcolor"));
}

// ---------------------------------------------------------------------------------------
// The tool bar's boxes

void TFormatController::buildBoxes() {
    // The editor's window becomes the parent of the boxes, so Qt deletes them with it unless they
    // are given another parent.
    QWidget* owner = m_editor->window();
    m_fontCombo = new QComboBox(owner);
    m_fontCombo->setObjectName(QStringLiteral("FontCombo"));
    m_fontCombo->setEditable(true);
    // Typed text is not added to the list, which keeps to the installed families.
    m_fontCombo->setInsertPolicy(QComboBox::NoInsert);
    m_fontCombo->setMaxVisibleItems(20);
    m_fontCombo->addItems(installedFamilies());
    m_fontCombo->setMinimumContentsLength(14);
    // The width follows the minimum length set above, not the longest family name.
    m_fontCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Enter in an editable box whose text is no item says nothing through the box itself.
    connect(m_fontCombo, &QComboBox::textActivated, this, &TFormatController::chooseFontName);
    connect(m_fontCombo->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { chooseFontName(m_fontCombo->currentText()); });

    m_fontSize = new QComboBox(owner);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    m_fontSize->setEditable(true);
    m_fontSize->setInsertPolicy(QComboBox::NoInsert);
    m_fontSize->setCompleter(nullptr);  // typing does not auto-complete
    for (int size : EditBarRules::FontSizeItems())
        m_fontSize->addItem(QString::number(size));
    m_fontSize->setMinimumContentsLength(3);
    m_fontSize->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // One Enter can arrive through both of these signals; the handler recognises the second by
    // comparing with m_shownSize.
    connect(m_fontSize, &QComboBox::textActivated, this, &TFormatController::FontSizeChange);
    connect(m_fontSize->lineEdit(), &QLineEdit::returnPressed, this,
            &TFormatController::FontSizeChange);
    m_fontSize->lineEdit()->installEventFilter(this);

    m_zoomCombo = new QComboBox(owner);
    m_zoomCombo->setObjectName(QStringLiteral("EditorZoomCombo"));
    m_zoomCombo->setEditable(true);
    m_zoomCombo->setInsertPolicy(QComboBox::NoInsert);
    m_zoomCombo->setCompleter(nullptr);
    m_zoomCombo->setMaxVisibleItems(10);
    for (int zoom : EditBarRules::ZoomItems())
        m_zoomCombo->addItem(QString::number(zoom));
    m_zoomCombo->setMinimumContentsLength(4);
    m_zoomCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(m_zoomCombo, &QComboBox::textActivated, this,
            &TFormatController::EditorZoomComboChange);
    connect(m_zoomCombo->lineEdit(), &QLineEdit::returnPressed, this,
            &TFormatController::EditorZoomComboChange);
    m_zoomCombo->lineEdit()->installEventFilter(this);
    // The other boxes get their text from the first refresh, but that does not include the zoom.
    showZoom();

    m_numberingButton = new QToolButton(owner);
    m_numberingButton->setObjectName(QStringLiteral("NumberingButton"));
    // Splits the button in two: the main part sends clicked, the arrow opens a menu instead.
    m_numberingButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_numberingButton->setCheckable(true);
    m_numberingButton->setAutoRaise(true);
    m_numberingButton->setIcon(TCommandRegistry::Icon("format-list-ordered"));
    // A click on the button itself means "None".
    connect(m_numberingButton, &QToolButton::clicked, this,
            [this] { SetNumberingStyle(QTextListFormat::ListStyleUndefined); });

    // A chosen colour is applied at once. The lambdas are there to tell applyColor which of the
    // two buttons it has to read.
    m_backgroundColor = new TColorButton(TColorButton::Kind::Background, owner);
    m_backgroundColor->setObjectName(QStringLiteral("BackgroundColorButton"));
    m_textColor = new TColorButton(TColorButton::Kind::Text, owner);
    m_textColor->setObjectName(QStringLiteral("TextColorButton"));
    connect(m_backgroundColor, &TColorButton::colorChosen, this, [this] { applyColor(true); });
    connect(m_textColor, &TColorButton::colorChosen, this, [this] { applyColor(false); });

    // The object name is the key in the registry, so every widget must have its name before this
    // loop.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_fontCombo), static_cast<QWidget*>(m_fontSize),
          static_cast<QWidget*>(m_zoomCombo), static_cast<QWidget*>(m_numberingButton),
          static_cast<QWidget*>(m_backgroundColor), static_cast<QWidget*>(m_textColor)}) {
        // Never hidden here: a tool bar leaves out a widget that was hidden on purpose.
        m_registry.RegisterWidget(widget->objectName(), widget);
    }
    TranslateJvOfficeColorButtons();
}

void TFormatController::chooseFontName(const QString& family) {
    // A name of nothing but spaces is no font and is ignored.
    if (m_updating || family.trimmed().isEmpty())
        return;
    if (family == m_shownFamily) {  // said twice for one Enter, or nothing changed
        FocusEditor();
        return;
    }
    // The name is trimmed for the text, so " Arial " is set as "Arial". The refresh in charCommand
    // then updates m_shownFamily, by which a repeated signal is recognised.
    charCommand(
        [family = family.trimmed()](QTextCursor& c) { TextFormatting::SetFontFamily(c, family); });
    FocusEditor();
}

void TFormatController::FontSizeChange() {
    if (m_updating)
        return;
    if (m_fontSize->currentText() == m_shownSize) {  // said twice for one Enter
        FocusEditor();
        return;
    }
    // Only a size from 6 to 96 is taken; anything else leaves the size as it is.
    if (const std::optional<int> size = EditBarRules::FontSizeFromText(m_fontSize->currentText())) {
        // The optional is copied into the function and is known to hold a value inside this
        // branch.
        charCommand([size](QTextCursor& c) { TextFormatting::SetFontSize(c, *size); });
    }
    // Puts the size in force back into the box, so a refused entry such as "200" does not stay
    // there.
    showSize(m_editor->currentCharFormat());
    FocusEditor();
}

void TFormatController::EditorZoomComboChange() {
    if (m_updating)
        return;
    // Compared as text with what showZoom last wrote, so confirming the box without a change does
    // not set the zoom again.
    if (m_zoomCombo->currentText() == m_shownZoom) {
        FocusEditor();
        return;
    }
    UpdateEditorZoom(EditBarRules::ZoomFromText(m_zoomCombo->currentText()));
    FocusEditor();
}

// Sets the zoom, with 0 standing for the default: 0 becomes 100, 150 stays 150.
void TFormatController::UpdateEditorZoom(int NewZoom) {
    m_editor->SetZoom(NewZoom == 0 ? 100 : NewZoom);
    // Reads the zoom back from the editor, so the box shows the value in force and not the text
    // that was typed. That matters even when the zoom did not change.
    showZoom();
    // The hooks are optional, and calling an empty std::function would throw.
    if (m_hooks.recordCurrentLine)
        m_hooks.recordCurrentLine();
}

void TFormatController::showSize(const QTextCharFormat& format) {
    // Restores the former value at the end instead of simply clearing the flag, so a call made
    // during another update does not end that update's protection.
    const QScopedValueRollback<bool> updating(m_updating, true);
    m_shownSize = sizeText(pointSizeOf(format));
    m_fontSize->setEditText(m_shownSize);
}

void TFormatController::showZoom() {
    const QScopedValueRollback<bool> updating(m_updating, true);
    // The remembered text and the box must be set together, or the next comparison would take an
    // untouched box for a change.
    m_shownZoom = QString::number(m_editor->Zoom());
    m_zoomCombo->setEditText(m_shownZoom);
}

bool TFormatController::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a box applies what was typed into it; only a change counts, so moving
    // through the bar with Tab never writes into the text.
    if (event->type() == QEvent::FocusOut) {
        // With "12" shown and "14" in the box, the size is set to 14. With "12" still in the box
        // nothing happens, and a text that is no valid size is replaced by the current one.
        if (watched == m_fontSize->lineEdit() && m_fontSize->currentText() != m_shownSize) {
            if (const auto size = EditBarRules::FontSizeFromText(m_fontSize->currentText()))
                charCommand([size](QTextCursor& c) { TextFormatting::SetFontSize(c, *size); });
            showSize(m_editor->currentCharFormat());
        } else if (watched == m_zoomCombo->lineEdit() &&
                   m_zoomCombo->currentText() != m_shownZoom) {
            UpdateEditorZoom(EditBarRules::ZoomFromText(m_zoomCombo->currentText()));
        }
    }
    // The event is only watched, so the line edit still gets it.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// The bar follows the caret

void TFormatController::EditorSelectionChange() {
    // During start-up the bar is left as it is. Without the hook the program counts as started.
    if (m_hooks.isStartingUp && m_hooks.isStartingUp())
        return;
    // Filling the boxes and check marks below can send signals, and with the flag set the handlers
    // do not take them for the user's input.
    const QScopedValueRollback<bool> updating(m_updating, true);
    const QTextCharFormat f = m_editor->currentCharFormat();
    const auto check = [this](const char* name, bool on) {
        // QAction sends toggled for setChecked, but not triggered, which belongs to the user's
        // choice.
        if (QAction* action = command(name))
            action->setChecked(on);
    };
    check("ToggleBoldActn", TextFormatting::HasCharStyle(f, CharStyle::Bold));
    check("ToggleItalicActn", TextFormatting::HasCharStyle(f, CharStyle::Italic));
    check("ToggleUnderlineActn", f.fontUnderline());
    check("actDoubleUnderline", TextFormatting::HasCharStyle(f, CharStyle::DoubleUnderline));
    check("ToggleStrikeoutActn", TextFormatting::HasCharStyle(f, CharStyle::Strikeout));
    check("SuperScriptActn", TextFormatting::HasCharStyle(f, CharStyle::Superscript));
    check("SubscriptActn", TextFormatting::HasCharStyle(f, CharStyle::Subscript));

    const QStringList families = f.fontFamilies().toStringList();
    // A format can list several families, and the first is the preferred one. If it names none,
    // the family of the resulting font is shown.
    m_shownFamily = families.isEmpty() ? f.font().family() : families.first();
    m_fontCombo->setEditText(m_shownFamily);
    // Written directly and not through showSize, as the flag is already set here.
    m_shownSize = sizeText(pointSizeOf(f));
    m_fontSize->setEditText(m_shownSize);

    const QTextCursor cursor = m_editor->textCursor();
    // One answer serves both controls: ListDisc checks the bullets command, ListDecimal checks the
    // numbering button, and ListStyleUndefined clears both.
    const QTextListFormat::Style numbering = TextFormatting::NumberingOf(cursor);
    check("ToggleBulletsActn", isBulletStyle(numbering));
    m_numberingButton->setChecked(numbering != QTextListFormat::ListStyleUndefined &&
                                  !isBulletStyle(numbering));
    // Looks at the caret's own paragraph, so a selection across differently aligned paragraphs
    // shows the alignment where the caret stands.
    switch (TextFormatting::AlignmentOf(cursor.blockFormat())) {
        case Qt::AlignHCenter:
            check("AlignCenterActn", true);
            break;
        case Qt::AlignRight:
            check("AlignRightActn", true);
            break;
        case Qt::AlignJustify:
            check("AlignJustifyActn", true);
            break;
        // Anything but the three cases above counts as left, so one of the four commands gets
        // checked on every refresh.
        default:
            check("AlignLeftActn", true);
            break;
    }
}
