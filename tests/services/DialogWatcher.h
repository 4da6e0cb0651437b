// Answers the modal windows of a test as a user would: an error report dialog is handed to
// the test's callback once its details are built and then closed with OK (the callback may
// return false to keep it open and be called again); a plain message box is recorded and
// closed.
#pragma once

#include "TExceptionDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

class DialogWatcher : public QObject {
public:
    explicit DialogWatcher(std::function<bool(TExceptionDialog*)> onReport = {})
        : m_onReport(std::move(onReport)) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &DialogWatcher::poll);
        m_timer.start();
    }

    QStringList reports;        // the text of every report dialog seen
    QStringList plainMessages;  // the text of every plain message box seen

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            plainMessages << box->text();
            box->accept();
        } else if (auto* report = qobject_cast<TExceptionDialog*>(modal)) {
            if (!report->DetailsReady() || report->property("answered").toBool())
                return;
            if (m_onReport && !m_onReport(report))
                return;
            report->setProperty("answered", true);
            reports << report->ReportAsText();
            report->accept();
        }
    }

    QTimer m_timer;
    std::function<bool(TExceptionDialog*)> m_onReport;
};
