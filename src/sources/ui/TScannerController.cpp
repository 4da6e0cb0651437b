// The scanner commands; see the header.
#include "TScannerController.h"

#include "PellUtils.h"
#include "TCommandRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <memory>

using ScanFiles::TScanFileType;

// Registers two commands, one that chooses a scanner and one that scans a page, and carries a scan
// through to a saved file. GetTwainImage picks the device, runs scanOnWorker and passes a good
// picture to TwainScanningDone, which shows it, asks for a name and saves it; other outcomes go to
// tell. The chosen device and the scan counter last as long as the object. The image side is
// reached through the host's functions, so these must be set before a scan is handled.
TScannerController::TScannerController(TScanHost host, TCommandRegistry& commands, QWidget* window)
    : QObject(window), m_host(std::move(host)), m_window(window) {
    commands.Register({.name = "GetTwainImage",
                       .category = "FileActions",
                       .caption = QT_TR_NOOP("Ac&quire image..."),
                       .hint = QT_TR_NOOP("Scan a page and save it with the images"),
                       .icon = "scanner"},
                      [this] { GetTwainImage(); });
    commands.Register({.name = "GetTwainSource",
                       .category = "FileActions",
                       .caption = QT_TR_NOOP("Select Twain source..."),
                       .hint = QT_TR_NOOP("Choose the scanner to acquire images from")},
                      [this] { GetTwainSource(); });
}

void TScannerController::GetTwainSource() {
    QString error;
    // The device search runs on the calling thread and holds up the window until it returns, hence
    // the wait cursor. It is restored before any message or dialog appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<TScanDevice> devices = SaneScanner::ListDevices(&error);
    QApplication::restoreOverrideCursor();
    if (devices.isEmpty()) {
        tell({TScanResult::NoDevice, {}, error});
        return;
    }
    QDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("ScannerSourceDialog"));
    dialog.setWindowTitle(tr("Select source"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(tr("Sources:"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("SourceList"));
    for (const TScanDevice& device : devices) {
        auto* item = new QListWidgetItem(
            device.Description() + QStringLiteral("  [") + device.Name + QLatin1Char(']'), list);
        // The row text is for reading only; the device name is kept as item data, so the choice
        // does not depend on parsing the text.
        item->setData(Qt::UserRole, device.Name);
        if (device.Name == m_device)
            list->setCurrentItem(item);
    }
    // Applies when no device was chosen before or the chosen one is no longer found, so that OK
    // has a row to return.
    if (!list->currentItem())
        list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(420, 260);
    // Cancelling leaves the earlier choice as it was.
    if (dialog.exec() == QDialog::Accepted && list->currentItem())
        m_device = list->currentItem()->data(Qt::UserRole).toString();
}

// Scans on a second thread while a local event loop keeps the progress dialog alive, and returns
// once that thread has ended. The flag, the percentage and the result are shared pointers held by
// both sides; the first two are atomic because both threads use them during the scan.
TScanResult TScannerController::scanOnWorker(const QString& device) {
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto percent = std::make_shared<std::atomic<int>>(0);
    auto result = std::make_shared<TScanResult>();
    QThread* worker = QThread::create([device, cancel, percent, result] {
        *result = SaneScanner::ScanPage(device, cancel.get(), [percent](int p) { *percent = p; });
    });
    QProgressDialog dialog(tr("Scanning..."), tr("Cancel"), 0, 100, m_window);
    dialog.setObjectName(QStringLiteral("ScanProgress"));
    dialog.setWindowTitle(tr("Acquire image"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // Cancelling only raises the flag. The function still waits until ScanPage returns, and the
    // result it gives decides what the user is told.
    connect(&dialog, &QProgressDialog::canceled, [cancel] { *cancel = true; });
    QTimer ticker;
    // The worker must not touch widgets, so it only stores a number that this timer reads on the
    // GUI thread ten times a second. The clamp holds the bar at 99 until the scan has ended: 100
    // shows as 99, and -1 as 0.
    connect(&ticker, &QTimer::timeout, &dialog,
            [&dialog, percent] { dialog.setValue(std::clamp(percent->load(), 0, 99)); });
    ticker.start(100);
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    dialog.setValue(0);
    dialog.show();
    // Showing progress in a modal dialog can process events, so the quit may already have been
    // delivered before the loop runs, and exec would then wait for good. A finish after this test
    // is queued to the loop and ends it.
    if (!worker->isFinished())
        loop.exec();
    // The finished signal is sent shortly before the thread really ends, and deleting a running
    // QThread aborts the program. Waiting also makes the plain result object ready to read.
    worker->wait();
    delete worker;
    return *result;
}

void TScannerController::tell(const TScanResult& result) {
    switch (result.Result) {
        case TScanResult::Scanned:
            return;
        case TScanResult::Cancelled:
            ShowMessageBox(m_window, tr("The scan was cancelled; nothing was saved."),
                           tr("Acquire image"), QMessageBox::Information);
            return;
        case TScanResult::NoDevice:
            ShowMessageBox(m_window,
                           result.Error.isEmpty()
                               ? tr("No scanner was found.")
                               : tr("No scanner is available.\n%1").arg(result.Error),
                           tr("Acquire image"), QMessageBox::Warning);
            return;
        case TScanResult::Failed:
            ShowMessageBox(m_window, tr("The page could not be scanned.\n%1").arg(result.Error),
                           tr("Acquire image"), QMessageBox::Warning);
            return;
    }
}

// With no device chosen, the first one found is used but not remembered, so the next scan searches
// again.
void TScannerController::GetTwainImage() {
    QString device = m_device;
    if (device.isEmpty()) {
        QString error;
        const QList<TScanDevice> devices = SaneScanner::ListDevices(&error);
        if (devices.isEmpty()) {
            tell({TScanResult::NoDevice, {}, error});
            return;
        }
        device = devices.constFirst().Name;
    }
    const TScanResult result = scanOnWorker(device);
    m_window->raise();
    m_window->activateWindow();
    // A scan reported as good but without a picture is turned into a failure here, since tell
    // stays silent for a good result.
    if (!result.Ok() || result.Image.isNull()) {
        tell(result.Ok() ? TScanResult{TScanResult::Failed, {}, tr("The page is empty.")} : result);
        return;
    }
    TwainScanningDone(result.Image);
}

QString TScannerController::TwainScanningDone(const QImage& picture) {
    m_window->raise();
    if (picture.isNull())
        return {};
    // The page is shown before the save dialog, so it stays in view even when saving is declined
    // or fails.
    m_host.showScan(picture);

    const QStringList filters = {tr("Jp(e)g files") + QStringLiteral(" (*.jpg *.jpeg)"),
                                 tr("Bmp files") + QStringLiteral(" (*.bmp)"),
                                 tr("Png files") + QStringLiteral(" (*.png)")};
    QFileDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("ScanSaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog would ask about the name as typed; the question belongs to the name with
    // the extension of the chosen type, asked below.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.constFirst());
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    const QString current = m_host.currentImage();
    QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    // Without a current image, or when its folder is gone, the dialog starts in the user's
    // pictures folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    // Counts before the dialog opens, so a declined save uses up its number too: after cancelling
    // proposal 1, the next scan proposes 2.
    ++FScanCounter;
    dialog.selectFile(ScanFiles::ProposedName(FScanCounter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};

    // The filter order must match the file type values, which are taken to start at 1. The third
    // filter has index 2 and gives 3; a filter not found gives -1, raised to 0, and so type 1.
    const auto type =
        TScanFileType(std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0) + 1);
    const QString file = ScanFiles::FinalName(dialog.selectedFiles().constFirst(), type);
    if (QFileInfo::exists(file) &&
        ShowMessageBox(m_window, tr("%1 already exists.\nDo you want to replace it?").arg(file),
                       tr("Confirm save"), QMessageBox::Warning,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return {};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    // BMP takes the view's bitmap, the other types the scanned picture. If the view has no bitmap,
    // the scanned picture is saved instead.
    const QImage page = type == TScanFileType::Bmp ? m_host.shownBitmap() : picture;
    const bool saved = ScanFiles::Save(page.isNull() ? picture : page, file, type, &error);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        ShowMessageBox(m_window, tr("Couldn't save the scanned image %1.\n%2").arg(file, error),
                       tr("Error saving image"), QMessageBox::Warning);
        return {};
    }
    // Reached only after a successful save, so the host is not pointed at a file that was not
    // written.
    m_host.useSavedFile(file);
    return file;
}
