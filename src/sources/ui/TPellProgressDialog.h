// The window shown while a PDF's pages are extracted: which PDF, how many pages are done,
// the time spent (ticking every second) and an estimate of the time left. The extraction
// cannot be cancelled, so the window refuses to be closed; its owner hides and frees it.
#pragma once

#include "TPellForm.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

class TPellProgressDialog : public QDialog, public TPellForm {
    Q_OBJECT

public:
    explicit TPellProgressDialog(QWidget* parent = nullptr);
    ~TPellProgressDialog() override;

    void SetPdfFile(const QString& fileName);
    // The text is shown as given; callers pass it translated.
    void SetStatus(const QString& text);
    void SetPosition(int position);
    void SetMin(int min);
    // Also takes the current time as the start of the conversion, for the time left.
    void SetMax(int max);
    int Position() const;
    int Max() const;
    QString StatusText() const;
    QString TimeLeftText() const;
    QString TimeSpentText() const;

    // Takes the current time as the start and starts the one-second clock.
    void StartTimer();
    void UpdateTimeLeft();

    // "h:nn:ss": hours without a leading zero.
    static QString FormatDuration(qint64 milliseconds);

    void RefreshTranslation() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

public slots:
    // Escape must not close it either.
    void reject() override;

private:
    void timerTick();

    QLabel* m_pdfCaption;
    QLabel* m_statusCaption;
    QLabel* m_timeLeftCaption;
    QLabel* m_timeSpentCaption;
    QLabel* lblPdf;
    QLabel* lblStatus;
    QLabel* lblTimeLeft;
    QLabel* lblTimeSpent;
    QProgressBar* Progress;
    QTimer* Timer1;
    QDateTime m_startTime;
    QDateTime m_conversionStartTime;
};
