// Scanning a page into the project: "Select Twain source..." chooses among the scanners SANE
// finds, "Ac&quire image..." scans one page from the chosen one on a worker thread under a
// progress dialog that can cancel, shows it in the image view and offers to save it as
// JPEG, BMP or PNG (Scan1, Scan2, ... in the current image's folder); the saved file
// becomes the current image and its folder the image list. No scanner, a failing one or a
// cancelled scan is told to the user, with nothing saved.
#pragma once

#include "SaneScanner.h"
#include "ScanFiles.h"

#include <QImage>
#include <QObject>
#include <functional>

class QWidget;
class TCommandRegistry;

// What the scanner needs of the image side.
struct TScanHost {
    // Shows the scanned page in the image view.
    std::function<void(const QImage&)> showScan;
    // The view's bitmap of the page shown (saved for BMP).
    std::function<QImage()> shownBitmap;
    // The current image file (its folder is where the save dialog starts).
    std::function<QString()> currentImage;
    // The saved file becomes the current image; its folder's list is read afresh.
    std::function<void(const QString&)> useSavedFile;
};

class TScannerController : public QObject {
    Q_OBJECT
public:
    TScannerController(TScanHost host, TCommandRegistry& commands, QWidget* window);

    // The chooser; the chosen device is used by every scan of the run.
    void GetTwainSource();
    // Scans one page and hands it to TwainScanningDone.
    void GetTwainImage();
    // Shows and offers to save a scanned page; the name saved, empty when not saved.
    QString TwainScanningDone(const QImage& picture);

    QString Device() const { return m_device; }
    void SetDevice(const QString& device) { m_device = device; }
    int ScanCounter() const { return FScanCounter; }

private:
    TScanResult scanOnWorker(const QString& device);
    void tell(const TScanResult& result);

    TScanHost m_host;
    QWidget* m_window;
    QString m_device;
    // Scans taken in this run; names the next proposal.
    int FScanCounter = 0;
};
