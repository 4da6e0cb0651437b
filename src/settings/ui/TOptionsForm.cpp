// The options dialog: its six pages, filling them from the store, the enabling rules between
// the controls, and applying the changes on OK.
#include "TOptionsForm.h"

#include "LanguageCatalog.h"
#include "OptionsRules.h"
#include "TSettingsManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Help number of the dialog as a whole. The Help button sends it whatever page is in front, and it
// also stands in for a page index outside 0 to 5.
constexpr int kHelpContext = 300;
// One help number per page, in the order of the page list in the constructor: index 0 is the
// General page, index 5 the Pdf page. A page added or moved there needs the same change here, in
// the bound of 6 in the page-change handler and in the titles in RefreshTranslation.
constexpr int kPageHelpContexts[] = {310, 320, 330, 340, 350, 360};
// The autotext the Reset button puts back, in the specifiers that ExplanationLabel lists: a new
// line, the bare file name in square brackets and two more new lines. For an image page12.jpg that
// gives [page12] on a line of its own.
const QString defaultInsertSpec = QStringLiteral("%n[%f]%n%n");
// Indexed by the measurement unit, so the order must stay that of the unit numbers. The dialog has
// radio buttons for the first two only; the others serve a stored unit of 2 or 3, which
// MeasureGroupClick can still show as a suffix.
const char* const unitSuffixes[] = {"in", "cm", "mm", "pt"};

// Gives the widget its object name and hands the same pointer back in its own type, so that
// creating, naming and assigning a member fit in one expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A spin box clamps what it is given to its range. With 1 to 60, a stored 90 is shown as 60, and
// 60 is then what ApplyToSettings reads back. The limits are therefore also the limits of what
// this dialog can store.
QSpinBox* spin(QWidget* parent, const char* name, int low, int high, int step = 1) {
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(low, high);
    s->setSingleStep(step);
    return s;
}

// A filter list of the settings store ("description (*.x)|*.x|...") as a file dialog takes it.
QString dialogFilter(const QString& pipeFilter) {
    // The parts come in pairs, description then patterns. For example "Lists (*.a;*.b)|*.a;*.b"
    // becomes "Lists (*.a *.b)", because Qt wants spaces between patterns and ";;" between
    // entries.
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList entries;
    // Testing i + 1 leaves out a last description that has no patterns, and an empty filter, which
    // splits into one empty part, gives an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The pattern list in the description is cut off because it is written again below with
        // spaces. Cutting at the last " (" keeps earlier brackets in the description. Without any
        // " (" the index is -1, and left() then returns the whole text.
        const QString description = parts[i].left(parts[i].lastIndexOf(QStringLiteral(" (")));
        // The patterns are copied into a new QString first, since replace() changes the string it
        // is called on and parts is const.
        entries << description + QStringLiteral(" (") +
                       QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

// A row of widgets side by side, for "Every [n] minutes" and the like.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout;
    for (QWidget* w : widgets)
        layout->addWidget(w);
    // The stretch at the end takes the spare width, so the widgets stay together at the left
    // instead of spreading over the row.
    layout->addStretch();
    return layout;
}

}  // namespace

// The pages are built first, each builder creating its controls without visible text and noting
// widget and source text in m_texts and m_hints. RefreshTranslation later puts the texts in, so a
// change of language needs no rebuilding. fill() comes after all the builders because it writes to
// controls of every page.
TOptionsForm::TOptionsForm(TSettingsManager& settings, LanguageCatalog& languages,
                           const Context& context, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_languages(languages), m_context(context) {
    setObjectName(QStringLiteral("TOptionsForm"));
    setProperty("helpContext", kHelpContext);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    JvPageControl = named(new QTabWidget(this), "JvPageControl");
    buildGeneralPage();
    buildImagePage();
    buildAdvancedPage();
    buildLanguagePage();
    buildAutocorrectionPage();
    buildPdfPage();
    // This order is the tab order, and kPageHelpContexts and the titles in RefreshTranslation are
    // matched to it by index. The pages have no parent until addTab takes them into the tab
    // widget, which then owns them.
    const QList<QWidget*> pages = {GeneralTab,  ImageTab,       AdvancedTab,
                                   LanguageTab, AutocorrectTab, PdfTab};
    for (int i = 0; i < pages.size(); ++i) {
        pages[i]->setProperty("helpContext", kPageHelpContexts[i]);
        // The tab gets an empty title here; RefreshTranslation sets the translated one by index.
        JvPageControl->addTab(pages[i], QString());
    }
    // The first addTab already made page 0 current, before the handler below was connected, so the
    // help number of that page has to be set by hand.
    JvPageControl->setProperty("helpContext", kPageHelpContexts[0]);
    // Keeps the help number of the tab widget in step with the page in front. The index is -1 when
    // there is no page; the range test then falls back to the number of the dialog, and widget(-1)
    // is null and matches neither page below.
    connect(JvPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        JvPageControl->setProperty(
            "helpContext", index >= 0 && index < 6 ? kPageHelpContexts[index] : kHelpContext);
        // The language list is filled when its page is first shown, not when the dialog is built.
        // Until then m_langcode is empty, which the other language methods take to mean that no
        // language was picked.
        if (JvPageControl->widget(index) == LanguageTab)
            LanguageTabShow();
        // The folder can be longer than the label is wide, so the tooltip repeats it in full. It
        // is renewed here because fill() sets the text of the label without its tooltip.
        if (JvPageControl->widget(index) == AdvancedTab)
            TextDirLabel->setToolTip(TextDirLabel->text());
    });

    OKBtn = named(new QPushButton(this), "OKBtn");
    // Enter means OK. The other push buttons have autoDefault switched off, because a dialog would
    // otherwise let a button with the focus take over the default role and Enter would press that
    // one.
    OKBtn->setDefault(true);
    CancelBtn = named(new QPushButton(this), "CancelBtn");
    HelpBtn = named(new QPushButton(this), "HelpBtn");
    HelpBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    m_texts << std::pair{OKBtn, QT_TR_NOOP("&OK")} << std::pair{CancelBtn, QT_TR_NOOP("&Cancel")}
            << std::pair{HelpBtn, QT_TR_NOOP("&Help")};
    // Accepting only closes the dialog with the result Accepted. The settings are written by
    // ApplyToSettings, which is not connected to this button.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpContext); });
    // Cancel and Escape put a previewed language back.
    connect(this, &QDialog::rejected, this, &TOptionsForm::ResetLanguage);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPageControl);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    layout->addLayout(buttons);
    // Ties the dialog to the size its contents ask for. It cannot be resized by hand, and it grows
    // or shrinks by itself when another language makes the texts longer or shorter.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Must be taken before the language page can preview anything: ResetLanguage goes back to this
    // code, and ChangedLanguage compares the pick with it.
    m_originalLang = m_languages.CurrentLanguage();
    // Starts as the help file in use and is replaced only when a language is previewed, see
    // AvailableLanguagesListClick.
    m_newHelpFile = m_context.helpFileName;
    fill();
    InitPellForm(this);
}

TOptionsForm::~TOptionsForm() = default;

// ---------------------------------------------------------------------------------------
// Pages

void TOptionsForm::buildGeneralPage() {
    // The page has no parent yet; its groups and controls do, so they go with it when the tab
    // widget deletes it.
    GeneralTab = named(new QWidget, "GeneralTab");
    SaveGroup = new QGroupBox(GeneralTab);
    AutoSaveCheck = named(new QCheckBox(SaveGroup), "AutoSaveCheck");
    // The arrows move by 5 minutes, but any whole number from 1 to 60 can be typed.
    MinutesEdit = spin(SaveGroup, "MinutesEdit", 1, 60, 5);
    auto* every = new QLabel(SaveGroup);
    auto* minutes = new QLabel(SaveGroup);
    every->setBuddy(MinutesEdit);
    MakeBackups = named(new QCheckBox(SaveGroup), "MakeBackups");
    auto* saveLayout = new QVBoxLayout(SaveGroup);
    saveLayout->addWidget(AutoSaveCheck);
    saveLayout->addLayout(row({every, MinutesEdit, minutes}));
    saveLayout->addWidget(MakeBackups);

    AutoLoadFiles = named(new QCheckBox(GeneralTab), "AutoLoadFiles");

    HintsGroup = new QGroupBox(GeneralTab);
    ShowHintsCheck = named(new QCheckBox(HintsGroup), "ShowHintsCheck");
    // This field counts in seconds while the store counts in milliseconds; fill() divides by 1000
    // and ApplyToSettings multiplies by 1000.
    HintHideEdit = spin(HintsGroup, "HintHideEdit", 1, 15);
    auto* hideAfter = new QLabel(HintsGroup);
    auto* seconds = new QLabel(HintsGroup);
    hideAfter->setBuddy(HintHideEdit);
    auto* hintsLayout = new QVBoxLayout(HintsGroup);
    hintsLayout->addWidget(ShowHintsCheck);
    hintsLayout->addLayout(row({hideAfter, HintHideEdit, seconds}));

    MeasureGroup = named(new QGroupBox(GeneralTab), "MeasureGroup");
    InchesRadio = named(new QRadioButton(MeasureGroup), "InchesRadio");
    CentimetersRadio = named(new QRadioButton(MeasureGroup), "CentimetersRadio");
    m_measureButtons = new QButtonGroup(this);
    // The ids are the unit numbers of the store. They are cast to TMeasurementUnit in
    // ApplyToSettings and index unitSuffixes in MeasureGroupClick, so inches must stay 0 and
    // centimeters 1.
    m_measureButtons->addButton(InchesRadio, 0);
    m_measureButtons->addButton(CentimetersRadio, 1);
    auto* measureLayout = new QVBoxLayout(MeasureGroup);
    measureLayout->addWidget(InchesRadio);
    measureLayout->addWidget(CentimetersRadio);
    // idClicked comes from a click and not from setChecked, so fill() has to call
    // MeasureGroupClick itself after checking the stored unit.
    connect(m_measureButtons, &QButtonGroup::idClicked, this, &TOptionsForm::MeasureGroupClick);

    RememberTextZoomCheck = named(new QCheckBox(GeneralTab), "RememberTextZoomCheck");
    EditorGroup = new QGroupBox(GeneralTab);
    IndentEdit = named(new QDoubleSpinBox(EditorGroup), "IndentEdit");
    // The box rounds its value to two decimals, also after a change of unit: 0.50 in becomes 1.27
    // cm, and going back gives 0.50 again.
    IndentEdit->setDecimals(2);
    IndentEdit->setRange(0, 100);
    IndentEdit->setSingleStep(0.1);
    auto* indentLabel = new QLabel(EditorGroup);
    indentLabel->setBuddy(IndentEdit);
    auto* editorLayout = new QVBoxLayout(EditorGroup);
    editorLayout->addWidget(RememberTextZoomCheck);
    editorLayout->addLayout(row({indentLabel, IndentEdit}));

    rgrpDefaultFilename = named(new QGroupBox(GeneralTab), "rgrpDefaultFilename");
    FirstLineRadio = named(new QRadioButton(rgrpDefaultFilename), "FirstLineRadio");
    SameAsImageRadio = named(new QRadioButton(rgrpDefaultFilename), "SameAsImageRadio");
    m_filenameButtons = new QButtonGroup(this);
    // These ids are the numbers the store keeps for the default name: 0 for the first line of the
    // text, 1 for the name of the image.
    m_filenameButtons->addButton(FirstLineRadio, 0);
    m_filenameButtons->addButton(SameAsImageRadio, 1);
    auto* nameLayout = new QVBoxLayout(rgrpDefaultFilename);
    nameLayout->addWidget(FirstLineRadio);
    nameLayout->addWidget(SameAsImageRadio);

    ProgressGroup = new QGroupBox(GeneralTab);
    cbShowProgress = named(new QCheckBox(ProgressGroup), "cbShowProgress");
    (new QVBoxLayout(ProgressGroup))->addWidget(cbShowProgress);
    cbAutoUpdateCheck = named(new QCheckBox(GeneralTab), "cbAutoUpdateCheck");
    cbCheckBetaToo = named(new QCheckBox(GeneralTab), "cbCheckBetaToo");

    auto* grid = new QGridLayout(GeneralTab);
    grid->addWidget(SaveGroup, 0, 0);
    grid->addWidget(HintsGroup, 0, 1);
    grid->addWidget(AutoLoadFiles, 1, 0, 1, 2);
    grid->addWidget(MeasureGroup, 2, 0);
    grid->addWidget(rgrpDefaultFilename, 2, 1);
    grid->addWidget(EditorGroup, 3, 0);
    grid->addWidget(ProgressGroup, 3, 1);
    grid->addWidget(cbAutoUpdateCheck, 4, 0, 1, 2);
    grid->addWidget(cbCheckBetaToo, 5, 0, 1, 2);
    // Row 6 lies below the last used row and takes the spare height, so the groups keep their
    // natural height at the top.
    grid->setRowStretch(6, 1);
    // Only these two boxes of the page switch another control on or off. toggled is also sent when
    // fill() changes a box, so updateEnabled can run several times while the page is still being
    // filled; the call at the end of fill() gives the final state.
    for (QCheckBox* c : {AutoSaveCheck, ShowHintsCheck})
        connect(c, &QCheckBox::toggled, this, &TOptionsForm::updateEnabled);

    // QT_TR_NOOP only marks a text for the translation files and leaves the English literal as it
    // is. The literal is the key that tr() looks up in RefreshTranslation, so rewording one here
    // also cuts it off from its existing translations.
    m_texts << std::pair{SaveGroup, QT_TR_NOOP("Save textfile")}
            << std::pair{AutoSaveCheck, QT_TR_NOOP("&Automatic save")}
            << std::pair{every, QT_TR_NOOP("Every")} << std::pair{minutes, QT_TR_NOOP("minutes")}
            << std::pair{MakeBackups, QT_TR_NOOP("Make &backup copy")}
            << std::pair{AutoLoadFiles, QT_TR_NOOP("Automatically &load files at startup")}
            << std::pair{HintsGroup, QT_TR_NOOP("Hints")}
            << std::pair{ShowHintsCheck, QT_TR_NOOP("&Show hints")}
            << std::pair{hideAfter, QT_TR_NOOP("Hide after")}
            << std::pair{seconds, QT_TR_NOOP("seconds")}
            << std::pair{MeasureGroup, QT_TR_NOOP("&Measurements")}
            << std::pair{InchesRadio, QT_TR_NOOP("inches")}
            << std::pair{CentimetersRadio, QT_TR_NOOP("centimeters")}
            << std::pair{EditorGroup, QT_TR_NOOP("Editor settings")}
            << std::pair{RememberTextZoomCheck, QT_TR_NOOP("&Remember text zoom settings")}
            << std::pair{indentLabel, QT_TR_NOOP("Indent amount:")}
            << std::pair{rgrpDefaultFilename, QT_TR_NOOP("Default &Filename")}
            << std::pair{FirstLineRadio, QT_TR_NOOP("First line of text")}
            << std::pair{SameAsImageRadio, QT_TR_NOOP("Same as image")}
            << std::pair{ProgressGroup, QT_TR_NOOP("Image File progress")}
            << std::pair{cbShowProgress, QT_TR_NOOP("Show &progress (percentage images done)")}
            << std::pair{cbAutoUpdateCheck,
                         QT_TR_NOOP("Automatically check for updates once every 30 days")}
            << std::pair{cbCheckBetaToo, QT_TR_NOOP("Also check for updates of beta versions")};
    // The tooltips, kept the same way as the texts. A control may be missing from this list, and
    // its tooltip is then left alone by RefreshTranslation.
    m_hints
        << std::pair{AutoSaveCheck, QT_TR_NOOP("Save the text automatically at a fixed interval")}
        << std::pair{MinutesEdit, QT_TR_NOOP("Minutes between two automatic saves")}
        << std::pair{MakeBackups,
                     QT_TR_NOOP("Keep the previous version of a textfile as a backup when saving")}
        << std::pair{AutoLoadFiles,
                     QT_TR_NOOP("Open the last textfile and image again when the program starts")}
        << std::pair{ShowHintsCheck,
                     QT_TR_NOOP("Show these hints when the mouse rests on a control")}
        << std::pair{HintHideEdit, QT_TR_NOOP("Seconds a hint stays visible")}
        << std::pair{RememberTextZoomCheck,
                     QT_TR_NOOP("Start the editor with the text zoom used last time")}
        << std::pair{IndentEdit,
                     QT_TR_NOOP(
                         "How far the increase and decrease indent commands move a paragraph")}
        << std::pair{rgrpDefaultFilename,
                     QT_TR_NOOP(
                         "The name proposed when a new textfile is saved for the first time")}
        << std::pair{cbShowProgress,
                     QT_TR_NOOP(
                         "Show in the image list how far you are in the images of the folder")}
        << std::pair{cbAutoUpdateCheck,
                     QT_TR_NOOP(
                         "Whether or not you want Quillan to check every 30 days if there is "
                         "an update available. Note this needs an internet connection.")}
        << std::pair{cbCheckBetaToo,
                     QT_TR_NOOP("Also tell about new beta versions, not only stable ones")};
}

void TOptionsForm::buildImagePage() {
    ImageTab = named(new QWidget, "ImageTab");
    // The limits 1 and 50 are also named in the hint text further down, so a change of range means
    // changing the hint and its translations too.
    PictStepEdit = spin(ImageTab, "PictStepEdit", 1, 50);
    DefaultPictTop = spin(ImageTab, "DefaultPictTop", 0, 1600, 10);
    auto* stepLabel = new QLabel(ImageTab);
    auto* topLabel = new QLabel(ImageTab);
    // With a buddy set, the shortcut marked by & in the label moves the focus to the field:
    // "&Stepsize" makes Alt+S go to PictStepEdit. The fields have no text of their own that could
    // carry a shortcut.
    stepLabel->setBuddy(PictStepEdit);
    topLabel->setBuddy(DefaultPictTop);

    MoveGroup = new QGroupBox(ImageTab);
    MoveOnEnterCheck = named(new QCheckBox(MoveGroup), "MoveOnEnterCheck");
    MoveOnWrapCheck = named(new QCheckBox(MoveGroup), "MoveOnWrapCheck");
    FollowTextLinesCheck = named(new QCheckBox(MoveGroup), "FollowTextLinesCheck");
    // The distance serves both scroll options above, and according to its hint "Follow the text
    // lines" falls back on it where the page has no line. That is why FollowTextLinesCheck does
    // not disable this field.
    NumPixels2Move = spin(MoveGroup, "NumPixels2Move", 0, 500, 5);
    auto* pixelsLabel = new QLabel(MoveGroup);
    pixelsLabel->setBuddy(NumPixels2Move);
    auto* moveLayout = new QVBoxLayout(MoveGroup);
    moveLayout->addWidget(MoveOnEnterCheck);
    moveLayout->addWidget(MoveOnWrapCheck);
    moveLayout->addLayout(row({pixelsLabel, NumPixels2Move}));
    moveLayout->addWidget(FollowTextLinesCheck);

    RememberZoomCheck = named(new QCheckBox(ImageTab), "RememberZoomCheck");
    HorScrollCheck = named(new QCheckBox(ImageTab), "HorScrollCheck");
    AlternateRotateCheck = named(new QCheckBox(ImageTab), "AlternateRotateCheck");
    GoBackToEditorCheck = named(new QCheckBox(ImageTab), "GoBackToEditorCheck");
    TwoPageCheck = named(new QCheckBox(ImageTab), "TwoPageCheck");
    cbxAutoRotateJpeg = named(new QCheckBox(ImageTab), "cbxAutoRotateJpeg");

    auto* form = new QFormLayout;
    form->addRow(stepLabel, PictStepEdit);
    form->addRow(topLabel, DefaultPictTop);
    auto* layout = new QVBoxLayout(ImageTab);
    layout->addLayout(form);
    layout->addWidget(MoveGroup);
    for (QWidget* w :
         {static_cast<QWidget*>(RememberZoomCheck), static_cast<QWidget*>(HorScrollCheck),
          static_cast<QWidget*>(AlternateRotateCheck), static_cast<QWidget*>(GoBackToEditorCheck),
          static_cast<QWidget*>(TwoPageCheck), static_cast<QWidget*>(cbxAutoRotateJpeg)})
        layout->addWidget(w);
    layout->addStretch();
    // Either of the two boxes is enough to make the number of pixels editable, so both lead to
    // updateEnabled.
    for (QCheckBox* c : {MoveOnEnterCheck, MoveOnWrapCheck})
        connect(c, &QCheckBox::toggled, this, &TOptionsForm::updateEnabled);

    m_texts << std::pair{stepLabel, QT_TR_NOOP("&Stepsize for zoom in/out:")}
            << std::pair{topLabel, QT_TR_NOOP("&Vertical starting position of image:")}
            << std::pair{MoveGroup, QT_TR_NOOP("Move image")}
            << std::pair{MoveOnEnterCheck, QT_TR_NOOP("Scroll image on every \"Enter\"")}
            << std::pair{MoveOnWrapCheck, QT_TR_NOOP("Scroll image on wordwrap")}
            << std::pair{pixelsLabel, QT_TR_NOOP("Pixels to move:")}
            << std::pair{FollowTextLinesCheck, QT_TR_NOOP("Follow the text lines of the page")}
            << std::pair{RememberZoomCheck, QT_TR_NOOP("&Remember image adjustments")}
            << std::pair{HorScrollCheck, QT_TR_NOOP("Scroll image entirely to the left")}
            << std::pair{AlternateRotateCheck,
                         QT_TR_NOOP("Alternate between left and right rotation")}
            << std::pair{GoBackToEditorCheck,
                         QT_TR_NOOP("Go automatically back to the editor after releasing mouse "
                                    "button")}
            << std::pair{TwoPageCheck, QT_TR_NOOP("Two pages visible on image")}
            << std::pair{cbxAutoRotateJpeg,
                         QT_TR_NOOP("Auto rotate images when exif info is available")};
    // One literal registered for both label and field, so the hint appears over either of them and
    // is translated only once.
    const char* stepHint =
        QT_TR_NOOP("Change here the zoom factor (between 1 and 50, default 10%)");
    const char* topHint =
        QT_TR_NOOP("How many pixels to scroll from the top of the image when showing a new image.");
    m_hints
        << std::pair{stepLabel, stepHint} << std::pair{PictStepEdit, stepHint}
        << std::pair{topLabel, topHint} << std::pair{DefaultPictTop, topHint}
        << std::pair{MoveOnEnterCheck,
                     QT_TR_NOOP("Scroll the image up by the pixels below at every new paragraph")}
        << std::pair{MoveOnWrapCheck,
                     QT_TR_NOOP("Scroll the image up by the pixels below when a line wraps")}
        << std::pair{NumPixels2Move, QT_TR_NOOP("How many pixels the image scrolls at a new line")}
        << std::pair{FollowTextLinesCheck,
                     QT_TR_NOOP("Move the image to the next text line of the page instead of by "
                                "the pixels above (where the page has no line, the pixels above "
                                "apply)")}
        << std::pair{RememberZoomCheck,
                     QT_TR_NOOP("If set all image adjustments like zoom, brightness, inverted, "
                                "greyscale and rotation will be preserved when changing images")}
        << std::pair{HorScrollCheck,
                     QT_TR_NOOP("Allow scrolling the image so far that its right edge reaches the "
                                "middle of the window")}
        << std::pair{AlternateRotateCheck,
                     QT_TR_NOOP("If checked rotation alternates between left (270 degrees) and "
                                "right (90 degrees) when loading an image")}
        << std::pair{GoBackToEditorCheck,
                     QT_TR_NOOP("Give the editor the focus again after you moved the image")}
        << std::pair{TwoPageCheck,
                     QT_TR_NOOP("If checked this assumes that the image contains two pages. Going "
                                "to the next/previous page will center it on the left/right part "
                                "of the image.")}
        << std::pair{cbxAutoRotateJpeg,
                     QT_TR_NOOP("If checked Quillan will automatically rotate images based on the "
                                "orientation in the exif data (note: exif data is not always "
                                "present or correct)")};
}

void TOptionsForm::buildAdvancedPage() {
    AdvancedTab = named(new QWidget, "AdvancedTab");
    SameNameGroup = new QGroupBox(AdvancedTab);
    EachPhotoApartCheck = named(new QCheckBox(SameNameGroup), "EachPhotoApartCheck");
    SeparateTextDirCheck = named(new QCheckBox(SameNameGroup), "SeparateTextDirCheck");
    TextDirLabel = named(new QLabel(SameNameGroup), "TextDirLabel");
    TextDirLabel->setFrameShape(QFrame::StyledPanel);
    // A label does not paint its own background by default. Without this, the switch between the
    // Base and Button colours in EnableTextDir would not be seen.
    TextDirLabel->setAutoFillBackground(true);
    TextDirLabel->setMinimumWidth(300);
    BrowseFolderBtn = named(new QPushButton(SameNameGroup), "BrowseFolderBtn");
    BrowseFolderBtn->setAutoDefault(false);
    SaveWithoutAskingCheck = named(new QCheckBox(SameNameGroup), "SaveWithoutAskingCheck");
    auto* sameLayout = new QGridLayout(SameNameGroup);
    sameLayout->addWidget(EachPhotoApartCheck, 0, 0, 1, 2);
    sameLayout->addWidget(SeparateTextDirCheck, 1, 0, 1, 2);
    sameLayout->addWidget(TextDirLabel, 2, 0);
    sameLayout->addWidget(BrowseFolderBtn, 2, 1);
    sameLayout->addWidget(SaveWithoutAskingCheck, 3, 0, 1, 2);
    sameLayout->setColumnStretch(0, 1);

    AutoTextGroup = new QGroupBox(AdvancedTab);
    AutoInsertFilenameCheck = named(new QCheckBox(AutoTextGroup), "AutoInsertFilenameCheck");
    EditInsertFormat = named(new QLineEdit(AutoTextGroup), "EditInsertFormat");
    btnResetDefaultSpec = named(new QPushButton(AutoTextGroup), "btnResetDefaultSpec");
    btnResetDefaultSpec->setAutoDefault(false);
    NumberingTypeCombo = named(new QComboBox(AutoTextGroup), "NumberingTypeCombo");
    // Two empty entries hold the places that RefreshTranslation fills by index. The index is also
    // the counter type in the store: 0 counts numbers or pages, 1 counts folios.
    NumberingTypeCombo->addItems({QString(), QString()});
    NumberingValueEdit = named(new QLineEdit(AutoTextGroup), "NumberingValueEdit");
    ExplanationLabel = named(new QLabel(AutoTextGroup), "ExplanationLabel");
    ExplanationLabel->setWordWrap(true);
    ExplanationLabel->setFrameShape(QFrame::Box);
    ExplanationLabel->setAutoFillBackground(true);
    // The colours of a tooltip set the explanation apart from the input fields and follow the
    // palette of the desktop.
    ExplanationLabel->setBackgroundRole(QPalette::ToolTipBase);
    ExplanationLabel->setForegroundRole(QPalette::ToolTipText);
    auto* specLabel = new QLabel(AutoTextGroup);
    auto* typeLabel = new QLabel(AutoTextGroup);
    auto* valueLabel = new QLabel(AutoTextGroup);
    specLabel->setBuddy(EditInsertFormat);
    typeLabel->setBuddy(NumberingTypeCombo);
    valueLabel->setBuddy(NumberingValueEdit);
    auto* textLayout = new QGridLayout(AutoTextGroup);
    textLayout->addWidget(AutoInsertFilenameCheck, 0, 0, 1, 3);
    textLayout->addWidget(specLabel, 1, 0);
    textLayout->addWidget(EditInsertFormat, 1, 1);
    textLayout->addWidget(btnResetDefaultSpec, 1, 2);
    textLayout->addWidget(typeLabel, 2, 0);
    textLayout->addWidget(NumberingTypeCombo, 2, 1);
    textLayout->addWidget(valueLabel, 3, 0);
    textLayout->addWidget(NumberingValueEdit, 3, 1);
    textLayout->addWidget(ExplanationLabel, 4, 0, 1, 3);

    auto* layout = new QVBoxLayout(AdvancedTab);
    layout->addWidget(SameNameGroup);
    layout->addWidget(AutoTextGroup);
    layout->addStretch();

    // Both boxes decide together whether the folder can be chosen: the second counts only while
    // the first is checked. updateEnabled looks at the pair, so the order of clicking does not
    // matter.
    connect(EachPhotoApartCheck, &QCheckBox::toggled, this, &TOptionsForm::updateEnabled);
    connect(SeparateTextDirCheck, &QCheckBox::toggled, this, &TOptionsForm::updateEnabled);
    connect(BrowseFolderBtn, &QPushButton::clicked, this, &TOptionsForm::BrowseFolderBtnClick);
    // Changes the field only. The store keeps the old specification until ApplyToSettings, so
    // Cancel still undoes a reset.
    connect(btnResetDefaultSpec, &QPushButton::clicked, this,
            [this] { EditInsertFormat->setText(defaultInsertSpec); });

    m_texts << std::pair{SameNameGroup, QT_TR_NOOP("Images and textfiles the same name")}
            << std::pair{EachPhotoApartCheck,
                         QT_TR_NOOP("Use the same name for &each image and its corresponding "
                                    "textfile")}
            << std::pair{SeparateTextDirCheck, QT_TR_NOOP("Use a &different directory")}
            << std::pair{BrowseFolderBtn, QT_TR_NOOP("&Browse...")}
            << std::pair{SaveWithoutAskingCheck, QT_TR_NOOP("&Save without asking")}
            << std::pair{AutoTextGroup, QT_TR_NOOP("Automatic text insertion")}
            << std::pair{AutoInsertFilenameCheck,
                         QT_TR_NOOP("Automatically insert autotext after showing next image")}
            << std::pair{specLabel, QT_TR_NOOP("Autotext specification:")}
            << std::pair{btnResetDefaultSpec, QT_TR_NOOP("Reset")}
            << std::pair{typeLabel, QT_TR_NOOP("Counter type:")}
            << std::pair{valueLabel, QT_TR_NOOP("Counter next value:")};
    m_hints
        << std::pair{EachPhotoApartCheck,
                     QT_TR_NOOP("Whether or not to save the text for each image in their own "
                                "file. When you select another image a new textfile is "
                                "automatically opened or created.")}
        << std::pair{SeparateTextDirCheck,
                     QT_TR_NOOP("Keep the textfiles in a folder of their own instead of beside "
                                "the images")}
        << std::pair{BrowseFolderBtn, QT_TR_NOOP("Choose the folder for the textfiles")}
        << std::pair{SaveWithoutAskingCheck,
                     QT_TR_NOOP("Save a changed text without asking when another image is shown")}
        << std::pair{AutoInsertFilenameCheck,
                     QT_TR_NOOP("After opening the next image (F6) the program will automatically "
                                "insert the autotext according to your specification if this "
                                "option is set (can be temporarily disabled by setting scoll lock "
                                "on)")}
        << std::pair{EditInsertFormat,
                     QT_TR_NOOP("The text inserted at each new image; see the specifiers below")}
        << std::pair{btnResetDefaultSpec, QT_TR_NOOP("Put the standard autotext back")}
        << std::pair{NumberingTypeCombo,
                     QT_TR_NOOP("Count pages, or leaves with a recto and a verso side (folio)")}
        << std::pair{NumberingValueEdit,
                     QT_TR_NOOP("The number the next autotext gets; for folios e.g. 3 or 3v")};
}

void TOptionsForm::buildLanguagePage() {
    LanguageTab = named(new QWidget, "LanguageTab");
    AvailableLanguagesList = named(new QListWidget(LanguageTab), "AvailableLanguagesList");
    // The rows follow the alphabet and not the order of the catalog. A row number therefore says
    // nothing about the language; the code is kept in the item data under Qt::UserRole.
    AvailableLanguagesList->setSortingEnabled(true);
    auto* selectLabel = new QLabel(LanguageTab);
    selectLabel->setBuddy(AvailableLanguagesList);
    auto* info = new QGroupBox(LanguageTab);
    // These three labels are missing from m_texts because they show data about the picked
    // language, which showTranslationInfo fills in.
    LabProgVersion = named(new QLabel(info), "LabProgVersion");
    LabTranslator = named(new QLabel(info), "LabTranslator");
    LabDate = named(new QLabel(info), "LabDate");
    auto* versionLabel = new QLabel(info);
    auto* translatorLabel = new QLabel(info);
    auto* dateLabel = new QLabel(info);
    m_translationNote = named(new QLabel(info), "TranslationNote");
    m_translationNote->setWordWrap(true);
    auto* infoLayout = new QFormLayout(info);
    infoLayout->addRow(versionLabel, LabProgVersion);
    infoLayout->addRow(translatorLabel, LabTranslator);
    infoLayout->addRow(dateLabel, LabDate);
    infoLayout->addRow(m_translationNote);
    auto* layout = new QGridLayout(LanguageTab);
    layout->addWidget(selectLabel, 0, 0);
    layout->addWidget(AvailableLanguagesList, 1, 0);
    layout->addWidget(info, 1, 1);
    layout->setColumnStretch(1, 1);
    // The selection signal also comes when the arrow keys move through the list, so a language is
    // previewed with the keyboard as well as with the mouse.
    connect(AvailableLanguagesList, &QListWidget::itemSelectionChanged, this,
            &TOptionsForm::AvailableLanguagesListClick);
    m_texts << std::pair{selectLabel, QT_TR_NOOP("Select language:")}
            << std::pair{info, QT_TR_NOOP("Translation Info")}
            << std::pair{versionLabel, QT_TR_NOOP("Program version:")}
            << std::pair{translatorLabel, QT_TR_NOOP("Translator:")}
            << std::pair{dateLabel, QT_TR_NOOP("Date:")}
            << std::pair{m_translationNote,
                         QT_TR_NOOP("Found a mistake in a translation, or would you like to "
                                    "translate Quillan into your own language? Please tell us "
                                    "through the project's website.")};
}

void TOptionsForm::buildAutocorrectionPage() {
    AutocorrectTab = named(new QWidget, "AutocorrectTab");
    WarnOnCorrectionCheck = named(new QCheckBox(AutocorrectTab), "WarnOnCorrectionCheck");
    lblSoundFile = named(new QLabel(AutocorrectTab), "lblSoundFile");
    SoundEdit = named(new QLineEdit(AutocorrectTab), "SoundEdit");
    SoundBrowseBtn = named(new QPushButton(AutocorrectTab), "SoundBrowseBtn");
    SoundBrowseBtn->setAutoDefault(false);
    lblSoundFile->setBuddy(SoundEdit);
    TWoCapitalsCheck = named(new QCheckBox(AutocorrectTab), "TWoCapitalsCheck");
    IJExceptionCheck = named(new QCheckBox(AutocorrectTab), "IJExceptionCheck");
    sEcondCapCheck = named(new QCheckBox(AutocorrectTab), "sEcondCapCheck");
    cbIgnore2ndSpace = named(new QCheckBox(AutocorrectTab), "cbIgnore2ndSpace");
    AutoReplaceCheck = named(new QCheckBox(AutocorrectTab), "AutoReplaceCheck");
    lblReplaceFile = named(new QLabel(AutocorrectTab), "lblReplaceFile");
    // The name can be typed as well as browsed for. ApplyToSettings has it completed by
    // OptionsRules::AutoReplaceFileName and shows the resulting name here.
    ReplaceFileEdit = named(new QLineEdit(AutocorrectTab), "ReplaceFileEdit");
    ReplaceBrowseBtn = named(new QPushButton(AutocorrectTab), "ReplaceBrowseBtn");
    ReplaceBrowseBtn->setAutoDefault(false);
    lblReplaceFile->setBuddy(ReplaceFileEdit);

    DeleteUnusedGroup = new QGroupBox(AutocorrectTab);
    cbDeleteUnusedItems = named(new QCheckBox(DeleteUnusedGroup), "cbDeleteUnusedItems");
    // Counted in weeks, like the field below. Each belongs to its own check box, and
    // ApplyToSettings stores the number only while that box is checked.
    seDeleteUnused = spin(DeleteUnusedGroup, "seDeleteUnused", 1, 100);
    cbDeleteNeverUsedItems = named(new QCheckBox(DeleteUnusedGroup), "cbDeleteNeverUsedItems");
    seDeleteNeverUsed = spin(DeleteUnusedGroup, "seDeleteNeverUsed", 1, 100);
    auto* weeks1 = new QLabel(DeleteUnusedGroup);
    auto* weeks2 = new QLabel(DeleteUnusedGroup);
    auto* deleteLayout = new QGridLayout(DeleteUnusedGroup);
    deleteLayout->addWidget(cbDeleteUnusedItems, 0, 0);
    deleteLayout->addWidget(seDeleteUnused, 0, 1);
    deleteLayout->addWidget(weeks1, 0, 2);
    deleteLayout->addWidget(cbDeleteNeverUsedItems, 1, 0);
    deleteLayout->addWidget(seDeleteNeverUsed, 1, 1);
    deleteLayout->addWidget(weeks2, 1, 2);
    deleteLayout->setColumnStretch(3, 1);
    cbResetUsageCount = named(new QCheckBox(AutocorrectTab), "cbResetUsageCount");

    auto* layout = new QGridLayout(AutocorrectTab);
    // The current grid row. It is raised by the last widget of each row, so a row of three widgets
    // uses r twice and r++ once; inserting a row needs no renumbering.
    int r = 0;
    layout->addWidget(WarnOnCorrectionCheck, r++, 0, 1, 3);
    layout->addWidget(lblSoundFile, r, 0);
    layout->addWidget(SoundEdit, r, 1);
    layout->addWidget(SoundBrowseBtn, r++, 2);
    for (QCheckBox* c :
         {TWoCapitalsCheck, IJExceptionCheck, sEcondCapCheck, cbIgnore2ndSpace, AutoReplaceCheck})
        layout->addWidget(c, r++, 0, 1, 3);
    layout->addWidget(lblReplaceFile, r, 0);
    layout->addWidget(ReplaceFileEdit, r, 1);
    layout->addWidget(ReplaceBrowseBtn, r++, 2);
    layout->addWidget(DeleteUnusedGroup, r++, 0, 1, 3);
    layout->addWidget(cbResetUsageCount, r++, 0, 1, 3);
    // After the last widget in row 9, r is 10: an empty row that takes the spare height.
    layout->setRowStretch(r, 1);
    layout->setColumnStretch(1, 1);
    IJExceptionCheck->setContentsMargins(20, 0, 0, 0);

    // Only boxes that control another widget are listed. The second capital, the second space and
    // the usage count stand alone and need no update.
    for (QCheckBox* c : {WarnOnCorrectionCheck, TWoCapitalsCheck, AutoReplaceCheck,
                         cbDeleteUnusedItems, cbDeleteNeverUsedItems})
        connect(c, &QCheckBox::toggled, this, &TOptionsForm::updateEnabled);
    connect(SoundBrowseBtn, &QPushButton::clicked, this, &TOptionsForm::SoundBrowseBtnClick);
    connect(ReplaceBrowseBtn, &QPushButton::clicked, this, &TOptionsForm::ReplaceBrowseBtnClick);

    m_texts << std::pair{WarnOnCorrectionCheck, QT_TR_NOOP("Use warning sound when correcting")}
            << std::pair{lblSoundFile, QT_TR_NOOP("Sound file:")}
            << std::pair{SoundBrowseBtn, QT_TR_NOOP("&Browse...")}
            << std::pair{TWoCapitalsCheck, QT_TR_NOOP("Correct TWo capitals")}
            << std::pair{IJExceptionCheck, QT_TR_NOOP("Do not correct IJ")}
            << std::pair{sEcondCapCheck, QT_TR_NOOP("Correct sEcond capital")}
            << std::pair{cbIgnore2ndSpace, QT_TR_NOOP("Ignore second space")}
            << std::pair{AutoReplaceCheck, QT_TR_NOOP("Enable autoreplacement")}
            << std::pair{lblReplaceFile, QT_TR_NOOP("Replacementfile:")}
            << std::pair{ReplaceBrowseBtn, QT_TR_NOOP("&Browse...")}
            << std::pair{DeleteUnusedGroup,
                         QT_TR_NOOP("Automatically delete unused autoreplacement items")}
            << std::pair{cbDeleteUnusedItems, QT_TR_NOOP("Delete items not used in")}
            << std::pair{cbDeleteNeverUsedItems, QT_TR_NOOP("Delete never used items older than")}
            << std::pair{weeks1, QT_TR_NOOP("weeks")} << std::pair{weeks2, QT_TR_NOOP("weeks")}
            << std::pair{cbResetUsageCount,
                         QT_TR_NOOP("Reset usage count when changing an autoreplacement item")};
    const char* soundHint =
        QT_TR_NOOP("Name of sound (wave) file, leave it empty to hear the default sound");
    const char* replaceHint = QT_TR_NOOP("The file that holds your list of autoreplacements");
    m_hints
        << std::pair{WarnOnCorrectionCheck,
                     QT_TR_NOOP("Play a sound whenever a word is corrected or replaced")}
        << std::pair{lblSoundFile, soundHint} << std::pair{SoundEdit, soundHint}
        << std::pair{SoundBrowseBtn, QT_TR_NOOP("Choose the sound (wave) file")}
        << std::pair{TWoCapitalsCheck,
                     QT_TR_NOOP("Correct a word that starts with two capitals, like THe")}
        << std::pair{IJExceptionCheck, QT_TR_NOOP("Leave words that start with IJ, like IJsland")}
        << std::pair{sEcondCapCheck,
                     QT_TR_NOOP("Correct a lower-case first letter before a capital, like tHE")}
        << std::pair{cbIgnore2ndSpace, QT_TR_NOOP("Type no second space after a space")}
        << std::pair{AutoReplaceCheck,
                     QT_TR_NOOP("Replace the words of your list as you type them")}
        << std::pair{lblReplaceFile, replaceHint} << std::pair{ReplaceFileEdit, replaceHint}
        << std::pair{ReplaceBrowseBtn,
                     QT_TR_NOOP("Browse to select the autoreplacements file you want to use or "
                                "enter the name of a new file.")}
        << std::pair{cbDeleteUnusedItems,
                     QT_TR_NOOP("Option to automatically delete the items of the autoreplacement "
                                "list that have not been used for the specified number of weeks")}
        << std::pair{seDeleteUnused, QT_TR_NOOP("Number of weeks")}
        << std::pair{cbDeleteNeverUsedItems,
                     QT_TR_NOOP("Option to automatically delete all items in the autoreplacement "
                                "list that have never been used and are older than the specified "
                                "number of weeks")}
        << std::pair{seDeleteNeverUsed, QT_TR_NOOP("Number of weeks")}
        << std::pair{cbResetUsageCount,
                     QT_TR_NOOP("This option specifies wheter the usage count should be reset to 0 "
                                "when an autoreplacement item gets changed")};
}

void TOptionsForm::buildPdfPage() {
    PdfTab = named(new QWidget, "PdfTab");
    cbResolution = named(new QComboBox(PdfTab), "cbResolution");
    // The list offers common values, but any number can be typed. This has to come before the
    // calls below, because the combo box has no line edit until it is editable.
    cbResolution->setEditable(true);
    cbResolution->addItems({"75", "90", "120", "150", "180", "210", "250", "300"});
    // Digits only; anything else typed beeps and is dropped (and cannot be pasted in).
    cbResolution->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), cbResolution));
    // The validator refuses a wrong character silently; the filter adds the beep. It sits on the
    // line edit because that is the widget that receives the typed keys, not the combo box around
    // it.
    cbResolution->lineEdit()->installEventFilter(this);
    auto* resolutionLabel = new QLabel(PdfTab);
    // A unit sign that is the same in each language, so it is set here and left out of m_texts.
    auto* dpi = new QLabel(QStringLiteral("dpi"), PdfTab);
    resolutionLabel->setBuddy(cbResolution);
    TrackBar = named(new QSlider(Qt::Horizontal, PdfTab), "TrackBar");
    TrackBar->setRange(0, 100);
    TrackBar->setPageStep(5);
    TrackBar->setTickInterval(10);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    lblPercentage = named(new QLabel(PdfTab), "lblPercentage");
    // Reserves room for the widest text, "100%", and a few pixels more, so the slider does not
    // change length while it is dragged from 9% to 10% or 100%.
    lblPercentage->setMinimumWidth(lblPercentage->fontMetrics().horizontalAdvance("100%") + 4);
    auto* qualityLabel = new QLabel(PdfTab);
    qualityLabel->setBuddy(TrackBar);
    // Sent only when the value really changes. A stored quality equal to the starting value of the
    // slider gives no signal, which is why fill() writes the percentage itself too.
    connect(TrackBar, &QSlider::valueChanged, this,
            [this](int v) { lblPercentage->setText(QString::number(v) + QLatin1Char('%')); });
    ckbDelAfterLastImage = named(new QCheckBox(PdfTab), "ckbDelAfterLastImage");
    ckbDelAfterChangeDir = named(new QCheckBox(PdfTab), "ckbDelAfterChangeDir");

    auto* layout = new QGridLayout(PdfTab);
    layout->addWidget(resolutionLabel, 0, 0);
    layout->addLayout(row({cbResolution, dpi}), 0, 1);
    layout->addWidget(qualityLabel, 1, 0);
    auto* quality = new QHBoxLayout;
    quality->addWidget(TrackBar, 1);
    quality->addWidget(lblPercentage);
    layout->addLayout(quality, 1, 1);
    layout->addWidget(ckbDelAfterLastImage, 2, 0, 1, 2);
    layout->addWidget(ckbDelAfterChangeDir, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(1, 1);

    m_texts << std::pair{resolutionLabel, QT_TR_NOOP("&Pdf images resolution:")}
            << std::pair{qualityLabel, QT_TR_NOOP("&Jpeg quality:")}
            << std::pair{ckbDelAfterLastImage,
                         QT_TR_NOOP("&Delete extracted images when done with the last page image")}
            << std::pair{ckbDelAfterChangeDir,
                         QT_TR_NOOP("Delete &all extracted images after changing directory")};
    const char* resolutionHint =
        QT_TR_NOOP("The resolution in dots per inch at which pdf pages are turned into images");
    const char* qualityHint = QT_TR_NOOP("The jpeg quality of the page images of a pdf file");
    m_hints << std::pair{resolutionLabel, resolutionHint} << std::pair{cbResolution, resolutionHint}
            << std::pair{qualityLabel, qualityHint} << std::pair{TrackBar, qualityHint}
            << std::pair{ckbDelAfterLastImage,
                         QT_TR_NOOP("Delete the page images of a pdf file when you go past its "
                                    "last page")}
            << std::pair{ckbDelAfterChangeDir,
                         QT_TR_NOOP("Delete the page images of pdf files when you go to another "
                                    "folder")};
}

void TOptionsForm::RefreshTranslation() {
    setWindowTitle(tr("Options"));
    // Matched by index to the tabs, so the order must be that of the page list in the constructor.
    // There must be at least as many titles as tabs, since the loop runs to the number of tabs.
    const char* pages[] = {QT_TR_NOOP("General"),        QT_TR_NOOP("Image"),
                           QT_TR_NOOP("Advanced"),       QT_TR_NOOP("Language"),
                           QT_TR_NOOP("Autocorrection"), QT_TR_NOOP("Pdf")};
    for (int i = 0; i < JvPageControl->count(); ++i)
        JvPageControl->setTabText(i, tr(pages[i]));
    // The class decides how the text is set: check boxes, radio buttons and push buttons are all
    // QAbstractButton, and a group box has a title instead of a text. A widget of another kind in
    // m_texts would be passed over without a message, so it needs its own branch.
    for (const auto& [widget, text] : m_texts) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(tr(text));
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(tr(text));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(tr(text));
    }
    for (const auto& [widget, hint] : m_hints)
        widget->setToolTip(tr(hint));
    NumberingTypeCombo->setItemText(0, tr("Number/Page"));
    // Index 1 must stay the folio type, since the index itself is stored. Changing the text of an
    // item leaves the selection as it is.
    NumberingTypeCombo->setItemText(1, tr("Folio"));
    // Each piece but the last ends with the specifier that the next piece explains, and " = "
    // joins them: "...: %f = filename only without extension; %e = extension ...". A translation
    // must keep the specifier at the end of its piece, and the order of the pieces must not
    // change.
    ExplanationLabel->setText(
        QStringList{tr("Possible specifiers (case is important!): %f"),
                    tr("filename only without extension; %e"), tr("extension (including '.'); %p"),
                    tr("path (including last '/'); %n"), tr("new line; %t"), tr("tab; %F"),
                    tr("complete path, file and extension; %c"),
                    tr("insert counter/page number. Anything else is literally inserted.")}
            .join(QStringLiteral(" = ")));
    // Called with the unit already in force, so it sets the suffix again and converts nothing.
    MeasureGroupClick(unitIndex());
    // The code is empty until the language page has been shown, and there is nothing to tell about
    // a language before that.
    if (!m_langcode.isEmpty())
        showTranslationInfo();
}

// ---------------------------------------------------------------------------------------
// Filling and enabling

QString TOptionsForm::folderOf(const QString& file) const {
    // An empty name gives an empty folder without asking QFileInfo. Otherwise the path is absolute
    // and has no slash at its end: on Windows "C:/scans/p1.jpg" gives "C:/scans".
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

void TOptionsForm::fill() {
    // While this is set, MeasureGroupClick takes over the unit without converting the indent. The
    // value in the box at that moment is not a length in the old unit.
    m_filling = true;
    TSettingsManager& s = m_settings;
    AutoSaveCheck->setChecked(s.DoAutoSave());
    MinutesEdit->setValue(s.AutoSaveInterval());
    MakeBackups->setChecked(s.MakeBackup());
    AutoLoadFiles->setChecked(s.LoadFilesOnStartup());
    ShowHintsCheck->setChecked(s.ShowHints());
    // Whole seconds only: 5000 shows as 5, and a part of a second is dropped by the integer
    // division.
    HintHideEdit->setValue(s.HintHideInterval() / 1000);
    // button() returns null for a unit without a radio button. None is then checked, unitIndex
    // falls back on m_oldMeasure, and ApplyToSettings leaves the stored unit alone.
    if (QAbstractButton* b = m_measureButtons->button(s.MeasurementUnit()))
        b->setChecked(true);
    // Records the unit in m_oldMeasure and sets the suffix. Without it, the first real click would
    // compare with a wrong previous unit.
    MeasureGroupClick(s.MeasurementUnit());
    // The store keeps the indent in points; MeasurementPerPoint turns it into the number to show
    // in the unit of measurement.
    IndentEdit->setValue(s.MeasurementPerPoint(s.IndentAmount()));
    RememberTextZoomCheck->setChecked(s.RememberTextZoom());
    if (QAbstractButton* b = m_filenameButtons->button(s.DefaultNameOfFile()))
        b->setChecked(true);
    cbShowProgress->setChecked(s.ShowImageProgress());
    cbAutoUpdateCheck->setChecked(s.AutomaticUpdateCheck());
    // The store holds the opposite of what the box asks: checking stable versions only means the
    // beta box is off. ApplyToSettings turns it round again.
    cbCheckBetaToo->setChecked(!s.CheckStableOnly());

    PictStepEdit->setValue(s.ZoomStep());
    DefaultPictTop->setValue(s.DefVertScrollPos());
    MoveOnEnterCheck->setChecked(s.MoveOnEnter());
    MoveOnWrapCheck->setChecked(s.MoveOnWrap());
    FollowTextLinesCheck->setChecked(s.FollowTextLines());
    NumPixels2Move->setValue(s.NumPixels2Move());
    RememberZoomCheck->setChecked(s.RememberPictSettings());
    HorScrollCheck->setChecked(s.HorScrollEntirePict());
    AlternateRotateCheck->setChecked(s.AlternateLRRotation());
    GoBackToEditorCheck->setChecked(s.GoBackToEditor());
    TwoPageCheck->setChecked(s.TwoPageImage());
    cbxAutoRotateJpeg->setChecked(s.AutoRotateImage());

    // Needed before the next two boxes are set: their toggled signals reach EnableTextDir, which
    // copies this folder into the label.
    m_currentPhotoDir = folderOf(s.PictFile());
    EachPhotoApartCheck->setChecked(s.EachPhotoApart());
    SeparateTextDirCheck->setChecked(s.SeparateDir());
    // Comes after the two boxes above, because checking the first while the second is still off
    // overwrites the label. Without a stored folder the label shows the folder of the current
    // image. If the separate folder is off, the final updateEnabled shows the image folder in any
    // case.
    TextDirLabel->setText(s.RtfSaveDir().isEmpty() ? m_currentPhotoDir : s.RtfSaveDir());
    SaveWithoutAskingCheck->setChecked(s.SaveDontAsk());
    AutoInsertFilenameCheck->setChecked(s.InsertFileOnNextImage());
    EditInsertFormat->setText(s.InsertFileDefinition());
    // A counter type other than 0 or 1 selects nothing, and ApplyToSettings then keeps the stored
    // type instead of replacing it with a guess.
    NumberingTypeCombo->setCurrentIndex(s.CounterType() == 1 ? 1 : s.CounterType() == 0 ? 0 : -1);
    // The notation depends on the type, so the type goes along with the value: a folio is written
    // like 3 or 3v, where a page is just a number.
    NumberingValueEdit->setText(OptionsRules::CounterValueText(s.CounterType(), s.CounterValue()));

    WarnOnCorrectionCheck->setChecked(s.WarnOnCorrection());
    SoundEdit->setText(s.WarningSoundFile());
    TWoCapitalsCheck->setChecked(s.TWoCaps());
    IJExceptionCheck->setChecked(s.IJException());
    sEcondCapCheck->setChecked(s.sEcondCap());
    cbIgnore2ndSpace->setChecked(s.IgnoreSecondSpace());
    AutoReplaceCheck->setChecked(s.AutoReplace());
    ReplaceFileEdit->setText(s.AutoReplaceFile());
    cbDeleteUnusedItems->setChecked(s.DeleteUnusedARItems());
    seDeleteUnused->setValue(s.UnusedARInterval());
    cbDeleteNeverUsedItems->setChecked(s.DeleteNeverusedARItems());
    seDeleteNeverUsed->setValue(s.NeverusedARInterval());
    cbResetUsageCount->setChecked(s.ResetUsageCount());

    // Set as text and not by index, because the stored resolution need not be in the list; 200,
    // for example, is shown as typed.
    cbResolution->setEditText(QString::number(s.PdfResolution()));
    TrackBar->setValue(s.JpegQuality());
    // Read from the slider and not from the store, so the label shows the value after the slider
    // has limited it to 0 to 100.
    lblPercentage->setText(QString::number(TrackBar->value()) + QLatin1Char('%'));
    ckbDelAfterLastImage->setChecked(s.DeleteAfterLastImage());
    ckbDelAfterChangeDir->setChecked(s.DeleteAfterDirectoryChange());
    m_filling = false;
    // toggled is not sent for a box that already had the right state, such as one that starts and
    // stays unchecked. Only this call makes sure that the controls depending on such boxes are
    // disabled too.
    updateEnabled();
}

void TOptionsForm::updateEnabled() {
    // Works out each dependent control from the boxes as they stand now and remembers nothing, so
    // it can be called at any time and in any order. Disabling a control keeps its value, which
    // comes back into use when the box is checked again.
    MinutesEdit->setEnabled(AutoSaveCheck->isChecked());
    HintHideEdit->setEnabled(ShowHintsCheck->isChecked());
    NumPixels2Move->setEnabled(MoveOnEnterCheck->isChecked() || MoveOnWrapCheck->isChecked());
    // The options below make sense only with one textfile per image. Switching that off greys out
    // the box for a separate folder but leaves its check mark, so the earlier choice returns with
    // it.
    const bool apart = EachPhotoApartCheck->isChecked();
    SaveWithoutAskingCheck->setEnabled(apart);
    SeparateTextDirCheck->setEnabled(apart);
    EnableTextDir(apart && SeparateTextDirCheck->isChecked());
    IJExceptionCheck->setEnabled(TWoCapitalsCheck->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(lblSoundFile), static_cast<QWidget*>(SoundEdit),
                       static_cast<QWidget*>(SoundBrowseBtn)})
        w->setEnabled(WarnOnCorrectionCheck->isChecked());
    ReplaceFileEdit->setEnabled(AutoReplaceCheck->isChecked());
    ReplaceBrowseBtn->setEnabled(AutoReplaceCheck->isChecked());
    seDeleteUnused->setEnabled(cbDeleteUnusedItems->isChecked());
    seDeleteNeverUsed->setEnabled(cbDeleteNeverUsedItems->isChecked());
}

void TOptionsForm::EnableTextDir(bool IsChecked) {
    BrowseFolderBtn->setEnabled(IsChecked);
    // The label goes back to the image folder only when the separate folder itself is off. If it
    // is merely greyed out because EachPhotoApartCheck is off, the chosen folder must stay, since
    // ApplyToSettings still stores the label while SeparateTextDirCheck is checked.
    if (!IsChecked && !SeparateTextDirCheck->isChecked()) {
        TextDirLabel->setText(m_currentPhotoDir);
        TextDirLabel->setToolTip(m_currentPhotoDir);
    }
    TextDirLabel->setEnabled(IsChecked);
    // Base makes the label look like an input field, Button like part of the dialog. This shows
    // only because the label fills its own background.
    TextDirLabel->setBackgroundRole(IsChecked ? QPalette::Base : QPalette::Button);
}

int TOptionsForm::unitIndex() const {
    // checkedId() is -1 when no radio button is checked, as with a stored unit that has none; the
    // unit last recorded is then the right answer.
    return m_measureButtons->checkedId() >= 0 ? m_measureButtons->checkedId() : m_oldMeasure;
}

void TOptionsForm::MeasureGroupClick(int index) {
    // Guards the table of four suffixes. An index outside it leaves the old suffix in place.
    if (index >= 0 && index < 4)
        IndentEdit->setSuffix(QLatin1Char(' ') + QLatin1String(unitSuffixes[index]));
    // The shown indent keeps its length when the unit changes.
    if (index != m_oldMeasure && !m_filling) {
        // Only changes between inches and centimeters are converted, with 2.54 cm to the inch:
        // 2.00 in becomes 5.08 cm. A second click on the same radio button does not get here, so
        // the value is not multiplied twice.
        if (m_oldMeasure == 0 && index == 1)
            IndentEdit->setValue(IndentEdit->value() * 2.54);
        else if (m_oldMeasure == 1 && index == 0)
            IndentEdit->setValue(IndentEdit->value() / 2.54);
    }
    // Recorded last, because the conversion above needs the previous unit, and recorded during
    // fill() too.
    m_oldMeasure = index;
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the resolution field are of interest. The type test also makes the cast
    // to QKeyEvent below correct.
    if (watched == cbResolution->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Beeps for a printable character that is no digit. Arrow keys have no text and Backspace
        // is a control code below 32, so both go on to the field. isDigit also accepts digits of
        // other scripts; those pass here and are dropped by the validator.
        if (!text.isEmpty() && text[0].unicode() >= 32 && !text[0].isDigit()) {
            QApplication::beep();
            // Returning true ends the key press here, so the line edit does not see it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TOptionsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // No page change is reported when the dialog appears with the language page already in front,
    // so the page is prepared here as well. Showing the dialog again does no harm: with a language
    // selected, LanguageTabShow only sets the focus.
    if (JvPageControl->currentWidget() == LanguageTab)
        LanguageTabShow();
}

// ---------------------------------------------------------------------------------------
// Browsing

void TOptionsForm::BrowseFolderBtnClick() {
    QFileDialog dialog(this, tr("Select directory to use for saving rtf textfiles"),
                       TextDirLabel->text());
    dialog.setObjectName(QStringLiteral("TextDirDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // After a cancel the label keeps its folder. An accepted choice is still only in the label;
    // ApplyToSettings stores it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString folder = dialog.selectedFiles().first();
    // The folder is kept with a slash at its end: "/home/texts" becomes "/home/texts/", while the
    // root "/" already has one. Qt reports paths with forward slashes on Windows as well.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    TextDirLabel->setText(folder);
    TextDirLabel->setToolTip(folder);
}

void TOptionsForm::SoundBrowseBtnClick() {
    const QString current = SoundEdit->text();
    // The kind of file is marked for translation in the context of TSettingsManager, not of this
    // form; moving the text to another context would lose its translations. An empty title lets Qt
    // use its own, and an empty field gives no folder, so Qt chooses where to start.
    QFileDialog dialog(this, QString(), folderOf(current),
                       dialogFilter(TSettingsManager::MakeFileFilter(
                           QStringLiteral(QT_TRANSLATE_NOOP("TSettingsManager", "Sound files")),
                           QStringLiteral("*.wav"))));
    dialog.setObjectName(QStringLiteral("SoundDialog"));
    dialog.setDefaultSuffix(QStringLiteral("wav"));
    // Unlike the replacement list, a sound must already exist. Having no sound file is chosen by
    // emptying the field, which its hint says gives the default sound.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!current.isEmpty())
        dialog.selectFile(current);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SoundEdit->setText(dialog.selectedFiles().first());
}

void TOptionsForm::ReplaceBrowseBtnClick() {
    const QString current = ReplaceFileEdit->text();
    // The qad kind is offered only when sqliteLoaded is set. The default suffix below follows the
    // same flag and must agree with this filter, or a new name would get an ending that the filter
    // hides.
    const QString extensions =
        m_context.sqliteLoaded ? QStringLiteral("*.qad;*.qac") : QStringLiteral("*.qac");
    QFileDialog dialog(
        this, QString(), current.isEmpty() ? m_context.dataFolder : folderOf(current),
        dialogFilter(TSettingsManager::MakeFileFilter(
            QStringLiteral(QT_TRANSLATE_NOOP("TSettingsManager", "Autoreplacement files")),
            extensions)));
    dialog.setObjectName(QStringLiteral("ReplaceFileDialog"));
    // Added to a name typed without an extension: "mylist" becomes "mylist.qad" with sqliteLoaded
    // set and "mylist.qac" without it.
    dialog.setDefaultSuffix(m_context.sqliteLoaded ? QStringLiteral("qad") : QStringLiteral("qac"));
    // A name that does not exist yet is a new list, which the store makes on first use.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!current.isEmpty())
        dialog.selectFile(current);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ReplaceFileEdit->setText(dialog.selectedFiles().first());
}

// ---------------------------------------------------------------------------------------
// Language page

void TOptionsForm::LanguageTabShow() {
    // A selection means the list was set up earlier. Filling it again would throw away the
    // language picked in the meantime and return to the stored one.
    if (AvailableLanguagesList->selectedItems().isEmpty())
        InitializeLanguages();
    AvailableLanguagesList->setFocus();
}

void TOptionsForm::InitializeLanguages() {
    // The language in the store comes first; the one in use serves only while the store has none.
    m_langcode =
        m_settings.Language().isEmpty() ? m_languages.CurrentLanguage() : m_settings.Language();
    UpdateLanguages();
}

void TOptionsForm::UpdateLanguages() {
    // Clearing the list and selecting an item would each send the selection signal, and so start a
    // preview from a half-filled list. The signals are held back and the handler is called once at
    // the end instead.
    const QSignalBlocker block(AvailableLanguagesList);
    AvailableLanguagesList->clear();
    QListWidgetItem* selected = nullptr;
    for (const LanguageCatalog::Language& l : m_languages.Languages()) {
        // Passing the list to the constructor inserts the item, in alphabetical place, and makes
        // the list its owner; clear() deletes it.
        auto* item = new QListWidgetItem(l.name, AvailableLanguagesList);
        item->setData(Qt::UserRole, l.code);
        if (l.code == m_langcode)
            selected = item;
    }
    // A stored code with a region ("nl_BE") finds its language ("nl") when only that is there.
    if (!selected) {
        for (int i = 0; i < AvailableLanguagesList->count(); ++i) {
            // The first two letters are compared with the whole code of an item. For "nl_BE" an
            // entry "nl" is found, but "nl_NL" is not.
            if (AvailableLanguagesList->item(i)->data(Qt::UserRole).toString() ==
                m_langcode.left(2))
                selected = AvailableLanguagesList->item(i);
        }
    }
    if (selected)
        selected->setSelected(true);
    // A direct call, so the signal blocker does not hold it back. It takes over the code of the
    // selected item, which after the search above can be "nl" where "nl_BE" was asked for, and
    // shows its details.
    AvailableLanguagesListClick();
}

void TOptionsForm::AvailableLanguagesListClick() {
    const QList<QListWidgetItem*> items = AvailableLanguagesList->selectedItems();
    // Without a selection the earlier code stays, so a stored language that is not in the list is
    // not forgotten.
    if (!items.isEmpty())
        m_langcode = items.first()->data(Qt::UserRole).toString();
    if (m_langcode.isEmpty())
        return;
    QString current = m_languages.CurrentLanguage();
    // A code of two letters stands for the language in any region. With "nl_BE" in use and "nl"
    // picked, both sides become "nl" and nothing is loaded again; a pick with a region is compared
    // in full.
    if (m_langcode.size() == 2)
        current = current.left(2);
    if (current != m_langcode) {
        // A preview: the dialog shows itself in the picked language at once.
        m_languages.UseLanguage(m_langcode);
        // The help file of the picked language is looked for in the folder of the help file that
        // is set now. It changes only along with the language in use.
        m_newHelpFile = TSettingsManager::HelpFileForLanguage(
            m_langcode, QFileInfo(m_settings.HelpFilename()).absolutePath());
    }
    showTranslationInfo();
}

void TOptionsForm::showTranslationInfo() {
    // English is the language of the source texts, so its details are written out here and not
    // taken from the catalog. The version is a literal and has to be changed by hand.
    if (m_langcode == QLatin1String("en")) {
        LabProgVersion->setText(QStringLiteral("Quillan 2.6.0"));
        LabTranslator->setText(QStringLiteral("(none)"));
        LabDate->clear();
        return;
    }
    // If the catalog does not have the code, the labels keep what they showed before.
    for (const LanguageCatalog::Language& l : m_languages.Languages()) {
        if (l.code == m_langcode) {
            LabProgVersion->setText(l.version);
            LabTranslator->setText(l.translator);
            LabDate->setText(l.date);
        }
    }
}

void TOptionsForm::ResetLanguage() {
    // Runs on each way of rejecting the dialog: Cancel, Escape and closing the window. An empty
    // code means the language page was never set up, so there is no preview to undo.
    if (!m_langcode.isEmpty() && m_langcode != m_originalLang)
        m_languages.UseLanguage(m_originalLang);
}

QString TOptionsForm::ChangedLanguage() const {
    // An empty result means that no other language was picked, also when the user tried some and
    // went back to the first. ApplyToSettings relies on this to leave the stored language alone.
    return !m_langcode.isEmpty() && m_langcode != m_originalLang ? m_langcode : QString();
}

// ---------------------------------------------------------------------------------------
// OK

void TOptionsForm::ApplyToSettings() {
    // Reads the controls and writes the store, disabled controls included unless a test below says
    // otherwise. Setters behind a comparison run only for a real change, so an OK without edits
    // does not call them and whatever they set off stays quiet.
    TSettingsManager& s = m_settings;
    s.SetLoadFilesOnStartup(AutoLoadFiles->isChecked());
    s.SetRememberTextZoom(RememberTextZoomCheck->isChecked());
    s.SetDoAutoSave(AutoSaveCheck->isChecked());
    s.SetAutoSaveInterval(MinutesEdit->value());
    s.SetMakeBackup(MakeBackups->isChecked());
    // The id is -1 when the stored value matched neither radio button; the stored value then
    // stays.
    if (m_filenameButtons->checkedId() >= 0)
        s.SetDefaultNameOfFile(m_filenameButtons->checkedId());
    if (ShowHintsCheck->isChecked() != s.ShowHints())
        s.SetShowHints(ShowHintsCheck->isChecked());
    // Compared in milliseconds, the unit of the store: 5 seconds is written as 5000.
    if (HintHideEdit->value() * 1000 != s.HintHideInterval())
        s.SetHintHideInterval(HintHideEdit->value() * 1000);
    // The unit first: the indent is read in it.
    if (m_measureButtons->checkedId() >= 0 && m_measureButtons->checkedId() != s.MeasurementUnit())
        s.SetMeasurementUnit(static_cast<TMeasurementUnit>(m_measureButtons->checkedId()));
    // Read after the unit has been stored. With 1.27 in the box and a change from inches to
    // centimeters, the old unit would make the indent 2.54 times too long.
    const int indent = s.PointsPerMeasurement(IndentEdit->value());
    if (indent != s.IndentAmount())
        s.SetIndentAmount(indent);
    if (cbShowProgress->isChecked() != s.ShowImageProgress())
        s.SetShowImageProgress(cbShowProgress->isChecked());
    s.SetAutomaticUpdateCheck(cbAutoUpdateCheck->isChecked());
    s.SetCheckStableOnly(!cbCheckBetaToo->isChecked());

    s.SetDefVertScrollPos(DefaultPictTop->value());
    s.SetZoomStep(PictStepEdit->value());
    if (HorScrollCheck->isChecked() != s.HorScrollEntirePict())
        s.SetHorScrollEntirePict(HorScrollCheck->isChecked());
    if (AlternateRotateCheck->isChecked() != s.AlternateLRRotation())
        s.SetAlternateLRRotation(AlternateRotateCheck->isChecked());
    s.SetRememberPictSettings(RememberZoomCheck->isChecked());
    s.SetMoveOnEnter(MoveOnEnterCheck->isChecked());
    s.SetMoveOnWrap(MoveOnWrapCheck->isChecked());
    s.SetFollowTextLines(FollowTextLinesCheck->isChecked());
    s.SetNumPixels2Move(NumPixels2Move->value());
    s.SetTwoPageImage(TwoPageCheck->isChecked());
    s.SetAutoRotateImage(cbxAutoRotateJpeg->isChecked());

    if (GoBackToEditorCheck->isChecked() != s.GoBackToEditor())
        s.SetGoBackToEditor(GoBackToEditorCheck->isChecked());
    s.SetSaveDontAsk(SaveWithoutAskingCheck->isChecked());
    s.SetSeparateDir(SeparateTextDirCheck->isChecked());
    // An empty folder stands for "beside the images", which fill() shows as the folder of the
    // current image. The label itself cannot be stored then, because it holds just that image
    // folder.
    s.SetRtfSaveDir(SeparateTextDirCheck->isChecked() ? TextDirLabel->text() : QString());
    // Comes after the two folder settings, so that anything SetEachPhotoApart sets off already
    // finds the new folder in the store.
    if (EachPhotoApartCheck->isChecked() != s.EachPhotoApart())
        s.SetEachPhotoApart(EachPhotoApartCheck->isChecked());

    if (AutoInsertFilenameCheck->isChecked() != s.InsertFileOnNextImage())
        s.SetInsertFileOnNextImage(AutoInsertFilenameCheck->isChecked());
    if (EditInsertFormat->text() != s.InsertFileDefinition())
        s.SetInsertFileDefinition(EditInsertFormat->text());
    // The type first: the value is read in the new type's notation.
    if (NumberingTypeCombo->currentIndex() >= 0)
        s.SetCounterType(NumberingTypeCombo->currentIndex());
    // The type is read back from the store and not from the list, so the value is parsed correctly
    // even when no type is selected and the stored one was kept. Changing the type in the dialog
    // does not rewrite the typed value.
    s.SetCounterValue(OptionsRules::ParseCounterValue(s.CounterType(), NumberingValueEdit->text()));

    s.SetWarnOnCorrection(WarnOnCorrectionCheck->isChecked());
    // The name is stored only while the warning is on. With the box off the field is disabled, and
    // the store keeps the sound file it had, ready for the next time.
    if (WarnOnCorrectionCheck->isChecked())
        s.SetWarningSoundFile(SoundEdit->text());
    s.SetTWoCaps(TWoCapitalsCheck->isChecked());
    s.SetIJException(IJExceptionCheck->isChecked());
    s.SetsEcondCap(sEcondCapCheck->isChecked());
    s.SetIgnoreSecondSpace(cbIgnore2ndSpace->isChecked());

    // An emptied field does not erase the stored name; the list in use stays.
    if (!ReplaceFileEdit->text().isEmpty()) {
        // Works out the name to store from what was typed, the data folder and whether sqlite is
        // loaded, so it can differ from the text in the field. The comparison has to use this
        // result, not the typed text.
        const QString name = OptionsRules::AutoReplaceFileName(
            ReplaceFileEdit->text(), m_context.dataFolder, m_context.sqliteLoaded);
        if (name != s.AutoReplaceFile())
            s.SetAutoReplaceFile(name);
        // Read back from the store, so the field shows the name that is really in use.
        ReplaceFileEdit->setText(s.AutoReplaceFile());
    }
    // After the file name, so that switching replacement on finds the new list already set.
    s.SetAutoReplace(AutoReplaceCheck->isChecked());
    s.SetDeleteUnusedARItems(cbDeleteUnusedItems->isChecked());
    // As with the sound file, the number of weeks is stored only while its box is checked;
    // otherwise the earlier number is kept.
    if (cbDeleteUnusedItems->isChecked())
        s.SetUnusedARInterval(seDeleteUnused->value());
    s.SetDeleteNeverusedARItems(cbDeleteNeverUsedItems->isChecked());
    if (cbDeleteNeverUsedItems->isChecked())
        s.SetNeverusedARInterval(seDeleteNeverUsed->value());
    s.SetResetUsageCount(cbResetUsageCount->isChecked());
    // The list in use is told as well as the store, so the choice works at once and not only after
    // the list is opened again. There may be no list, hence the test for null.
    if (AutoReplaceStore* store = s.AutoReplaceManager())
        store->SetResetCountWhenChanging(cbResetUsageCount->isChecked());

    // Not a number: the resolution stays as it was.
    const int resolution = cbResolution->currentText().toInt();
    // toInt() gives 0 for an empty field and for a number too large for an int, so both leave the
    // stored resolution alone, as does a typed 0.
    if (resolution > 0)
        s.SetPdfResolution(resolution);
    s.SetJpegQuality(TrackBar->value());
    s.SetDeleteAfterLastImage(ckbDelAfterLastImage->isChecked());
    s.SetDeleteAfterDirectoryChange(ckbDelAfterChangeDir->isChecked());

    // Stored only after a real pick, so an OK without visiting the language page does not fix a
    // language in a store that had none.
    if (!ChangedLanguage().isEmpty())
        s.SetLanguage(ChangedLanguage());
}
