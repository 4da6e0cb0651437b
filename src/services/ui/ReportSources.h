// What the error report and the about box gather from the running program: its state
// (given by the main window), the screens and the focused controls.
#pragma once

#include "ProgramState.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

struct ReportSources {
    // The program's own state at the moment of the report; none before the main window
    // exists.
    std::function<ProgramState()> program;
    // Where "Send" addresses the report; empty: the user fills in the recipient.
    QString bugReportAddress;
    // Hands the mail over; the mail program (xdg-email) unless a test sets another.
    std::function<bool(const QString& recipient, const QString& subject, const QString& body,
                       QString* error)>
        send;
};

std::vector<ScreenInfo> CurrentScreens();
// From `focused` up through its parents: the class name and the object name in quotes.
QStringList ActiveControlsHierarchy(const QWidget* focused);
