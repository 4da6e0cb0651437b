// The application object: every exception that reaches the event loop, or escapes a
// tracked worker thread, is shown in the error report dialog instead of ending the
// program. An exception raised while a report is showing (or while one is being made)
// gets the plain message box: the report dialog is never entered twice.
#pragma once

#include "ExceptionTracking.h"
#include "ReportSources.h"

#include <QApplication>

class TPellApplication : public QApplication {
    Q_OBJECT
public:
    TPellApplication(int& argc, char** argv);
    ~TPellApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // What reports say about the program and where they are sent.
    void SetReportSources(ReportSources sources) { m_sources = std::move(sources); }
    const ReportSources& Sources() const { return m_sources; }

    // Shows the report of `e` (from the event loop or a worker thread).
    void ExceptionHandler(const CaughtException& e);
    bool ReportShowing() const { return m_reportShowing; }

    // The application object when it is one of these, else null.
    static TPellApplication* Instance();

signals:
    // An exception is about to be reported: the main window leaves full screen, so that
    // the dialog and the desktop can be reached.
    void ExceptionRaised();

private:
    void showPlainMessage(const CaughtException& e);

    ReportSources m_sources;
    bool m_reportShowing = false;
};
