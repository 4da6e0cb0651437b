// Scanners through SANE: the devices found, and one page scanned from one of them into an
// image. SANE is set up and closed down around each call (the library keeps no state for
// us between them), and one call runs at a time in the process: a scan runs on a worker
// thread while listing may be asked from the user-interface thread. Which backends SANE
// loads follows its own configuration (SANE_CONFIG_DIR, dll.conf), so tests can give it the
// `test` backend alone.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

struct TScanDevice {
    QString Name;  // what SANE opens ("test:0")
    QString Vendor;
    QString Model;
    QString Type;
    // "Vendor Model (type)", for the chooser.
    QString Description() const;
};

struct TScanResult {
    enum Status { Scanned, NoDevice, Failed, Cancelled };
    Status Result = Failed;
    QImage Image;   // Format_RGB32 or Format_Grayscale8 when scanned
    QString Error;  // translated; empty when scanned
    bool Ok() const { return Result == Scanned; }
};

class SaneScanner {
public:
    // The devices SANE finds; empty (and *error set when SANE itself failed) when none.
    static QList<TScanDevice> ListDevices(QString* error = nullptr);

    // Scans one page with the device's current settings. `cancel`, when given, is polled
    // between reads; `progress` receives 0..100 when the page's height is known.
    static TScanResult ScanPage(const QString& device, const std::atomic<bool>* cancel = nullptr,
                                const std::function<void(int)>& progress = {});
};
