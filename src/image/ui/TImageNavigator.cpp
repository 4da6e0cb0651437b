// The image navigation of the main window; see the header.
#include "TImageNavigator.h"

#include <QAbstractTextDocumentLayout>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>
#include <QWheelEvent>

#include "FollowTyping.h"
#include "ImageListRules.h"
#include "PageDecoder.h"
#include "PellUtils.h"
#include "TPellImgView.h"
#include "TPictFileCombo.h"
#include "TSettingsManager.h"

using ImageListRules::GetImageNameWithPage;
using ImageListRules::SplitImageEntry;

namespace {

const char* const kZoomItems[] = {"25",  "40",  "50",  "60",  "70",  "80",  "90",
                                  "100", "110", "120", "130", "140", "150", "175",
                                  "200", "250", "300", "400", "500"};

// The editor's keys as the virtual key codes the follow-typing rules know.
quint16 virtualKey(int key) {
    switch (key) {
        case Qt::Key_Backspace:
            return FollowTyping::kBackspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return FollowTyping::kEnter;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        default:
            // Any other key counts as typing.
            return key > 0 && key < 0x7f ? quint16(key) : quint16(0xff);
    }
}

int comboInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : -1;
}

}  // namespace

TImageNavigator::TImageNavigator(TPellImgView* view, TSettingsManager* settings,
                                 const TFileFormatList& formats, QTextEdit* editor,
                                 TImageNavigatorHooks hooks, QWidget* window)
    : QObject(window),
      m_view(view),
      m_settings(settings),
      m_formats(formats),
      m_editor(editor),
      m_hooks(std::move(hooks)),
      m_window(window),
      m_prefetcher(new TPagePrefetcher(formats, this)) {
    buildWidgets();
    buildActions();
    connect(m_view, &TPellImgView::ImgMouseDown, this, &TImageNavigator::imgMouseDown);
    connect(m_view, &TPellImgView::ImgMouseMove, this, &TImageNavigator::imgMouseMove);
    connect(m_view, &TPellImgView::ImgMouseUp, this, &TImageNavigator::imgMouseUp);
    connect(m_view, &TPellImgView::ImgKeyDown, this, &TImageNavigator::imgKeyDown);
    connect(m_view, &TPellImgView::ImgWheel, this, &TImageNavigator::imgWheel);
    if (m_editor) {
        m_editor->installEventFilter(this);
        m_editor->viewport()->installEventFilter(this);
        connect(m_editor, &QTextEdit::cursorPositionChanged, this,
                &TImageNavigator::EditorSelectionChange);
    }
    RefreshTranslation();
}

TImageNavigator::~TImageNavigator() = default;

void TImageNavigator::beep() const {
    if (m_hooks.beep)
        m_hooks.beep();
    else
        QApplication::beep();
}

TPellMouseMode& TImageNavigator::mouseMode() {
    return m_hooks.mouseMode ? *m_hooks.mouseMode : m_ownMouseMode;
}

// ---------------------------------------------------------------------------------------
// Widgets and actions

void TImageNavigator::buildWidgets() {
    m_toolBar = new QToolBar(m_window);
    m_toolBar->setObjectName(QStringLiteral("ImageToolBar"));

    m_pictFileCombo = new TPictFileCombo(m_toolBar);
    m_pictFileCombo->setObjectName(QStringLiteral("PictFileCombo"));
    m_pictFileCombo->setMaxVisibleItems(25);
    m_pictFileCombo->setMinimumContentsLength(24);
    m_pictFileCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(m_pictFileCombo, &QComboBox::activated, this, &TImageNavigator::PictFileComboClick);
    connect(m_pictFileCombo, &TPictFileCombo::closedUp, this, &TImageNavigator::FocusEditor);

    m_zoomCombo = new QComboBox(m_toolBar);
    m_zoomCombo->setObjectName(QStringLiteral("ZoomCombo"));
    m_zoomCombo->setEditable(true);
    m_zoomCombo->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : kZoomItems)
        m_zoomCombo->addItem(QLatin1String(item));
    m_zoomCombo->setCurrentText(QStringLiteral("100"));
    connect(m_zoomCombo, &QComboBox::activated, this, [this] { HandleZoomComboClick(); });
    connect(m_zoomCombo->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { HandleZoomComboClick(); });

    m_brightnessCombo = new QComboBox(m_toolBar);
    m_brightnessCombo->setObjectName(QStringLiteral("BrightnessCombo"));
    m_brightnessCombo->setEditable(true);
    m_brightnessCombo->setInsertPolicy(QComboBox::NoInsert);
    for (int v = 50; v <= 150; v += 10)
        m_brightnessCombo->addItem(QString::number(v));
    m_brightnessCombo->setCurrentText(QStringLiteral("100"));
    connect(m_brightnessCombo, &QComboBox::activated, this, [this] { BrightnessComboChange(); });
    connect(m_brightnessCombo->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { BrightnessComboChange(); });

    // Leaving a field applies what was typed in it.
    m_zoomCombo->lineEdit()->installEventFilter(this);
    m_brightnessCombo->lineEdit()->installEventFilter(this);

    m_toolBar->addWidget(m_pictFileCombo);
    m_toolBar->addWidget(m_zoomCombo);
    m_toolBar->addWidget(m_brightnessCombo);

    m_imageMenu = new QMenu(m_window);
    m_imagePopup = new QMenu(m_window);
    m_highlighterMenu = new QMenu(m_window);
    m_highlighterMenu->setObjectName(QStringLiteral("pmHighlighter"));
    m_zoomedInMenu = new QMenu(m_imageMenu);
    m_zoomedOutMenu = new QMenu(m_imageMenu);
}

QAction* TImageNavigator::addAction(const char* name, const char* text, const char* hint,
                                    const QKeySequence& key, std::function<void()> slot) {
    auto* action = new QAction(m_window);
    action->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // The shortcuts work wherever the focus is in the window.
        m_window->addAction(action);
    }
    connect(action, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    m_texts.append({action, text, hint});
    return action;
}

void TImageNavigator::buildActions() {
    auto* v = m_view;
    m_prevPictActn = addAction("PrevPictActn", QT_TR_NOOP("&Previous image"),
                               QT_TR_NOOP("Go to the previous image"), QKeySequence(Qt::Key_F5),
                               [this] { PrevPictActnExecute(); });
    m_nextPictActn =
        addAction("NextPictActn", QT_TR_NOOP("&Next image"), QT_TR_NOOP("Go to the next image"),
                  QKeySequence(Qt::Key_F6), [this] { NextPictActnExecute(); });
    m_prevPictActn->setEnabled(false);
    m_nextPictActn->setEnabled(false);
    QAction* open = addAction(
        "PictOpenActn", QT_TR_NOOP("Open &imagefile..."),
        QT_TR_NOOP("Open imagefile to transcribe"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O),
        [this] {
            const QString pict = m_settings->PictFile();
            const QString dir = pict.isEmpty() ? m_lastPictPath : QFileInfo(pict).absolutePath();
            QString filter =
                tr("Images (%1)")
                    .arg(ImageListRules::ImageMasks(m_hooks.pdfSupported && m_hooks.pdfSupported())
                             .join(QLatin1Char(' ')));
            const QString file = QFileDialog::getOpenFileName(m_window, QString(), dir, filter);
            if (!file.isEmpty())
                OpenPicture(file);
        });
    QAction* close = addAction("FileCloseImageFileActn", QT_TR_NOOP("&Close imagefile"),
                               QT_TR_NOOP("Close the current image file"), {},
                               [this] { FileCloseImageFileActnExecute(); });
    auto topOfPage = [this, v](bool left) {
        if (left)
            v->CenterHorizontalLeftPage();
        else
            v->CenterHorizontalRightPage();
        v->ScrollTo(v->HorImagePos(), v->StartVertImagePos());
        SetImageHighlighter();
    };
    QAction* topLeft =
        addAction("TopOfLeftPageActn", QT_TR_NOOP("Top of left page"),
                  QT_TR_NOOP("Go to the top of the left page on the image"),
                  QKeySequence(Qt::SHIFT | Qt::Key_F5), [=, this] { topOfPage(true); });
    QAction* topRight =
        addAction("TopOfRightPageActn", QT_TR_NOOP("Top of right page"),
                  QT_TR_NOOP("Go to the top of the right page on the image"),
                  QKeySequence(Qt::SHIFT | Qt::Key_F6), [=, this] { topOfPage(false); });
    QAction* leftPage = addAction(
        "LeftPageActn", QT_TR_NOOP("Left page"), QT_TR_NOOP("Go to the left page on the image"),
        QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F5), [v] { v->CenterHorizontalLeftPage(); });
    QAction* rightPage = addAction(
        "RightPageActn", QT_TR_NOOP("Right page"), QT_TR_NOOP("Go to the right page on the image"),
        QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F6), [v] { v->CenterHorizontalRightPage(); });
    QAction* zoomIn =
        addAction("actZoomIn", QT_TR_NOOP("Zoom In"), nullptr, {}, [this] { ImgZoomIn(false); });
    QAction* zoomOut =
        addAction("actZoomOut", QT_TR_NOOP("Zoom Out"), nullptr, {}, [this] { ImgZoomOut(false); });
    QAction* setVert =
        addAction("actImgSetVertOffset", QT_TR_NOOP("Set vertical offset"), nullptr, {}, [this, v] {
            m_settings->SetDefVertScrollPos(v->VertImagePos());
            v->SetStartVertImagePos(v->VertImagePos());
        });
    auto positioning = [this, v](THorizontalPositioningType type) {
        m_settings->SetHorPositioning(type);
        v->SetHorPositioning(type);
    };
    auto* posGroup = new QActionGroup(m_window);
    QAction* center = addAction("actSetCenterImage", QT_TR_NOOP("Horizontal center image"), nullptr,
                                {}, [=, this] { positioning(hptCenter); });
    QAction* all =
        addAction("actSetHorOffsetAll", QT_TR_NOOP("Use same horizontal offset for all images"),
                  nullptr, {}, [=, this] { positioning(hptDiffEdgeAll); });
    QAction* lr = addAction("actSetHorOffsetLeftRight",
                            QT_TR_NOOP("Use different horizontal offsets for left and right pages"),
                            nullptr, {}, [=, this] { positioning(hptDiffEdgeLeftRight); });
    for (QAction* a : {center, all, lr}) {
        a->setCheckable(true);
        posGroup->addAction(a);
    }
    QAction* setLeft =
        addAction("actImgSetHorLeftOffset", QT_TR_NOOP("Set horizontal offset for left pages"),
                  nullptr, {}, [this, v] {
                      m_settings->SetHorStartPosLeft(v->HorImagePos());
                      v->SetHorStartPosLeft(v->HorImagePos());
                  });
    QAction* setRight =
        addAction("actImgSetHorRightOffset", QT_TR_NOOP("Set horizontal offset for right pages"),
                  nullptr, {}, [this, v] {
                      m_settings->SetHorStartPosRight(v->HorImagePos());
                      v->SetHorStartPosRight(v->HorImagePos());
                  });
    QAction* isLeft = addAction("actImgLeftPage", QT_TR_NOOP("Left page"), nullptr, {}, [this, v] {
        m_settings->SetIsLeftPage(true);
        v->SetIsLeftPage(true);
    });
    QAction* isRight =
        addAction("actImgRightPage", QT_TR_NOOP("Right page"), nullptr, {}, [this, v] {
            m_settings->SetIsLeftPage(false);
            v->SetIsLeftPage(false);
        });

    // Adjustments.
    auto toggle = [this](QAction* a, auto setter, auto getter) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        (m_view->*setter)(!(m_view->*getter)());
        a->setChecked((m_view->*getter)());
        setOriginalCheck();
        QApplication::restoreOverrideCursor();
    };
    m_invertActn = addAction(
        "InvertPictActn", QT_TR_NOOP("&Inverted colors"), nullptr, {},
        [=, this] { toggle(m_invertActn, &TPellImgView::SetInverted, &TPellImgView::Inverted); });
    m_grayscaleActn =
        addAction("GrayscalePictActn", QT_TR_NOOP("&Greyscale image"), nullptr, {}, [=, this] {
            toggle(m_grayscaleActn, &TPellImgView::SetGrayScale, &TPellImgView::GrayScale);
        });
    m_sharpenActn = addAction(
        "actSharpen", QT_TR_NOOP("Sharpen"), QT_TR_NOOP("Sharpen image"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
        [=, this] { toggle(m_sharpenActn, &TPellImgView::SetSharpen, &TPellImgView::Sharpen); });
    m_autoContrastActn =
        addAction("actAutoContrast", QT_TR_NOOP("Auto Contrast"), nullptr, {}, [=, this] {
            toggle(m_autoContrastActn, &TPellImgView::SetAutoContrast, &TPellImgView::AutoContrast);
        });
    for (QAction* a : {m_invertActn, m_grayscaleActn, m_sharpenActn, m_autoContrastActn})
        a->setCheckable(true);
    QAction* rotLeft = addAction(
        "RotateLeftActn", QT_TR_NOOP("Rotate &left"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_F5),
        [this] { SetRotation(TPellRotation((m_view->Rotation() + 3) % 4)); });
    QAction* rotRight = addAction("RotateRightActn", QT_TR_NOOP("Rotate &right"), nullptr,
                                  QKeySequence(Qt::CTRL | Qt::Key_F6), [this] {
                                      SetRotation(TPellRotation((m_view->Rotation() + 1) % 4));
                                  });
    auto* rotGroup = new QActionGroup(m_window);
    m_rotActions[rot0] = addAction("NoRotationActn", QT_TR_NOOP("No Rotation"), nullptr, {},
                                   [this] { SetRotation(rot0); });
    m_rotActions[rot90] = addAction("Rot90Actn", QT_TR_NOOP("Rotate 90°"), nullptr, {},
                                    [this] { SetRotation(rot90); });
    m_rotActions[rot180] = addAction("Rot180Actn", QT_TR_NOOP("Rotate 180°"), nullptr, {},
                                     [this] { SetRotation(rot180); });
    m_rotActions[rot270] = addAction("Rot270Actn", QT_TR_NOOP("Rotate 270°"), nullptr, {},
                                     [this] { SetRotation(rot270); });
    for (QAction* a : m_rotActions) {
        a->setCheckable(true);
        rotGroup->addAction(a);
    }
    m_originalActn = addAction("OriginalImageActn", QT_TR_NOOP("Original image"), nullptr,
                               QKeySequence(Qt::Key_F4), [this] { OriginalImageActnExecute(); });
    m_originalActn->setCheckable(true);
    m_originalActn->setChecked(true);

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
    auto* filterGroup = new QActionGroup(m_window);
    for (int i = 0; i < 7; ++i) {
        QAction* a = addAction(filterNames[i], filterTexts[i], nullptr, {},
                               [this, i] { SetStretchFilter(i); });
        a->setCheckable(true);
        a->setData(i);
        filterGroup->addAction(a);
        m_filterActions << a;
        m_zoomedInMenu->addAction(a);
        m_zoomedOutMenu->addAction(a);
    }
    addAction("StretchFilterActn", nullptr, nullptr, QKeySequence(Qt::Key_F12),
              [this] { StretchFilterActnExecute(); });

    // Highlighter.
    m_actShowImageRuler =
        addAction("actShowImageRuler", QT_TR_NOOP("Show highlighter"), nullptr, {}, [this] {
            // Qt has flipped the check mark before this runs: the band shown now decides.
            m_settings->SetImageHighlighterVisible(!m_view->RulerVisible());
            SetImageHighlighter();
        });
    // SetImageHighlighter puts the check mark where the band is.
    m_actShowImageRuler->setCheckable(true);
    QAction* hlStart = addAction("actSetHighlighterStartOffset",
                                 QT_TR_NOOP("Set highlighter top offset"), nullptr, {}, [this, v] {
                                     if (!v->RulerVisible())
                                         return;
                                     m_settings->SetImageHighlighterStartOffset(v->RulerOffset());
                                     v->SetRulerStartOffset(v->RulerOffset());
                                 });
    auto hlZoom = [this, v](int value) {
        v->SetRulerZoom(value);
        m_settings->SetImageHighlighterZoom(v->RulerZoom());
    };
    auto hlBright = [this, v](int value) {
        v->SetRulerBrightness(value);
        m_settings->SetImageHighlighterBrightness(v->RulerBrightness());
    };
    QAction* hlZoomIn = addAction("actHighlighterZoomIn", QT_TR_NOOP("Zoom In"), nullptr, {},
                                  [=, this] { hlZoom(v->RulerZoom() + m_settings->ZoomStep()); });
    QAction* hlZoomOut = addAction("actHighlighterZoomOut", QT_TR_NOOP("Zoom Out"), nullptr, {},
                                   [=, this] { hlZoom(v->RulerZoom() - m_settings->ZoomStep()); });
    QAction* hlZoomReset = addAction("actResetZoom", QT_TR_NOOP("Reset to default zoom"), nullptr,
                                     {}, [=, this] { hlZoom(100); });
    QAction* hlBrInc =
        addAction("actHighlighterBrightnessInc", QT_TR_NOOP("Increase brightness"), nullptr, {},
                  [=, this] { hlBright(v->RulerBrightness() + m_settings->ZoomStep()); });
    QAction* hlBrDec =
        addAction("actHighlighterBrightnessDec", QT_TR_NOOP("Decrease brightness"), nullptr, {},
                  [=, this] { hlBright(v->RulerBrightness() - m_settings->ZoomStep()); });
    QAction* hlBrReset = addAction("actResetBrightness", QT_TR_NOOP("Reset to default brightness"),
                                   nullptr, {}, [=, this] { hlBright(110); });
    m_highlighterMenu->addAction(hlStart);
    m_highlighterMenu->addSeparator();
    m_highlighterMenu->addActions({hlZoomIn, hlZoomOut, hlZoomReset});
    m_highlighterMenu->addSeparator();
    m_highlighterMenu->addActions({hlBrInc, hlBrDec, hlBrReset});

    // The "&Image" menu.
    m_imageMenu->addActions({open, close});
    m_imageMenu->addSeparator();
    m_imageMenu->addActions({m_prevPictActn, m_nextPictActn});
    m_imageMenu->addSeparator();
    m_imageMenu->addActions({zoomIn, zoomOut, m_originalActn});
    m_imageMenu->addSeparator();
    m_imageMenu->addActions({m_invertActn, m_grayscaleActn, m_sharpenActn, m_autoContrastActn});
    m_imageMenu->addSeparator();
    m_imageMenu->addActions({rotLeft, rotRight});
    m_imageMenu->addActions(
        {m_rotActions[rot0], m_rotActions[rot90], m_rotActions[rot180], m_rotActions[rot270]});
    m_imageMenu->addSeparator();
    m_imageMenu->addMenu(m_zoomedInMenu);
    m_imageMenu->addMenu(m_zoomedOutMenu);
    m_imageMenu->addSeparator();
    m_imageMenu->addActions({topLeft, topRight, leftPage, rightPage});
    m_imageMenu->addSeparator();
    m_imageMenu->addActions({setVert, center, all, lr, setLeft, setRight});
    m_imageMenu->addSeparator();
    m_imageMenu->addAction(m_actShowImageRuler);

    m_imagePopup->addActions({zoomIn, zoomOut, m_originalActn});
    m_imagePopup->addSeparator();
    m_imagePopup->addActions({rotLeft, rotRight});
    m_imagePopup->addSeparator();
    m_imagePopup->addActions({topLeft, topRight});
    // Which side the next image shows: captioned like the menu's "Left page" and "Right
    // page" (which go to a side of the image shown), so only the pop-up offers them.
    m_imagePopup->addSeparator();
    m_imagePopup->addActions({isLeft, isRight});
}

QAction* TImageNavigator::Action(const QString& objectName) const {
    for (const Text& t : m_texts)
        if (t.action->objectName() == objectName)
            return t.action;
    return nullptr;
}

void TImageNavigator::RefreshTranslation() {
    for (const Text& t : m_texts) {
        if (t.text)
            t.action->setText(tr(t.text));
        if (t.hint)
            t.action->setToolTip(tr(t.hint));
    }
    m_imageMenu->setTitle(tr("&Image"));
    m_zoomedInMenu->setTitle(tr("Stretch filter when zoomed in"));
    m_zoomedOutMenu->setTitle(tr("Stretch filter when zoomed out"));
    m_brightnessCombo->setToolTip(tr("Change brightness (default is 100)"));
    SetPictComboHint();
}

void TImageNavigator::ApplySettings() {
    m_pictFileCombo->SetShowProgress(m_settings->ShowImageProgress());
    m_view->SetStretchFilter(TStretchFilter(m_settings->StretchFilterZoomedOut()));
    m_view->SetStretchFilterZoomedIn(TStretchFilter(m_settings->StretchFilterZoomedIn()));
    m_view->SetDisableAutoRotate(!m_settings->AutoRotateImage());
    m_view->SetRememberImageSettings(m_settings->RememberPictSettings());
    m_view->SetStartVertImagePos(m_settings->DefVertScrollPos());
    m_view->SetHorPositioning(m_settings->HorPositioning());
    m_view->SetHorStartPosLeft(m_settings->HorStartPosLeft());
    m_view->SetHorStartPosRight(m_settings->HorStartPosRight());
    m_view->SetIsLeftPage(m_settings->IsLeftPage());
    m_view->SetAlternateLeftRightRotation(m_settings->AlternateLRRotation());
    m_view->SetRulerStartOffset(m_settings->ImageHighlighterStartOffset());
    m_view->SetRulerZoom(m_settings->ImageHighlighterZoom());
    m_view->SetRulerBrightness(m_settings->ImageHighlighterBrightness());
    const char* names[] = {"actSetCenterImage", "actSetHorOffsetAll", "actSetHorOffsetLeftRight"};
    if (QAction* a = Action(QLatin1String(names[m_settings->HorPositioning()])))
        a->setChecked(true);
}

// ---------------------------------------------------------------------------------------
// The image list

QString TImageNavigator::ShownEntry() const {
    const QString pict = m_settings->PictFile();
    if (pict.isEmpty())
        return {};
    return GetImageNameWithPage(pict, m_view->CurrentPage(), m_view->PageCount());
}

int TImageNavigator::ShownIndex() const {
    const QString entry = ShownEntry();
    return entry.isEmpty() ? -1 : int(m_files.indexOf(entry));
}

void TImageNavigator::FillPictList(const QString& imgDir) {
    const auto found = ImageListRules::FindImages(
        imgDir, ImageListRules::ImageMasks(m_hooks.pdfSupported && m_hooks.pdfSupported()));
    if (!found)
        return;
    const QString pict = m_settings->PictFile();
    const ImageListRules::TPictList list =
        ImageListRules::BuildPictList(*found, pict, pict.isEmpty() ? 1 : m_view->PageCount(),
                                      m_view->CurrentPage(), knownPageCounts());
    m_files = list.files;
    m_listFolder = QDir::cleanPath(QFileInfo(imgDir).absoluteFilePath());
    const QSignalBlocker block(m_pictFileCombo);
    m_pictFileCombo->clear();
    m_pictFileCombo->addItems(list.items);
    m_pictFileCombo->setCurrentIndex(list.sel);
    SetPictComboHint();
    UpdateNavigation();
}

void TImageNavigator::UpdateNavigation() {
    const int sel = ShownIndex();
    m_prevPictActn->setEnabled(sel > 0);
    m_nextPictActn->setEnabled(sel >= 0 && sel < m_files.size() - 1);
}

void TImageNavigator::SetPictComboHint() {
    const QString pict = m_settings->PictFile();
    if (pict.isEmpty() || m_view->Empty()) {
        m_pictFileCombo->setToolTip(tr("(none)"));
        if (m_pictFileCombo->currentIndex() < 0)
            m_pictFileCombo->setPlaceholderText(tr("(none)"));
        return;
    }
    const int pos = m_pictFileCombo->currentIndex() + 1;
    const int count = m_pictFileCombo->count();
    m_pictFileCombo->setToolTip(QStringLiteral("%1\n%2 %3x%4\n%5 %6 %7 %8 (%9%)")
                                    .arg(pict, tr("width x height:"))
                                    .arg(m_view->Bitmap().width())
                                    .arg(m_view->Bitmap().height())
                                    .arg(tr("Image"))
                                    .arg(pos)
                                    .arg(tr("of"))
                                    .arg(count)
                                    .arg(count > 0 ? pos * 100 / count : 0));
}

QHash<QString, int> TImageNavigator::knownPageCounts() const {
    QHash<QString, int> counts;
    for (auto it = m_knownPages.cbegin(); it != m_knownPages.cend(); ++it) {
        const QFileInfo info(it.key());
        if (info.exists() && info.lastModified() == it->modified && info.size() == it->size)
            counts.insert(it.key(), it->count);
    }
    return counts;
}

bool TImageNavigator::LoadPict(const QString& fileName, int page) {
    return loadPict(fileName, page) == LoadOutcome::Loaded;
}

TImageNavigator::LoadOutcome TImageNavigator::loadPict(const QString& fileName, int page) {
    if (!QFileInfo::exists(fileName)) {
        ShowMessageBox(m_window,
                       tr("Cannot load image %1.\n%2").arg(fileName, tr("It does not exist!")),
                       tr("Error loading image"), QMessageBox::Warning);
        return LoadOutcome::Failed;
    }
    // Decode first: when the file cannot be read, the text stays paired with the image
    // still shown.
    const bool autoRotate = !m_view->DisableAutoRotate();
    std::optional<TDecodedPage> decoded = m_prefetcher->Take(fileName, page, autoRotate);
    if (!decoded) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        decoded = DecodePage(m_formats, fileName, page, autoRotate);
        QApplication::restoreOverrideCursor();
    }
    if (!decoded->ok()) {
        m_view->ShowDecodedPage(std::move(*decoded));  // the warning; the view keeps its page
        ReselectShownImage();
        return LoadOutcome::Failed;
    }
    const bool startingUp = m_hooks.isStartingUp && m_hooks.isStartingUp();
    // Loading the paired text moves the caret; that is no typing, so the image stays.
    m_lastKeyPressed = 0;
    if (m_settings->EachPhotoApart() && !startingUp && m_hooks.textStep &&
        !m_hooks.textStep(fileName)) {
        ReselectShownImage();
        return LoadOutcome::Abandoned;
    }
    RecordCurrentLine();
    // The page shown is the previous one after the next F6: kept decoded for F5.
    m_prefetcher->Keep(*decoded, autoRotate);
    // Its pages stay listed when the list is read again while another file is shown.
    if (decoded->pageCount > 1)
        m_knownPages.insert(fileName, {decoded->pageCount, decoded->modified, decoded->size});
    else
        m_knownPages.remove(fileName);
    m_failedEntry.clear();
    m_view->ShowDecodedPage(std::move(*decoded));
    m_settings->SetPictFile(fileName);
    m_settings->SetCurrentImagePage(m_view->CurrentPage());
    UpdatePictSettings();
    FillPictList(QFileInfo(fileName).absolutePath());
    prefetchNeighbours();
    if (m_hooks.pageShown)
        m_hooks.pageShown();
    return LoadOutcome::Loaded;
}

void TImageNavigator::prefetchNeighbours() {
    const int idx = ShownIndex();
    if (idx < 0)
        return;
    // The shown page stays decoded too: it is the previous page after the next F6.
    QList<QPair<QString, int>> pages;
    for (int i : {idx, idx + 1, idx - 1}) {
        if (i < 0 || i >= m_files.size())
            continue;
        const auto entry = SplitImageEntry(m_files.at(i));
        if (LowerExtension(entry.file) == QLatin1String("pdf"))
            continue;
        pages.append({entry.file, entry.page});
    }
    m_prefetcher->Prefetch(pages, !m_view->DisableAutoRotate());
}

void TImageNavigator::ReselectShownImage() {
    const QSignalBlocker block(m_pictFileCombo);
    m_pictFileCombo->setCurrentIndex(ShownIndex());
}

void TImageNavigator::OpenPicture(const QString& picture) {
    if (m_hooks.deleteAfterDirectoryChange)
        m_hooks.deleteAfterDirectoryChange(picture);
    if (LowerExtension(picture) == QLatin1String("pdf")) {
        if (!(m_hooks.pdfSupported && m_hooks.pdfSupported())) {
            ShowMessageBox(m_window,
                           tr("Ghostscript 32 bits is not installed on your computer.\nQuillan "
                              "cannot use pdf files without Ghostscript.\nSee my website for "
                              "instructions on how to download Ghostscript."),
                           tr("Pdf conversion"), QMessageBox::Warning);
            return;
        }
        FillPictList(QFileInfo(picture).absolutePath());
        ImageChange(int(m_files.indexOf(picture)), true, false);
        return;
    }
    if (LoadPict(picture, 1) && m_settings->TwoPageImage())
        m_view->CenterHorizontalLeftPage();
}

TImageNavigator::ChangeResult TImageNavigator::ImageChange(int newIdx, bool centerLeftPage,
                                                           bool doFileNameInsert) {
    if (m_hooks.handlePdf && !m_hooks.handlePdf(newIdx, !centerLeftPage, doFileNameInsert))
        return ChangeResult::NotLoaded;
    if (newIdx < 0 || newIdx >= m_files.size())
        return ChangeResult::NotLoaded;
    if (m_files.at(newIdx) == ShownEntry())
        return ChangeResult::NotLoaded;
    SaveImageHighlighterSettings();
    const QString target = m_files.at(newIdx);
    const auto entry = SplitImageEntry(target);
    switch (loadPict(entry.file, entry.page)) {
        case LoadOutcome::Loaded:
            break;
        case LoadOutcome::Abandoned:
            return ChangeResult::Abandoned;
        case LoadOutcome::Failed:
            m_changeFailedEntry = target;
            return ChangeResult::Failed;
    }
    if (m_settings->TwoPageImage()) {
        if (centerLeftPage)
            m_view->CenterHorizontalLeftPage();
        else
            m_view->CenterHorizontalRightPage();
    }
    if (doFileNameInsert && m_settings->InsertFileOnNextImage() && m_hooks.insertAutoText) {
        bool* correcting = m_hooks.correcting;
        if (correcting)
            *correcting = true;
        m_hooks.insertAutoText();
        RecordCurrentLine();
        if (correcting)
            *correcting = false;
    }
    FocusEditor();
    return ChangeResult::Changed;
}

void TImageNavigator::SwitchLeftRightPage() {
    if (m_settings->HorPositioning() != hptDiffEdgeLeftRight)
        return;
    m_settings->SetIsLeftPage(!m_settings->IsLeftPage());
    m_view->SetIsLeftPage(!m_view->IsLeftPage());
}

int TImageNavigator::stepTarget(int shown, int step) const {
    const int failed = m_failedEntry.isEmpty() ? -1 : int(m_files.indexOf(m_failedEntry));
    // Pressed again after that entry failed: go on from it, in the direction it lay.
    const bool pastFailed = failed >= 0 && (step > 0 ? failed > shown : failed < shown);
    return (pastFailed ? failed : shown) + step;
}

void TImageNavigator::NextPictActnExecute() {
    if (m_files.size() < 2)
        return;
    const int idx = ShownIndex();
    const int target = idx < 0 ? -1 : stepTarget(idx, 1);
    if (target < 0 || target >= m_files.size()) {
        beep();
        return;
    }
    // The new page is placed by the flipped side; a change that does not happen flips back.
    SwitchLeftRightPage();
    const QString left = m_files.at(idx);
    switch (ImageChange(target, true, true)) {
        case ChangeResult::Changed:
            // Only once the move has happened: a cancelled move keeps the page it stays on.
            if (m_hooks.deleteAfterLastImage)
                m_hooks.deleteAfterLastImage(left);
            break;
        case ChangeResult::Failed:
            m_failedEntry = m_changeFailedEntry;
            SwitchLeftRightPage();
            break;
        case ChangeResult::Abandoned:
            SwitchLeftRightPage();
            break;
        case ChangeResult::NotLoaded:
            break;
    }
}

void TImageNavigator::PrevPictActnExecute() {
    if (m_files.size() < 2)
        return;
    const int idx = ShownIndex();
    const int target = idx < 0 ? -1 : stepTarget(idx, -1);
    if (target < 0) {
        beep();
        return;
    }
    SwitchLeftRightPage();
    const ChangeResult result = ImageChange(target, false, false);
    if (result == ChangeResult::Failed)
        m_failedEntry = m_changeFailedEntry;
    if (result == ChangeResult::Abandoned || result == ChangeResult::Failed)
        SwitchLeftRightPage();
}

void TImageNavigator::PictFileComboClick(int index) {
    const int shown = ShownIndex();
    const bool flip = m_settings->HorPositioning() == hptDiffEdgeLeftRight && shown >= 0 &&
                      std::abs(shown - index) % 2 == 1;
    if (flip)
        SwitchLeftRightPage();
    const ChangeResult result = ImageChange(index, true, false);
    if ((result == ChangeResult::Abandoned || result == ChangeResult::Failed) && flip)
        SwitchLeftRightPage();
    // A pick from the list starts F6 and F5 afresh from the image shown.
    m_failedEntry.clear();
    ReselectShownImage();
}

void TImageNavigator::FileCloseImageFileActnExecute() {
    m_lastPictPath = QFileInfo(m_settings->PictFile()).absolutePath();
    SaveImageHighlighterSettings();
    m_view->Clear();
    m_settings->SetPictFile(QString());
    m_view->UpdateImageSettings(false);
    UpdatePictSettings();
    m_files.clear();
    m_listFolder.clear();
    {
        const QSignalBlocker block(m_pictFileCombo);
        m_pictFileCombo->clear();
    }
    SetPictComboHint();
    UpdateNavigation();
}

// PdfImageListLink ----------------------------------------------------------------------

QString TImageNavigator::Folder() const {
    // The list may show another folder than the image's: a PDF opened from elsewhere
    // lists its own folder while the old image is still shown.
    if (!m_listFolder.isEmpty())
        return m_listFolder;
    const QString pict = m_settings->PictFile();
    return pict.isEmpty() ? m_lastPictPath : QFileInfo(pict).absolutePath();
}

void TImageNavigator::InsertEntry(int index, const QString& file) {
    index = std::clamp(index, 0, int(m_files.size()));
    m_files.insert(index, file);
    const QSignalBlocker block(m_pictFileCombo);
    m_pictFileCombo->insertItem(index, QFileInfo(file).fileName());
    UpdateNavigation();
}

void TImageNavigator::RemoveEntry(int index) {
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    const QSignalBlocker block(m_pictFileCombo);
    m_pictFileCombo->removeItem(index);
    UpdateNavigation();
}

QString TImageNavigator::CurrentPictFile() const {
    return m_settings->PictFile();
}

void TImageNavigator::ShowEntry(const QString& file, bool doFileNameInsert) {
    ImageChange(int(m_files.indexOf(file)), true, doFileNameInsert);
}

void TImageNavigator::CurrentPictureRemoved() {
    m_lastPictPath = QFileInfo(m_settings->PictFile()).absolutePath();
    m_view->Clear();
    m_settings->SetPictFile(QString());
    SetPictComboHint();
}

void TImageNavigator::FocusEditor() {
    if (m_editor && m_editor->isVisible() && m_editor->isEnabled())
        m_editor->setFocus();
}

// ---------------------------------------------------------------------------------------
// Per-image refresh, zoom and brightness

void TImageNavigator::setOriginalCheck() {
    m_originalActn->setChecked(m_view->AllDefault());
}

void TImageNavigator::updateAdjustmentChecks() {
    m_invertActn->setChecked(m_view->Inverted());
    m_grayscaleActn->setChecked(m_view->GrayScale());
    m_sharpenActn->setChecked(m_view->Sharpen());
    m_autoContrastActn->setChecked(m_view->AutoContrast());
}

void TImageNavigator::UpdatePictSettings() {
    UpdateBrightnessCombo();
    if (m_settings->RememberPictSettings()) {
        updateAdjustmentChecks();
        SetImageHighlighter();
    } else {
        for (QAction* a : {m_invertActn, m_grayscaleActn, m_sharpenActn, m_autoContrastActn})
            a->setChecked(false);
    }
    UpdateRotationChecks();
    UpdatePictSize(true);
}

void TImageNavigator::UpdatePictSize(bool changePosition) {
    setOriginalCheck();
    if (m_settings->HorScrollEntirePict())
        m_view->SetHorOverSize(m_view->Geometry().ViewportSize().width() / 2);
    if (changePosition) {
        if (m_hooks.projectLoading && *m_hooks.projectLoading)
            m_view->ScrollTo(m_settings->HorPictPos(), m_settings->VertPictPos());
        else
            m_view->ScrollTo(m_view->Geometry().HScroll().Position(),
                             m_settings->DefVertScrollPos());
    }
    UpdateZoomCombo();
}

void TImageNavigator::AddNumber2Combo(int value, QComboBox* combo) {
    const QString text = QString::number(value);
    if (combo->findText(text) >= 0)
        return;
    int at = combo->count();
    for (int i = 0; i < combo->count(); ++i) {
        const int item = std::max(0, comboInt(combo->itemText(i)));
        if (item >= value) {
            at = i;
            break;
        }
    }
    combo->insertItem(at, text);
}

void TImageNavigator::SetZoomCombo() {
    AddNumber2Combo(m_view->Zoom(), m_zoomCombo);
}

void TImageNavigator::UpdateZoomCombo() {
    SetZoomCombo();
    const int zoom = m_view->Zoom();
    {
        const QSignalBlocker block(m_zoomCombo);
        m_zoomCombo->setCurrentIndex(m_zoomCombo->findText(QString::number(zoom)));
    }
    m_zoomedInMenu->setEnabled(zoom <= 99);
    m_zoomedOutMenu->setEnabled(zoom >= 101);
    if (zoom == 100)
        return;
    const int filter = zoom <= 99 ? m_view->StretchFilterZoomedIn() : m_view->StretchFilter();
    if (filter < 0 || filter >= m_filterActions.size()) {
        beep();
        return;
    }
    m_filterActions.at(filter)->setChecked(true);
}

void TImageNavigator::HandleZoomComboClick() {
    const int v = comboInt(m_zoomCombo->currentText());
    if (v > 0)
        m_view->SetZoom(v);
    UpdateZoomCombo();
    FocusEditor();
}

void TImageNavigator::ZoomComboExit() {
    const int v = comboInt(m_zoomCombo->currentText());
    if (v != m_view->Zoom() && v > 0)
        m_view->SetZoom(v);
    UpdateZoomCombo();
}

void TImageNavigator::imgZoomBy(int step, bool centerAroundMouse) {
    const int v = m_view->Zoom() + step;
    if (v > TImgViewGeometry::kMaxZoom || v < TImgViewGeometry::kMinZoom)
        return;
    const bool changed =
        centerAroundMouse
            ? m_view->ZoomToPoint(v, m_view->viewport()->mapFromGlobal(QCursor::pos()))
            : m_view->SetZoom(v);
    if (changed)
        UpdateZoomCombo();
}

void TImageNavigator::ImgZoomIn(bool centerAroundMouse) {
    imgZoomBy(m_settings->ZoomStep(), centerAroundMouse);
}

void TImageNavigator::ImgZoomOut(bool centerAroundMouse) {
    imgZoomBy(-m_settings->ZoomStep(), centerAroundMouse);
}

void TImageNavigator::UpdateBrightnessCombo() {
    AddNumber2Combo(m_view->Brightness(), m_brightnessCombo);
    {
        const QSignalBlocker block(m_brightnessCombo);
        m_brightnessCombo->setCurrentIndex(
            m_brightnessCombo->findText(QString::number(m_view->Brightness())));
    }
    setOriginalCheck();
    FocusEditor();
}

void TImageNavigator::BrightnessComboChange() {
    const int v = comboInt(m_brightnessCombo->currentText());
    if (v >= 50 && v <= 150)
        m_view->SetBrightness(v);
    UpdateBrightnessCombo();
}

void TImageNavigator::IncreaseBrightness() {
    m_view->SetBrightness(m_view->Brightness() + m_settings->ZoomStep());
    UpdateBrightnessCombo();
}

void TImageNavigator::DecreaseBrightness() {
    m_view->SetBrightness(m_view->Brightness() - m_settings->ZoomStep());
    UpdateBrightnessCombo();
}

// ---------------------------------------------------------------------------------------
// Adjustments

void TImageNavigator::SetRotation(TPellRotation rotation) {
    if (rotation == m_view->Rotation()) {
        UpdateRotationChecks();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_view->SetRotation(rotation);
    UpdatePictSize(true);
    UpdateRotationChecks();
    QApplication::restoreOverrideCursor();
}

void TImageNavigator::UpdateRotationChecks() {
    m_rotActions[m_view->Rotation()]->setChecked(true);
}

void TImageNavigator::OriginalImageActnExecute() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TPellRotation r = m_view->Rotation();
    m_view->ResetImage(true);
    UpdatePictSize(r != rot0);
    {
        const QSignalBlocker block(m_brightnessCombo);
        m_brightnessCombo->setCurrentIndex(m_brightnessCombo->findText(QStringLiteral("100")));
    }
    updateAdjustmentChecks();
    UpdateRotationChecks();
    setOriginalCheck();
    QApplication::restoreOverrideCursor();
}

void TImageNavigator::SetStretchFilter(int filter) {
    const int zoom = m_view->Zoom();
    if (zoom < 100) {
        m_view->SetStretchFilterZoomedIn(TStretchFilter(filter));
        m_settings->SetStretchFilterZoomedIn(filter);
    } else if (zoom == 100) {
        beep();
    } else {
        m_view->SetStretchFilter(TStretchFilter(filter));
        m_settings->SetStretchFilterZoomedOut(filter);
    }
    UpdateZoomCombo();
}

void TImageNavigator::StretchFilterActnExecute() {
    const int next = (m_view->CurrentFilter() + 1) % 7;
    if (m_view->Zoom() < 100) {
        m_view->SetStretchFilterZoomedIn(TStretchFilter(next));
        m_settings->SetStretchFilterZoomedIn(next);
    } else {
        m_view->SetStretchFilter(TStretchFilter(next));
        m_settings->SetStretchFilterZoomedOut(next);
    }
    UpdateZoomCombo();
}

// ---------------------------------------------------------------------------------------
// Highlighter settings

void TImageNavigator::SetImageHighlighter() {
    m_view->SetRulerVisible(m_settings->ImageHighlighterVisible());
    m_actShowImageRuler->setChecked(m_view->RulerVisible());
    if (m_view->RulerVisible()) {
        if (m_hooks.projectLoading && *m_hooks.projectLoading)
            m_view->SetRulerOffset(m_settings->ImageHighlighterOffset());
        else
            m_view->SetRulerOffset(m_settings->ImageHighlighterStartOffset());
        m_view->SetRulerHeight(m_settings->ImageHighlighterHeight());
    }
    m_view->SetRulerStartOffset(m_settings->ImageHighlighterStartOffset());
    m_view->SetRulerZoom(m_settings->ImageHighlighterZoom());
    m_view->SetRulerBrightness(m_settings->ImageHighlighterBrightness());
}

void TImageNavigator::SaveImageHighlighterSettings() {
    if (!m_view->RulerVisible())
        return;
    m_settings->SetImageHighlighterOffset(m_view->RulerOffset());
    m_settings->SetImageHighlighterHeight(m_view->RulerHeight());
    m_settings->SetImageHighlighterStartOffset(m_view->RulerStartOffset());
    m_settings->SetImageHighlighterZoom(m_view->RulerZoom());
    m_settings->SetImageHighlighterBrightness(m_view->RulerBrightness());
}

// ---------------------------------------------------------------------------------------
// Mouse, keys and wheel on the image

void TImageNavigator::imgMouseDown(QMouseEvent* event, bool onLayer) {
    TPellMouseMode& mode = mouseMode();
    if (onLayer && mode != pmmSelectImage) {
        m_view->RBLayerVisible(true);
        mode = pmmLayerHandling;
        if (event->button() == Qt::RightButton)
            m_highlighterMenu->popup(event->globalPosition().toPoint());
        return;
    }
    if (mode == pmmLayerHandling) {
        mode = pmmMoveImage;
        m_view->RBLayerVisible(false);
    }
    if (mode == pmmMoveImage) {
        if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
            m_capturing = true;
            m_view->viewport()->setCursor(Qt::ClosedHandCursor);
        } else if (event->button() == Qt::RightButton) {
            m_imagePopup->popup(event->globalPosition().toPoint());
        }
    }
    m_lastMousePos = event->position().toPoint();
}

void TImageNavigator::imgMouseMove(QMouseEvent* event, bool onLayer) {
    TPellMouseMode& mode = mouseMode();
    const QPoint p = event->position().toPoint();
    if (mode == pmmLayerHandling) {
        if (onLayer)
            return;
        mode = pmmMoveImage;
        m_view->RBLayerVisible(false);
        if (m_settings->GoBackToEditor())
            FocusEditor();
    }
    if (mode != pmmMoveImage)
        return;
    if (m_capturing) {
        m_view->viewport()->setCursor(Qt::ClosedHandCursor);
        m_view->Scroll(m_lastMousePos.x() - p.x(), m_lastMousePos.y() - p.y());
        m_lastMousePos = p;
    } else {
        m_view->viewport()->setCursor(Qt::OpenHandCursor);
    }
}

void TImageNavigator::imgMouseUp(QMouseEvent*) {
    if (mouseMode() != pmmMoveImage)
        return;
    m_view->viewport()->setCursor(Qt::OpenHandCursor);
    m_capturing = false;
    if (m_settings->GoBackToEditor())
        FocusEditor();
}

bool TImageNavigator::scrollImageByKey(int key) {
    using Step = void (TPellImgView::*)();
    static const QHash<int, Step> steps = {{Qt::Key_PageUp, &TPellImgView::VScrollPgUp},
                                           {Qt::Key_PageDown, &TPellImgView::VScrollPgDn},
                                           {Qt::Key_End, &TPellImgView::VScrollEnd},
                                           {Qt::Key_Home, &TPellImgView::VScrollHome},
                                           {Qt::Key_Left, &TPellImgView::HScrollLeft},
                                           {Qt::Key_Right, &TPellImgView::HScrollRight},
                                           {Qt::Key_Up, &TPellImgView::VScrollUp}};
    const auto step = steps.find(key);
    if (step == steps.end())
        return false;
    (m_view->*step.value())();
    return true;
}

void TImageNavigator::imgKeyDown(QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Down)
        m_view->VScrollDn();
    else if (keypad && key == Qt::Key_Plus)
        ImgZoomIn(false);
    else if (keypad && key == Qt::Key_Minus)
        ImgZoomOut(false);
    else if (!scrollImageByKey(key))
        return;
    event->accept();
}

void TImageNavigator::imgWheel(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const bool up = delta > 0;
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const QPoint p = event->position().toPoint();
    if (mods & Qt::ControlModifier && !(mods & Qt::AltModifier)) {
        const bool shift = mods & Qt::ShiftModifier;
        if (m_view->RulerHitTest(p)) {
            const int step = up ? m_settings->ZoomStep() : -m_settings->ZoomStep();
            if (shift) {
                m_view->SetRulerBrightness(m_view->RulerBrightness() + step);
                m_settings->SetImageHighlighterBrightness(m_view->RulerBrightness());
            } else {
                m_view->SetRulerZoom(m_view->RulerZoom() + step);
                m_settings->SetImageHighlighterZoom(m_view->RulerZoom());
            }
        } else if (shift) {
            if (up)
                IncreaseBrightness();
            else
                DecreaseBrightness();
        } else {
            const int v = m_view->Zoom() + (up ? m_settings->ZoomStep() : -m_settings->ZoomStep());
            if (v >= TImgViewGeometry::kMinZoom && v <= TImgViewGeometry::kMaxZoom &&
                m_view->ZoomToPoint(v, p))
                UpdateZoomCombo();
        }
    } else if (mods == Qt::NoModifier) {
        if (up)
            m_view->VScrollUp();
        else
            m_view->VScrollDn();
    }
}

// ---------------------------------------------------------------------------------------
// The image follows the typing

int TImageNavigator::caretLine() const {
    // The visual line of the caret, counting wrapped lines.
    const QTextCursor cursor = m_editor->textCursor();
    const QTextBlock current = cursor.block();
    int line = 0;
    for (QTextBlock b = m_editor->document()->begin(); b.isValid() && b != current; b = b.next())
        line += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    if (current.layout()) {
        const QTextLine l = current.layout()->lineForTextPosition(cursor.positionInBlock());
        if (l.isValid())
            line += l.lineNumber();
    }
    return line;
}

void TImageNavigator::RecordCurrentLine() {
    if (m_editor)
        m_currentLine = caretLine();
}

void TImageNavigator::moveImageDown(int pixels) {
    const int before = m_view->VertImagePos();
    m_view->Scroll(0, pixels);
    const int shortfall = FollowTyping::Shortfall(before, m_view->VertImagePos(), pixels);
    if (m_view->RulerVisible() && shortfall > 0)
        m_view->RulerLayerScrollToY(shortfall);
}

bool TImageNavigator::EditorKeyDown(QKeyEvent* event) {
    m_lastKeyPressed = virtualKey(event->key());
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier |
                                                             Qt::ShiftModifier | Qt::MetaModifier);
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (m_settings->MoveOnEnter())
            moveImageDown(m_settings->NumPixels2Move());
        return false;
    }
    if (mods == (Qt::ControlModifier | Qt::AltModifier)) {
        if (key == Qt::Key_Down) {
            const int before = m_view->VertImagePos();
            m_view->VScrollDn();
            const int shortfall = FollowTyping::Shortfall(before, m_view->VertImagePos(),
                                                          m_settings->NumPixels2Move());
            if (m_view->RulerVisible() && shortfall > 0)
                m_view->RulerLayerScrollToY(shortfall);
            return true;
        }
        // The zoom keys go on to the editor as well.
        if (keypad && key == Qt::Key_Plus)
            ImgZoomIn(false);
        else if (keypad && key == Qt::Key_Minus)
            ImgZoomOut(false);
        else
            return scrollImageByKey(key);
        return false;
    }
    if (mods == Qt::ControlModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        QScrollBar* bar = m_editor->verticalScrollBar();
        const int line = m_editor->fontMetrics().lineSpacing();
        bar->setValue(bar->value() + (key == Qt::Key_Up ? -line : line));
        return true;
    }
    return false;
}

void TImageNavigator::EditorSelectionChange() {
    if (!m_editor || (m_hooks.isStartingUp && m_hooks.isStartingUp()) ||
        (m_hooks.correcting && *m_hooks.correcting))
        return;
    const int line = caretLine();
    if (m_settings->MoveOnWrap()) {
        const int step = FollowTyping::WrapStep(line, m_currentLine, m_lastKeyPressed,
                                                m_settings->NumPixels2Move());
        if (step != 0)
            m_view->Scroll(0, step);
    }
    m_currentLine = line;
    m_lastKeyPressed = 0;
}

bool TImageNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (m_editor && watched == m_editor && event->type() == QEvent::KeyPress)
        return EditorKeyDown(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_zoomCombo->lineEdit())
            ZoomComboExit();
        else if (watched == m_brightnessCombo->lineEdit())
            BrightnessComboChange();
    }
    if (m_editor && watched == m_editor->viewport() && event->type() == QEvent::MouseButtonPress &&
        mouseMode() == pmmLayerHandling) {
        mouseMode() = pmmMoveImage;
        m_view->RBLayerVisible(false);
    }
    return QObject::eventFilter(watched, event);
}
