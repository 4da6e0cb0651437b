/*
 * Exceptions caught during event delivery and those handed over by the worker sink both end in
 * ExceptionHandler, which opens the report dialog, or a plain message box while a report is
 * showing or when making one fails. The sink captures this object, so it lives exactly from
 * constructor to destructor.
 */
#include "TPellApplication.h"

#include "ExceptionReport.h"
#include "TExceptionDialog.h"

#include <QMessageBox>

TPellApplication::TPellApplication(int& argc, char** argv) : QApplication(argc, argv) {
    ExceptionTracking::Install();
    ExceptionTracking::SetWorkerExceptionSink(
        [this](const CaughtException& e) { ExceptionHandler(e); });
}

TPellApplication::~TPellApplication() {
    ExceptionTracking::SetWorkerExceptionSink({});
}

TPellApplication* TPellApplication::Instance() {
    return qobject_cast<TPellApplication*>(QCoreApplication::instance());
}

bool TPellApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ExceptionHandler(ExceptionTracking::DescribeCurrentException());
        return false;
    }
}

void TPellApplication::ExceptionHandler(const CaughtException& e) {
    if (m_reportShowing) {
        showPlainMessage(e);
        return;
    }
    // Set before the signal and the modal dialog, which runs its own event loop: an exception
    // thrown in there comes back through notify and must find the flag set.
    m_reportShowing = true;
    try {
        emit ExceptionRaised();
        TExceptionDialog::ShowException(e, m_sources, activeWindow());
    } catch (...) {
        // Making the report failed: the plain message still tells what happened.
        try {
            showPlainMessage(e);
        } catch (...) {
        }
    }
    m_reportShowing = false;
}

void TPellApplication::showPlainMessage(const CaughtException& e) {
    const QString title = property("ApplicationTitle").toString();
    QMessageBox::critical(activeWindow(), title.isEmpty() ? applicationName() : title,
                          ExceptionReport::MessageText(e));
}
