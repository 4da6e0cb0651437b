// A conversion on a worker thread under a progress dialog.
#include "ConversionProgress.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

// Runs the conversion on a worker thread while a local event loop keeps the window responsive, and
// returns to the caller only when the worker has ended. Cancelling just sets a shared flag that
// the job is given; the loop goes on until the thread finishes.
TOfficeConversionResult ConversionProgress::Run(QWidget* owner, const TOfficeConversionJob& job) {
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<TOfficeConversionResult>();
    QThread* worker = QThread::create(
        [job, cancel, result] { *result = OfficeConversion::Run(job, cancel.get()); });

    QProgressDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("ConversionProgress"));
    dialog.setWindowTitle(QApplication::translate("ConversionProgress", "Converting"));
    dialog.setLabelText(
        QApplication::translate("ConversionProgress", "LibreOffice is converting the text..."));
    // An equal minimum and maximum shows a busy indicator without a percentage.
    dialog.setRange(0, 0);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, [cancel] { *cancel = true; });

    QEventLoop loop;
    // Connected before start(), so a quick finish is not missed.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Quick conversions end before the dialog shows.
    QTimer::singleShot(700, &dialog, &QProgressDialog::show);
    if (!worker->isFinished())
        loop.exec();
    // The worker writes the result, so it must have ended before the result is read.
    worker->wait();
    delete worker;
    return *result;
}
