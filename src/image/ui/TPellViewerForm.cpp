// The extra image window; see the header.
#include "TPellViewerForm.h"

#include "ImageKeys.h"
#include "IniStorage.h"
#include "PellUtils.h"
#include "TCommandRegistry.h"
#include "TPellImgView.h"
#include "TSettingsManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <climits>

namespace {

// Ends in the separator, so a key is this prefix plus a bare name, as in ImageViewer\Left.
// CurrentImageKey in the header spells the same section out by itself, so a rename has to change
// both.
const QString placementSection = QStringLiteral("ImageViewer\\");

// "Desc (*.a;*.b)|*.a;*.b|..." as the file dialog's name filters.
QStringList nameFilters(const QString& pipeFilter) {
    // The parts alternate between description and patterns. The loop takes them in pairs, so a
    // last part without a partner is dropped and an empty filter text gives an empty list.
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Cuts the description at its first " (", since the patterns are appended again below with
        // spaces, the separator Qt expects: "Scans (*.a;*.b)|*.a;*.b" becomes "Scans (*.a *.b)".
        const QString description = parts[i].section(QStringLiteral(" ("), 0, 0);
        filters.append(description + QStringLiteral(" (") +
                       QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

}  // namespace

TPellViewerForm::TPellViewerForm(TSettingsManager* settings, IniStorage* storage,
                                 const TFileFormatList& formats, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_storage(storage) {
    setObjectName(QStringLiteral("TPellViewerForm"));
    // Closing the window also deletes it, with its view, toolbar and commands as children, so a
    // pointer to the form must not be used after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    m_commands = new TCommandRegistry(this);
    m_view = new TPellImgView(formats, this);
    m_view->setObjectName(QStringLiteral("ImgView"));
    m_view->SetCentered(false);
    m_view->SetPageScrollOverlap(15);
    m_view->viewport()->setCursor(Qt::OpenHandCursor);
    // Shows the view's load failures over this window. A file that does not exist never gets that
    // far: DoLoadImage warns of it first.
    m_view->SetWarningHandler([this](const QString& text, const QString& caption) {
        ShowMessageBox(this, text, caption, QMessageBox::Warning);
    });

    m_commands->Register({.name = "OpenImageActn",
                          .category = "ImageViewer",
                          .caption = QT_TR_NOOP("Open image..."),
                          .hint = QT_TR_NOOP("Open image file..."),
                          .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O),
                          .icon = "document-open"},
                         [this] { openImage(); });
    m_commands->Register({.name = "CloseActn",
                          .category = "ImageViewer",
                          .caption = QT_TR_NOOP("Close"),
                          .hint = QT_TR_NOOP("Close extra image viewer"),
                          .icon = "window-close"},
                         [this] { close(); });
    // Adding 3 modulo 4 is one step back without a negative value: 0 becomes 3, whereas 0 - 1
    // would stay -1 under the % operator.
    m_commands->Register({.name = "RotateLeftActn",
                          .category = "ImageViewer",
                          .caption = QT_TR_NOOP("Rotate &left"),
                          .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F5),
                          .icon = "object-rotate-left"},
                         [this] { SetRotation(TPellRotation((int(m_view->Rotation()) + 3) % 4)); });
    m_commands->Register({.name = "RotateRightActn",
                          .category = "ImageViewer",
                          .caption = QT_TR_NOOP("Rotate &right"),
                          .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F6),
                          .icon = "object-rotate-right"},
                         [this] { SetRotation(TPellRotation((int(m_view->Rotation()) + 1) % 4)); });

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->addAction(m_commands->Action(QStringLiteral("OpenImageActn")));
    m_toolBar->addAction(m_commands->Action(QStringLiteral("CloseActn")));
    // The rotations work by their keys; the window itself stays as plain as its design.
    addAction(m_commands->Action(QStringLiteral("RotateLeftActn")));
    addAction(m_commands->Action(QStringLiteral("RotateRightActn")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);

    // The view only reports the mouse, wheel and keys; what they do is decided in the handlers
    // below. The layer flag is dropped because a press means the same everywhere in this window.
    connect(m_view, &TPellImgView::ImgMouseDown, this,
            [this](QMouseEvent* e, bool) { imgMouseDown(e); });
    connect(m_view, &TPellImgView::ImgMouseMove, this,
            [this](QMouseEvent* e, bool) { imgMouseMove(e); });
    connect(m_view, &TPellImgView::ImgMouseUp, this, &TPellViewerForm::imgMouseUp);
    connect(m_view, &TPellImgView::ImgWheel, this, &TPellViewerForm::imgWheel);
    connect(m_view, &TPellImgView::ImgKeyDown, this, &TPellViewerForm::imgKeyDown);

    restorePlacement();
    InitPellForm(this);
}

TPellViewerForm::~TPellViewerForm() = default;

void TPellViewerForm::RefreshTranslation() {
    if (m_imageName.isEmpty())
        setWindowTitle(QString());
}

void TPellViewerForm::SetRotation(TPellRotation ARot) {
    if (ARot != m_view->Rotation())
        m_view->SetRotation(ARot);
}

void TPellViewerForm::DoLoadImage(const QString& AFileName) {
    // The name, the title and the stored path change only after a successful load, so a file that
    // fails is not the one opened next time.
    if (!QFileInfo::exists(AFileName)) {
        ShowMessageBox(this,
                       tr("Cannot load image %1.\n%2").arg(AFileName, tr("It does not exist!")),
                       tr("Error loading image"), QMessageBox::Warning);
        return;
    }
    // Override cursors form a stack: the restore has to come before the return on failure, or the
    // wait cursor would stay for the whole program.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool loaded = m_view->LoadImageFromFile(AFileName, 1);
    QApplication::restoreOverrideCursor();
    if (!loaded)
        return;
    m_imageName = AFileName;
    setWindowTitle(AFileName);
    // Stored at once rather than on closing, unlike the placement.
    m_storage->WriteString(CurrentImageKey(), AFileName);
}

// The constructor does not call this, so the caller decides when to load. A stored file that has
// since gone brings up DoLoadImage's warning.
void TPellViewerForm::ShowStoredImage() {
    const QString stored = m_storage->ReadString(CurrentImageKey());
    if (stored.isEmpty())
        setWindowTitle(QString());
    else
        DoLoadImage(stored);
}

void TPellViewerForm::openImage() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ViewerOpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = nameFilters(TSettingsManager::GetImageFilters(false, true));
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.constFirst());
    // Starts in the folder of the image shown; before a first successful load the dialog picks its
    // own folder.
    if (!m_imageName.isEmpty())
        dialog.setDirectory(QFileInfo(m_imageName).absolutePath());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        DoLoadImage(dialog.selectedFiles().constFirst());
}

void TPellViewerForm::imgMouseDown(QMouseEvent* event) {
    // Only the left button without Ctrl starts a drag.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
        m_capturing = true;
        m_view->viewport()->setCursor(Qt::ClosedHandCursor);
    }
    m_lastMousePos = event->position().toPoint();
}

void TPellViewerForm::imgMouseMove(QMouseEvent* event) {
    if (!m_capturing)
        return;
    const QPoint p = event->position().toPoint();
    // The old point minus the new one: a move from x 100 to x 90 scrolls by 10, so the page goes
    // along with the hand.
    m_view->Scroll(m_lastMousePos.x() - p.x(), m_lastMousePos.y() - p.y());
    // Each event scrolls by the distance since the one before; with the starting point kept, the
    // distances would add up.
    m_lastMousePos = p;
}

// The button is not checked, so the release of any button ends the drag.
void TPellViewerForm::imgMouseUp(QMouseEvent*) {
    m_capturing = false;
    m_view->viewport()->setCursor(Qt::OpenHandCursor);
}

void TPellViewerForm::imgWheel(QWheelEvent* event) {
    // A purely horizontal wheel movement has no vertical part and would otherwise count as a step
    // down.
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // Only the direction counts: a delta of 15 moves as far as one of 120.
    const bool up = delta > 0;
    // Leaves out other modifiers, such as the keypad flag, so that the exact comparisons below
    // hold. Shift, Alt and combinations match neither branch and do nothing.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier) {
        // The step is not cut to fit the range: at 990 with a step of 20 the zoom stays 990 and
        // does not go to 1000.
        const int zoom = m_view->Zoom() + (up ? 1 : -1) * m_settings->ZoomStep();
        // A step out of the view's range does nothing here, not even a beep.
        if (zoom >= 20 && zoom <= 1000)
            m_view->ZoomToPoint(zoom, event->position().toPoint());
    } else if (mods == Qt::NoModifier) {
        if (up)
            m_view->VScrollUp();
        else
            m_view->VScrollDn();
    }
}

void TPellViewerForm::imgKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down)
        m_view->VScrollDn();
    else if (!ImageKeys::ScrollImageByKey(m_view, event->key()))
        return;
    event->accept();
}

void TPellViewerForm::restorePlacement() {
    const int width = m_storage->ReadInteger(placementSection + QStringLiteral("Width"), 680);
    const int height = m_storage->ReadInteger(placementSection + QStringLiteral("Height"), 441);
    // The size must be set before the position, because centring uses rect(): a window of 680 by
    // 441 on a free area of 1024 by 768 at the origin goes to 511 - 339 = 172 and 383 - 220 = 163.
    resize(std::max(width, 200), std::max(height, 150));
    const QRect screen = QApplication::primaryScreen()
                             ? QApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    // INT_MIN stands for a missing entry, since 0 and negative values are real positions on a
    // desktop with several screens.
    const int left = m_storage->ReadInteger(placementSection + QStringLiteral("Left"), INT_MIN);
    const int top = m_storage->ReadInteger(placementSection + QStringLiteral("Top"), INT_MIN);
    const QRect stored(left, top, width, height);
    // Any overlap with the primary screen's free area is enough to keep the stored position;
    // otherwise the window is centred there.
    if (left != INT_MIN && top != INT_MIN && screen.intersects(stored))
        move(left, top);
    else
        move(screen.center() - rect().center());
}

void TPellViewerForm::savePlacement() {
    // x() and y() include the window frame as move() does, while width() and height() leave it out
    // as resize() does, so the values read back give the same placement.
    m_storage->WriteInteger(placementSection + QStringLiteral("Left"), x());
    m_storage->WriteInteger(placementSection + QStringLiteral("Top"), y());
    m_storage->WriteInteger(placementSection + QStringLiteral("Width"), width());
    m_storage->WriteInteger(placementSection + QStringLiteral("Height"), height());
}

void TPellViewerForm::closeEvent(QCloseEvent* event) {
    // This is the only place that saves, so a window destroyed without being closed keeps its
    // earlier stored placement.
    savePlacement();
    QWidget::closeEvent(event);
}
