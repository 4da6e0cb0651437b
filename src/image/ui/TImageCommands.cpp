// The image commands and boxes; see the header.
#include "TImageCommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>

#include "PellUtils.h"
#include "TCommandRegistry.h"
#include "TFormState.h"
#include "TPellImgView.h"
#include "TSettingsManager.h"

namespace {

// Joins the image view to its commands, its zoom and brightness boxes and the stored settings. A
// command or box entry changes the view, in many cases writes the same value to the settings, and
// then refreshes boxes and ticks from what the view reports. The constructor builds the boxes
// before the commands; ApplySettings then carries the stored values to the view, and
// UpdatePictSettings brings the controls in line with an image. Both zoom and brightness refreshes
// rewrite their box with signals blocked, so a refresh does not count as user input.
const char* const kZoomItems[] = {"25",  "40",  "50",  "60",  "70",  "80",  "90",
                                  "100", "110", "120", "130", "140", "150", "175",
                                  "200", "250", "300", "400", "500"};

// Gives -1 for text that is not a whole number, which callers drop with their own range checks: "
// 120 " gives 120, "120%" gives -1.
int comboInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : -1;
}

// Long steps show the hourglass; it goes away on every way out.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. That is also
    // why copying is deleted: a copy would restore a second time.
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

constexpr const char* kPict = "PictActns";

}  // namespace

TImageCommands::TImageCommands(TPellImgView* view, TSettingsManager& settings, TFormState& state,
                               TCommandRegistry& commands, QWidget* editor, QWidget* window,
                               std::function<void()> beep)
    : QObject(window),
      m_view(view),
      m_settings(settings),
      m_state(state),
      m_commands(commands),
      m_editor(editor),
      m_window(window),
      m_beep(std::move(beep)) {
    // The boxes must exist before retranslate writes their tool tips, and the actions before any
    // refresh sets a tick.
    buildBoxes();
    registerCommands();
    connect(&m_commands, &TCommandRegistry::Retranslated, this, &TImageCommands::retranslate);
    retranslate();
}

TImageCommands::~TImageCommands() = default;

// The caller may supply its own sound; an empty function falls back to the system beep.
void TImageCommands::beep() const {
    if (m_beep)
        m_beep();
    else
        QApplication::beep();
}

void TImageCommands::focusEditor() {
    FocusIfPossible(m_editor);
}

// ---------------------------------------------------------------------------------------
// Boxes and commands

void TImageCommands::buildBoxes() {
    m_zoomCombo = new QComboBox(m_window);
    m_zoomCombo->setObjectName(QStringLiteral("ZoomCombo"));
    m_zoomCombo->setEditable(true);
    // The box does not add typed text itself. AddNumber2Combo does that once the view has a value,
    // and puts it in numeric order.
    m_zoomCombo->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : kZoomItems)
        m_zoomCombo->addItem(QLatin1String(item));
    m_zoomCombo->setCurrentText(QStringLiteral("100"));
    // activated comes from a choice by the user, not from setCurrentIndex in the program;
    // returnPressed covers a typed number. Both end in the same handler.
    connect(m_zoomCombo, &QComboBox::activated, this, [this] { HandleZoomComboClick(); });
    connect(m_zoomCombo->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { HandleZoomComboClick(); });

    m_brightnessCombo = new QComboBox(m_window);
    m_brightnessCombo->setObjectName(QStringLiteral("BrightnessCombo"));
    m_brightnessCombo->setEditable(true);
    m_brightnessCombo->setInsertPolicy(QComboBox::NoInsert);
    // Eleven entries from 50 to 150, the same limits BrightnessComboChange accepts.
    for (int v = 50; v <= 150; v += 10)
        m_brightnessCombo->addItem(QString::number(v));
    m_brightnessCombo->setCurrentText(QStringLiteral("100"));
    connect(m_brightnessCombo, &QComboBox::activated, this, [this] { BrightnessComboChange(); });
    connect(m_brightnessCombo->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { BrightnessComboChange(); });

    // Leaving a field applies what was typed in it.
    m_zoomCombo->lineEdit()->installEventFilter(this);
    m_brightnessCombo->lineEdit()->installEventFilter(this);

    m_commands.RegisterWidget(QStringLiteral("ZoomCombo"), m_zoomCombo);
    m_commands.RegisterWidget(QStringLiteral("BrightnessCombo"), m_brightnessCombo);
}

void TImageCommands::retranslate() {
    m_zoomCombo->setToolTip(tr("Zoom in or out on the image (default is 100)"));
    m_brightnessCombo->setToolTip(tr("Change brightness (default is 100)"));
}

void TImageCommands::registerCommands() {
    auto* v = m_view;
    // The page is centred first because ScrollTo then reads the new horizontal position and
    // changes only the vertical one. The highlighter comes last and goes back to its start offset,
    // or to its saved offset while a project loads.
    auto topOfPage = [this, v](bool left) {
        if (left)
            v->CenterHorizontalLeftPage();
        else
            v->CenterHorizontalRightPage();
        v->ScrollTo(v->HorImagePos(), v->StartVertImagePos());
        SetImageHighlighter();
    };
    m_commands.Register({.name = "TopOfLeftPageActn",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Top of left page"),
                         .hint = QT_TR_NOOP("Go to the top of the left page on the image"),
                         .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F5)},
                        [=] { topOfPage(true); });
    m_commands.Register({.name = "TopOfRightPageActn",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Top of right page"),
                         .hint = QT_TR_NOOP("Go to the top of the right page on the image"),
                         .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F6)},
                        [=] { topOfPage(false); });
    m_commands.Register({.name = "LeftPageActn",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Left page"),
                         .hint = QT_TR_NOOP("Go to the left page on the image"),
                         .shortcut = QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F5)},
                        [v] { v->CenterHorizontalLeftPage(); });
    m_commands.Register({.name = "RightPageActn",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Right page"),
                         .hint = QT_TR_NOOP("Go to the right page on the image"),
                         .shortcut = QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F6)},
                        [v] { v->CenterHorizontalRightPage(); });
    registerAdjustments();
    m_commands.Register({.name = "actZoomIn",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Zoom In"),
                         .icon = "zoom-in"},
                        [this] { ImgZoomIn(false); });
    m_commands.Register({.name = "actZoomOut",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Zoom Out"),
                         .icon = "zoom-out"},
                        [this] { ImgZoomOut(false); });
    registerPositioning();
    registerHighlighter();
}

// Shared by the four on/off adjustments; the member pointer picks the view's setter. The inner
// block ends the hourglass before the ticks are refreshed.
void TImageCommands::adjust(QAction* action, void (TPellImgView::*setter)(bool), bool on) {
    {
        const WaitCursor wait;
        (m_view->*setter)(on);
    }
    // The view may refuse (no image): the tick shows what the view does.
    action->setChecked(on);
    // An adjustment can make the image differ from its defaults or match them again, so the
    // "Original image" tick is worked out anew.
    setOriginalCheck();
}

void TImageCommands::registerAdjustments() {
    // The handler reads m_invertActn when it runs, by which time the member holds the action
    // Register returned. The three toggles below rely on the same.
    m_invertActn = m_commands.Register(
        {.name = "InvertPictActn",
         .category = kPict,
         .caption = QT_TR_NOOP("&Inverted colors"),
         .checkable = true},
        [this](bool on) { adjust(m_invertActn, &TPellImgView::SetInverted, on); });
    m_grayscaleActn = m_commands.Register(
        {.name = "GrayscalePictActn",
         .category = kPict,
         .caption = QT_TR_NOOP("&Greyscale image"),
         .checkable = true},
        [this](bool on) { adjust(m_grayscaleActn, &TPellImgView::SetGrayScale, on); });
    m_sharpenActn = m_commands.Register(
        {.name = "actSharpen",
         .category = kPict,
         .caption = QT_TR_NOOP("Sharpen"),
         .hint = QT_TR_NOOP("Sharpen image"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
         .checkable = true},
        [this](bool on) { adjust(m_sharpenActn, &TPellImgView::SetSharpen, on); });
    m_autoContrastActn = m_commands.Register(
        {.name = "actAutoContrast",
         .category = kPict,
         .caption = QT_TR_NOOP("Auto Contrast"),
         .checkable = true},
        [this](bool on) { adjust(m_autoContrastActn, &TPellImgView::SetAutoContrast, on); });
    // Adding 3 modulo 4 goes back one quarter turn without a negative value: 1 gives 0, and 0
    // gives 3.
    m_commands.Register({.name = "RotateLeftActn",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Rotate &left"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F5),
                         .icon = "object-rotate-left"},
                        [this] { SetRotation(TPellRotation((m_view->Rotation() + 3) % 4)); });
    m_commands.Register({.name = "RotateRightActn",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Rotate &right"),
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F6),
                         .icon = "object-rotate-right"},
                        [this] { SetRotation(TPellRotation((m_view->Rotation() + 1) % 4)); });
    struct Rotation {
        const char* name;
        const char* caption;
        TPellRotation rotation;
    };
    static const Rotation rotations[] = {{"Rot90Actn", QT_TR_NOOP("Rotate 90°"), rot90},
                                         {"Rot180Actn", QT_TR_NOOP("Rotate 180°"), rot180},
                                         {"Rot270Actn", QT_TR_NOOP("Rotate 270°"), rot270},
                                         {"NoRotationActn", QT_TR_NOOP("No Rotation"), rot0}};
    // Each action is stored under its rotation value, not its place in the table, so
    // UpdateRotationChecks can index by the view's rotation and the table may be reordered.
    for (const Rotation& r : rotations) {
        m_rotActions[r.rotation] = m_commands.Register(
            {.name = r.name, .category = kPict, .caption = r.caption, .groupIndex = 2},
            [this, rotation = r.rotation] { SetRotation(rotation); });
    }
    // Being checkable, the action flips its own tick when triggered; OriginalImageActnExecute
    // therefore ends by setting the tick from the view's state.
    m_originalActn = m_commands.Register({.name = "OriginalImageActn",
                                          .category = kPict,
                                          .caption = QT_TR_NOOP("Original image"),
                                          .shortcut = QKeySequence(Qt::Key_F4),
                                          .checkable = true,
                                          .icon = "zoom-original",
                                          .checked = true},
                                         [this] { OriginalImageActnExecute(); });

    // The index is cast to TStretchFilter when a filter is chosen, so names and captions must both
    // stay in the order of that enum.
    static const char* const filterNames[] = {
        "actStretchNearest", "actStretchDraft",   "actStretchLinear",  "actStretchCosine",
        "actStretchSpline",  "actStretchLanczos", "actStretchMitchell"};
    static const char* const filterTexts[] = {QT_TR_NOOP("Nearest (fastest but worst quality)"),
                                              QT_TR_NOOP("Draft"),
                                              QT_TR_NOOP("Linear"),
                                              QT_TR_NOOP("Cosine"),
                                              QT_TR_NOOP("Spline"),
                                              QT_TR_NOOP("Lanczos"),
                                              QT_TR_NOOP("Mitchell (slowest but best quality)")};
    // The same index addresses m_filterActions in UpdateZoomCombo, which checks for 0 to 6 before
    // using it. A further filter means changing the 7 here, there and in StretchFilterActnExecute.
    for (int i = 0; i < 7; ++i) {
        m_filterActions[i] = m_commands.Register({.name = filterNames[i],
                                                  .category = "StretchFilterActions",
                                                  .caption = filterTexts[i],
                                                  .groupIndex = 99,
                                                  .tag = i,
                                                  .checked = i == int(sfLanczos)},
                                                 [this, i] { SetStretchFilter(i); });
    }
    m_commands.Register(
        {.name = "StretchFilterActn", .category = kPict, .shortcut = QKeySequence(Qt::Key_F12)},
        [this] { StretchFilterActnExecute(); });
}

// The settings keep the choice for later and the view applies it now; changing one alone would let
// them drift apart until ApplySettings runs again.
void TImageCommands::setHorPositioning(THorizontalPositioningType type) {
    m_settings.SetHorPositioning(type);
    m_view->SetHorPositioning(type);
}

void TImageCommands::setIsLeftPage(bool left) {
    m_settings.SetIsLeftPage(left);
    m_view->SetIsLeftPage(left);
}

void TImageCommands::registerPositioning() {
    auto* v = m_view;
    m_commands.Register({.name = "actImgSetVertOffset",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Set vertical offset")},
                        [this, v] {
                            // The present scroll position becomes the start position.
                            // UpdatePictSize uses the stored value for the images that follow, the
                            // top-of-page commands use the view's.
                            m_settings.SetDefVertScrollPos(v->VertImagePos());
                            v->SetStartVertImagePos(v->VertImagePos());
                        });
    struct Positioning {
        const char* name;
        const char* caption;
        THorizontalPositioningType type;
    };
    static const Positioning positionings[] = {
        {"actSetCenterImage", QT_TR_NOOP("Horizontal center image"), hptCenter},
        {"actSetHorOffsetAll", QT_TR_NOOP("Use same horizontal offset for all images"),
         hptDiffEdgeAll},
        {"actSetHorOffsetLeftRight",
         QT_TR_NOOP("Use different horizontal offsets for left and right pages"),
         hptDiffEdgeLeftRight}};
    // Radio items: one type is always in force.
    for (const Positioning& p : positionings) {
        // Stored by type, so that pmImagePopup and ApplySettings can tick the item for the current
        // setting directly.
        m_positioningActions[p.type] = m_commands.Register(
            {.name = p.name, .category = kPict, .caption = p.caption, .groupIndex = 3},
            [this, type = p.type] { setHorPositioning(type); });
    }
    m_commands.Register({.name = "actImgSetHorLeftOffset",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Set horizontal offset for left pages")},
                        [this, v] {
                            m_settings.SetHorStartPosLeft(v->HorImagePos());
                            v->SetHorStartPosLeft(v->HorImagePos());
                        });
    m_commands.Register({.name = "actImgSetHorRightOffset",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Set horizontal offset for right pages")},
                        [this, v] {
                            m_settings.SetHorStartPosRight(v->HorImagePos());
                            v->SetHorStartPosRight(v->HorImagePos());
                        });
    m_commands.Register({.name = "actImgLeftPage",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Left page"),
                         .groupIndex = 4},
                        [this] { setIsLeftPage(true); });
    m_commands.Register({.name = "actImgRightPage",
                         .category = kPict,
                         .caption = QT_TR_NOOP("Right page"),
                         .groupIndex = 4},
                        [this] { setIsLeftPage(false); });

    // The pop-up's items follow the settings each time it opens (update rules also run when
    // the program is idle, which changes nothing here: the items stand in the pop-up only).
    m_commands.SetUpdateHandler(QStringLiteral("actImgLeftPage"),
                                [this](QAction*) { pmImagePopup(); });
}

// With centring, the page side and both offsets are disabled. With hptDiffEdgeAll the left offset
// can be set but the right one cannot; with hptDiffEdgeLeftRight both can.
void TImageCommands::pmImagePopup() {
    const THorizontalPositioningType type = m_settings.HorPositioning();
    QAction* left = m_commands[QStringLiteral("actImgLeftPage")];
    QAction* right = m_commands[QStringLiteral("actImgRightPage")];
    left->setEnabled(type != hptCenter);
    right->setEnabled(type != hptCenter);
    // The side is ticked only when it matters; under centring the earlier tick stays as it was.
    if (type != hptCenter)
        (m_settings.IsLeftPage() ? left : right)->setChecked(true);
    m_commands[QStringLiteral("actImgSetHorLeftOffset")]->setEnabled(type != hptCenter);
    m_commands[QStringLiteral("actImgSetHorRightOffset")]->setEnabled(type == hptDiffEdgeLeftRight);
    m_positioningActions[type]->setChecked(true);
}

void TImageCommands::registerHighlighter() {
    auto* v = m_view;
    m_actShowImageRuler = m_commands.Register({.name = "actShowImageRuler",
                                               .category = "ViewActions",
                                               .caption = QT_TR_NOOP("Show highlighter"),
                                               .checkable = true},
                                              [this](bool shown) {
                                                  // The setting is written first because
                                                  // SetImageHighlighter takes the visibility from
                                                  // there, not from an argument.
                                                  m_settings.SetImageHighlighterVisible(shown);
                                                  SetImageHighlighter();
                                              });
    constexpr const char* kHighlighter = "HighlighterActions";
    m_commands.Register({.name = "actSetHighlighterStartOffset",
                         .category = kHighlighter,
                         .caption = QT_TR_NOOP("Set highlighter top offset")},
                        [this, v] {
                            // With the band hidden nothing is stored, so the earlier start offset
                            // stays in force.
                            if (!v->RulerVisible())
                                return;
                            m_settings.SetImageHighlighterStartOffset(v->RulerOffset());
                            v->SetRulerStartOffset(v->RulerOffset());
                        });
    // The value is read back from the view before it is stored, so the settings hold what the view
    // took, even if that differs from what was asked for. The brightness helper below does the
    // same.
    auto zoom = [this, v](int value) {
        v->SetRulerZoom(value);
        m_settings.SetImageHighlighterZoom(v->RulerZoom());
    };
    auto bright = [this, v](int value) {
        v->SetRulerBrightness(value);
        m_settings.SetImageHighlighterBrightness(v->RulerBrightness());
    };
    struct Step {
        const char* name;
        const char* caption;
        std::function<void()> run;
    };
    // The lambdas copy the two helpers and the view pointer because they run long after this
    // function has returned; references to these locals would dangle. The step size is read from
    // the settings at each run, so a changed step applies at once. Resetting goes to 100 for zoom
    // but 110 for brightness.
    const Step steps[] = {
        {"actHighlighterZoomIn", QT_TR_NOOP("Zoom In"),
         [=, this] { zoom(v->RulerZoom() + m_settings.ZoomStep()); }},
        {"actHighlighterZoomOut", QT_TR_NOOP("Zoom Out"),
         [=, this] { zoom(v->RulerZoom() - m_settings.ZoomStep()); }},
        {"actResetZoom", QT_TR_NOOP("Reset to default zoom"), [=] { zoom(100); }},
        {"actHighlighterBrightnessInc", QT_TR_NOOP("Increase brightness"),
         [=, this] { bright(v->RulerBrightness() + m_settings.ZoomStep()); }},
        {"actHighlighterBrightnessDec", QT_TR_NOOP("Decrease brightness"),
         [=, this] { bright(v->RulerBrightness() - m_settings.ZoomStep()); }},
        {"actResetBrightness", QT_TR_NOOP("Reset to default brightness"), [=] { bright(110); }}};
    for (const Step& s : steps)
        m_commands.Register({.name = s.name, .category = kHighlighter, .caption = s.caption},
                            s.run);
}

void TImageCommands::ApplySettings() {
    // The names need care: the view's plain stretch filter pairs with the "zoomed out" setting and
    // serves zooms above 100, while the "zoomed in" filter serves those below 100.
    m_view->SetStretchFilter(TStretchFilter(m_settings.StretchFilterZoomedOut()));
    m_view->SetStretchFilterZoomedIn(TStretchFilter(m_settings.StretchFilterZoomedIn()));
    // The setting says whether to rotate and the view whether not to, hence the negation.
    m_view->SetDisableAutoRotate(!m_settings.AutoRotateImage());
    m_view->SetRememberImageSettings(m_settings.RememberPictSettings());
    m_view->SetStartVertImagePos(m_settings.DefVertScrollPos());
    m_view->SetHorPositioning(m_settings.HorPositioning());
    m_view->SetHorStartPosLeft(m_settings.HorStartPosLeft());
    m_view->SetHorStartPosRight(m_settings.HorStartPosRight());
    m_view->SetIsLeftPage(m_settings.IsLeftPage());
    m_view->SetAlternateLeftRightRotation(m_settings.AlternateLRRotation());
    m_view->SetRulerStartOffset(m_settings.ImageHighlighterStartOffset());
    m_view->SetRulerZoom(m_settings.ImageHighlighterZoom());
    m_view->SetRulerBrightness(m_settings.ImageHighlighterBrightness());
    m_positioningActions[m_settings.HorPositioning()]->setChecked(true);
    m_actShowImageRuler->setChecked(m_settings.ImageHighlighterVisible());
    // Comes last because it ticks the filter action from the filters handed to the view above.
    UpdateZoomCombo();
}

// ---------------------------------------------------------------------------------------
// Per-image refresh, zoom and brightness

void TImageCommands::setOriginalCheck() {
    // The tick is always derived from the view, so any path that changes the image can call this
    // without knowing what changed.
    m_originalActn->setChecked(m_view->AllDefault());
}

void TImageCommands::updateAdjustmentChecks() {
    m_invertActn->setChecked(m_view->Inverted());
    m_grayscaleActn->setChecked(m_view->GrayScale());
    m_sharpenActn->setChecked(m_view->Sharpen());
    m_autoContrastActn->setChecked(m_view->AutoContrast());
}

// Brings the controls in line with the view for an image. The last step also scrolls: to the saved
// position while a project loads, otherwise to the default height. The brightness refresh asks for
// the keyboard focus to go to the editor.
void TImageCommands::UpdatePictSettings() {
    UpdateBrightnessCombo();
    if (m_settings.RememberPictSettings()) {
        updateAdjustmentChecks();
        SetImageHighlighter();
    } else {
        // When adjustments are not remembered from image to image, the four ticks are cleared
        // without asking the view.
        for (QAction* a : {m_invertActn, m_grayscaleActn, m_sharpenActn, m_autoContrastActn})
            a->setChecked(false);
    }
    UpdateRotationChecks();
    UpdatePictSize(true);
}

void TImageCommands::UpdatePictSize(bool changePosition) {
    setOriginalCheck();
    // Half the viewport width, so 400 for a view 800 wide. It is set before the scrolling below,
    // so that the scroll already works with it.
    if (m_settings.HorScrollEntirePict())
        m_view->SetHorOverSize(m_view->Geometry().ViewportSize().width() / 2);
    if (changePosition) {
        // A project being loaded gets back both saved coordinates. Otherwise the horizontal
        // position is kept and only the vertical one goes to its default.
        if (m_state.FProjectLoading)
            m_view->ScrollTo(m_settings.HorPictPos(), m_settings.VertPictPos());
        else
            m_view->ScrollTo(m_view->Geometry().HScroll().Position(),
                             m_settings.DefVertScrollPos());
    }
    UpdateZoomCombo();
}

// Keeps the list sorted and free of duplicates: 45 goes in at index 2, between 40 and 50, while 50
// is already there and changes nothing. The text is compared first, so the list is walked only for
// a new number.
void TImageCommands::AddNumber2Combo(int value, QComboBox* combo) {
    const QString text = QString::number(value);
    if (combo->findText(text) >= 0)
        return;
    // Stays at the end when no entry is as large, so 600 is appended after 500.
    int at = combo->count();
    for (int i = 0; i < combo->count(); ++i) {
        // An entry that is not a number counts as 0, so a positive value is never placed before
        // it.
        const int item = std::max(0, comboInt(combo->itemText(i)));
        if (item >= value) {
            at = i;
            break;
        }
    }
    combo->insertItem(at, text);
}

// Run before the box selects its text, so that the lookup of the current zoom finds an entry.
void TImageCommands::SetZoomCombo() {
    AddNumber2Combo(m_view->Zoom(), m_zoomCombo);
}

void TImageCommands::UpdateZoomCombo() {
    SetZoomCombo();
    const int zoom = m_view->Zoom();
    {
        // Blocks the box's signals while the program selects the entry, so this does not look like
        // a choice by the user.
        const QSignalBlocker block(m_zoomCombo);
        // Selecting the entry also rewrites the edit field, so an unusable entry such as "abc" is
        // replaced by the zoom in force.
        m_zoomCombo->setCurrentIndex(m_zoomCombo->findText(QString::number(zoom)));
    }
    // Which filter applies depends on the zoom: only its submenu can be used.
    if (QMenu* zoomedIn = m_commands.Menu(QStringLiteral("StretchZoomedInMenu")))
        zoomedIn->menuAction()->setEnabled(zoom <= 99);
    if (QMenu* zoomedOut = m_commands.Menu(QStringLiteral("StretchZoomedOutMenu")))
        zoomedOut->menuAction()->setEnabled(zoom >= 101);
    // At exactly 100 both submenus are off and no filter is ticked; 99 uses the zoomed-in filter,
    // 101 the other one.
    if (zoom == 100)
        return;
    const int filter = zoom <= 99 ? m_view->StretchFilterZoomedIn() : m_view->StretchFilter();
    // Guards the array access below: a filter number outside 0 to 6, for example from damaged
    // settings, gives a beep and leaves the ticks alone.
    if (filter < 0 || filter >= 7) {
        beep();
        return;
    }
    m_filterActions[filter]->setChecked(true);
}

void TImageCommands::HandleZoomComboClick() {
    const int v = comboInt(m_zoomCombo->currentText());
    if (v > 0)
        m_view->SetZoom(v);
    // The field must show the real zoom before the focus moves. Leaving it runs ZoomComboExit,
    // which then finds the same number and does not set the zoom again.
    UpdateZoomCombo();
    focusEditor();
}

void TImageCommands::ZoomComboExit() {
    const int v = comboInt(m_zoomCombo->currentText());
    // An unchanged number is skipped, so merely passing through the field does not zoom. Unlike
    // HandleZoomComboClick this leaves the focus alone, as it is already on its way elsewhere.
    if (v != m_view->Zoom() && v > 0)
        m_view->SetZoom(v);
    UpdateZoomCombo();
}

void TImageCommands::imgZoomBy(int step, bool centerAroundMouse) {
    if (centerAroundMouse) {
        // The mouse position is in screen coordinates and ZoomAbout expects those of the viewport.
        ZoomAbout(step, m_view->viewport()->mapFromGlobal(QCursor::pos()));
        return;
    }
    const int v = m_view->Zoom() + step;
    // A step that would pass a limit is dropped, not shortened: 10 below the maximum, a step of 20
    // does nothing. ZoomAbout keeps the same rule.
    if (v > TImgViewGeometry::kMaxZoom || v < TImgViewGeometry::kMinZoom)
        return;
    // The box and filter ticks are refreshed only when the view reports success.
    if (m_view->SetZoom(v))
        UpdateZoomCombo();
}

// The point is in viewport coordinates and is handed to the view together with the new zoom, so
// the view can place the image around it.
void TImageCommands::ZoomAbout(int step, QPoint viewportPoint) {
    const int v = m_view->Zoom() + step;
    if (v > TImgViewGeometry::kMaxZoom || v < TImgViewGeometry::kMinZoom)
        return;
    if (m_view->ZoomToPoint(v, viewportPoint))
        UpdateZoomCombo();
}

void TImageCommands::ImgZoomIn(bool centerAroundMouse) {
    imgZoomBy(m_settings.ZoomStep(), centerAroundMouse);
}

// The step is negated here, so imgZoomBy and ZoomAbout add it in both directions.
void TImageCommands::ImgZoomOut(bool centerAroundMouse) {
    imgZoomBy(-m_settings.ZoomStep(), centerAroundMouse);
}

void TImageCommands::UpdateBrightnessCombo() {
    // A value between the tens gets its own entry: 105 is inserted at index 6, between 100 and
    // 110, so the lookup below finds it.
    AddNumber2Combo(m_view->Brightness(), m_brightnessCombo);
    {
        const QSignalBlocker block(m_brightnessCombo);
        m_brightnessCombo->setCurrentIndex(
            m_brightnessCombo->findText(QString::number(m_view->Brightness())));
    }
    setOriginalCheck();
    // If the brightness field had the focus, leaving it runs BrightnessComboChange once more. The
    // field already shows the view's value by then, so this must stay after the box is rewritten.
    focusEditor();
}

void TImageCommands::BrightnessComboChange() {
    const int v = comboInt(m_brightnessCombo->currentText());
    // Both limits are accepted. Anything else, such as 49 or text that gives -1, is ignored, and
    // the refresh below puts the current brightness back in the field.
    if (v >= 50 && v <= 150)
        m_view->SetBrightness(v);
    UpdateBrightnessCombo();
}

// Brightness moves by the zoom step of the settings: from 100 with a step of 10 it asks for 110.
// The box then shows what the view reports, not the sum.
void TImageCommands::IncreaseBrightness() {
    m_view->SetBrightness(m_view->Brightness() + m_settings.ZoomStep());
    UpdateBrightnessCombo();
}

void TImageCommands::DecreaseBrightness() {
    m_view->SetBrightness(m_view->Brightness() - m_settings.ZoomStep());
    UpdateBrightnessCombo();
}

// ---------------------------------------------------------------------------------------
// Adjustments

void TImageCommands::SetRotation(TPellRotation rotation) {
    // Choosing the rotation already in force only sets the tick again, so the image is not redone
    // and the scroll position stays.
    if (rotation == m_view->Rotation()) {
        UpdateRotationChecks();
        return;
    }
    {
        const WaitCursor wait;
        m_view->SetRotation(rotation);
        // Must follow the rotation, since it scrolls the turned image to its start position and
        // reads the view's new state.
        UpdatePictSize(true);
    }
    UpdateRotationChecks();
}

void TImageCommands::UpdateRotationChecks() {
    // The view's rotation is the array index, so the tick is right whichever command turned the
    // image.
    m_rotActions[m_view->Rotation()]->setChecked(true);
}

void TImageCommands::OriginalImageActnExecute() {
    {
        const WaitCursor wait;
        // Read before the reset, which may change it. An image that was turned is scrolled to its
        // start position afterwards; one that was not keeps its place.
        const TPellRotation r = m_view->Rotation();
        m_view->ResetImage(true);
        UpdatePictSize(r != rot0);
    }
    {
        const QSignalBlocker block(m_brightnessCombo);
        // The entry 100 is there from buildBoxes, so the lookup finds it.
        m_brightnessCombo->setCurrentIndex(m_brightnessCombo->findText(QStringLiteral("100")));
    }
    updateAdjustmentChecks();
    UpdateRotationChecks();
    // Comes after the reset so that it sees the final state, and also corrects the tick that the
    // click itself flipped.
    setOriginalCheck();
}

void TImageCommands::SetStretchFilter(int filter) {
    const int zoom = m_view->Zoom();
    // The filter goes to the side of 100 the zoom is on, and the other side keeps its own. At
    // exactly 100 no filter is stored and the user hears a beep.
    if (zoom < 100) {
        m_view->SetStretchFilterZoomedIn(TStretchFilter(filter));
        m_settings.SetStretchFilterZoomedIn(filter);
    } else if (zoom == 100) {
        beep();
    } else {
        m_view->SetStretchFilter(TStretchFilter(filter));
        m_settings.SetStretchFilterZoomedOut(filter);
    }
    UpdateZoomCombo();
}

void TImageCommands::StretchFilterActnExecute() {
    // Goes round the seven filters, with 6 followed by 0. Unlike SetStretchFilter, a zoom of
    // exactly 100 is not refused here but changes the filter for larger zooms.
    const int next = (m_view->CurrentFilter() + 1) % 7;
    if (m_view->Zoom() < 100) {
        m_view->SetStretchFilterZoomedIn(TStretchFilter(next));
        m_settings.SetStretchFilterZoomedIn(next);
    } else {
        m_view->SetStretchFilter(TStretchFilter(next));
        m_settings.SetStretchFilterZoomedOut(next);
    }
    UpdateZoomCombo();
}

// ---------------------------------------------------------------------------------------
// Highlighter settings

void TImageCommands::SetImageHighlighter() {
    // The settings are the source here and the view the target; SaveImageHighlighterSettings goes
    // the other way. The tick is then taken from the view, so it shows whether the band is really
    // there.
    m_view->SetRulerVisible(m_settings.ImageHighlighterVisible());
    m_actShowImageRuler->setChecked(m_view->RulerVisible());
    if (m_view->RulerVisible()) {
        // While a project loads, the band returns to where it was saved. At other times each call
        // puts a visible band back at its start offset, so this is no harmless refresh once the
        // user has moved it.
        if (m_state.FProjectLoading)
            m_view->SetRulerOffset(m_settings.ImageHighlighterOffset());
        else
            m_view->SetRulerOffset(m_settings.ImageHighlighterStartOffset());
        m_view->SetRulerHeight(m_settings.ImageHighlighterHeight());
    }
    // These three are passed on even with the band hidden, so they are in place when it is shown.
    m_view->SetRulerStartOffset(m_settings.ImageHighlighterStartOffset());
    m_view->SetRulerZoom(m_settings.ImageHighlighterZoom());
    m_view->SetRulerBrightness(m_settings.ImageHighlighterBrightness());
}

void TImageCommands::SaveImageHighlighterSettings() {
    // A hidden band leaves the stored values as they were, so its last saved place and size are
    // not overwritten.
    if (!m_view->RulerVisible())
        return;
    // This offset is the one SetImageHighlighter restores while a project loads; the start offset
    // is stored separately below.
    m_settings.SetImageHighlighterOffset(m_view->RulerOffset());
    m_settings.SetImageHighlighterHeight(m_view->RulerHeight());
    m_settings.SetImageHighlighterStartOffset(m_view->RulerStartOffset());
    m_settings.SetImageHighlighterZoom(m_view->RulerZoom());
    m_settings.SetImageHighlighterBrightness(m_view->RulerBrightness());
}

bool TImageCommands::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the line edits because they hold the focus in an editable box. The event
    // is passed on afterwards, so the field still does its own handling of the lost focus.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_zoomCombo->lineEdit())
            ZoomComboExit();
        else if (watched == m_brightnessCombo->lineEdit())
            BrightnessComboChange();
    }
    return QObject::eventFilter(watched, event);
}
