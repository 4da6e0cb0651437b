// The error report dialog: the message of an exception (or of a crash in an earlier run),
// and under "Details" the full report, built once the dialog is on the screen. Ctrl+C
// anywhere copies the whole report; "Send" hands it to the mail program.
#pragma once

#include "ExceptionTracking.h"
#include "ReportSources.h"
#include "TPellForm.h"

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TExceptionDialog : public QDialog, public TPellForm {
    Q_OBJECT
public:
    // `header`: the first lines of the details; `body` builds the rest when the dialog is
    // shown (it may take a moment: stacks are named and the system is asked).
    TExceptionDialog(const QString& message, const QStringList& header,
                     std::function<QStringList()> body, ReportSources sources,
                     QWidget* parent = nullptr);

    // Builds the report of `e` and shows it modally.
    static void ShowException(const CaughtException& e, const ReportSources& sources,
                              QWidget* parent = nullptr);
    // The dialog for `e`, not shown yet.
    static TExceptionDialog* ForException(const CaughtException& e, const ReportSources& sources,
                                          QWidget* parent = nullptr);

    // The message, a line break, an empty line, then the details.
    QString ReportAsText() const;
    void CopyReportToClipboard();

    bool DetailsVisible() const { return m_detailsVisible; }
    void SetDetailsVisible(bool visible);
    // True once the details have been built (whole or in part).
    bool DetailsReady() const { return m_detailsReady; }

    void RefreshTranslation() override;

    QPlainTextEdit* TextLabel = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* SendBtn = nullptr;
    QPushButton* DetailsBtn = nullptr;
    QFrame* BevelDetails = nullptr;
    QPlainTextEdit* DetailsMemo = nullptr;

signals:
    void DetailsFinished();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DetailsBuilding();
    void DetailsBuilt();
    void BuildDetails();
    void DetailsBtnClick();
    void SendBtnClick();
    int closedHeight() const;

    QString m_message;
    std::function<QStringList()> m_body;
    ReportSources m_sources;
    QLabel* m_icon = nullptr;
    bool m_detailsVisible = true;
    bool m_detailsReady = false;
    bool m_shownOnce = false;
    int m_nonDetailsHeight = 0;
    int m_fullHeight = 0;
};
