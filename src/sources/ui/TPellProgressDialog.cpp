// Progress of a PDF extraction, with its one-second clock.
#include "TPellProgressDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

// Displays the progress of a PDF extraction from what its owner passes to the setters: a file
// name, a status text and a bar position. It keeps two start times. StartTimer sets the one from
// which a one-second timer works out the time spent, and SetMax sets the one from which
// SetPosition estimates the time left. SetMax therefore has to come before the first SetPosition,
// and the clock ticks only while the event loop runs.
TPellProgressDialog::TPellProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      m_pdfCaption(new QLabel(this)),
      m_statusCaption(new QLabel(this)),
      m_timeLeftCaption(new QLabel(this)),
      m_timeSpentCaption(new QLabel(this)),
      lblPdf(new QLabel(this)),
      lblStatus(new QLabel(this)),
      lblTimeLeft(new QLabel(this)),
      lblTimeSpent(new QLabel(this)),
      Progress(new QProgressBar(this)),
      Timer1(new QTimer(this)) {
    setObjectName(QStringLiteral("PellProgressDialog"));
    lblPdf->setObjectName(QStringLiteral("lblPdf"));
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblTimeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
    lblTimeSpent->setObjectName(QStringLiteral("lblTimeSpent"));
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setTextVisible(false);

    auto* grid = new QGridLayout(this);
    // Each value stands 4 pixels to the right of its caption.
    grid->setHorizontalSpacing(4);
    const QList<QPair<QLabel*, QLabel*>> rows{{m_pdfCaption, lblPdf},
                                              {m_statusCaption, lblStatus},
                                              {m_timeLeftCaption, lblTimeLeft},
                                              {m_timeSpentCaption, lblTimeSpent}};
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows[row].first, row, 0);
        grid->addWidget(rows[row].second, row, 1);
    }
    grid->setColumnStretch(1, 1);
    // With four label rows above it, the bar lands in row 4 and spans both columns.
    grid->addWidget(Progress, int(rows.size()), 0, 1, 2);
    setMinimumWidth(340);

    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TPellProgressDialog::timerTick);
    InitPellForm(this);
}

TPellProgressDialog::~TPellProgressDialog() {
    Timer1->stop();
}

void TPellProgressDialog::RefreshTranslation() {
    setWindowTitle(tr("Extracting images from Pdf"));
    setToolTip(
        tr("This dialog shows the progress of the image extraction from a pdf file. It "
           "is not possible to cancel this extraction. You can however focus the editor "
           "window and start typing once the first page has been extracted."));
    m_pdfCaption->setText(tr("Source pdf:"));
    m_statusCaption->setText(tr("Status:"));
    m_timeLeftCaption->setText(tr("Time left:"));
    m_timeSpentCaption->setText(tr("Time spent:"));
    lblStatus->setToolTip(
        tr("Status of image extraction. Shows how many images have been "
           "extracted and the total number of images."));
    lblTimeLeft->setToolTip(tr("Estimation of the time needed to extract the remaining images."));
    lblTimeSpent->setToolTip(tr("Amount of time used to extract the images."));
}

// Fills in only the values still empty, so a file name or status set before the window is shown
// survives.
void TPellProgressDialog::showEvent(QShowEvent* event) {
    for (QLabel* value : {lblPdf, lblStatus, lblTimeLeft, lblTimeSpent}) {
        if (value->text().isEmpty()) {
            value->setText(tr("Unknown"));
        }
    }
    QDialog::showEvent(event);
}

// The window flags leave out a close button, but the window system can still send a close request;
// ignoring the event keeps the window up. Hiding it from code does not pass through here.
void TPellProgressDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void TPellProgressDialog::reject() {}

void TPellProgressDialog::SetPdfFile(const QString& fileName) {
    lblPdf->setText(fileName);
    lblPdf->setToolTip(fileName);
}

void TPellProgressDialog::SetStatus(const QString& text) {
    lblStatus->setText(text);
}

// The bar ignores a value outside its range, so the range must be set first. The estimate then
// reads the value back from the bar, not from the argument.
void TPellProgressDialog::SetPosition(int position) {
    Progress->setValue(position);
    UpdateTimeLeft();
}

void TPellProgressDialog::SetMin(int min) {
    Progress->setMinimum(min);
}

// Calling this again restarts the estimate, because the elapsed time is counted from here.
void TPellProgressDialog::SetMax(int max) {
    Progress->setMaximum(max);
    m_conversionStartTime = QDateTime::currentDateTimeUtc();
}

int TPellProgressDialog::Position() const {
    return Progress->value();
}

int TPellProgressDialog::Max() const {
    return Progress->maximum();
}

QString TPellProgressDialog::StatusText() const {
    return lblStatus->text();
}

QString TPellProgressDialog::TimeLeftText() const {
    return lblTimeLeft->text();
}

QString TPellProgressDialog::TimeSpentText() const {
    return lblTimeSpent->text();
}

void TPellProgressDialog::StartTimer() {
    m_startTime = QDateTime::currentDateTimeUtc();
    Timer1->start();
}

// Assumes the remaining pages take as long on average as the finished ones. With a maximum of 10,
// position 4 and 8000 ms elapsed, (10 - 4) * 8000 / 4 gives 12000 ms, shown as 0:00:12.
void TPellProgressDialog::UpdateTimeLeft() {
    const int position = Progress->value();
    // Without a finished page there is no average, and position 0 would divide by zero; the label
    // then keeps its text.
    if (position <= Progress->minimum() || position <= 0 || !m_conversionStartTime.isValid()) {
        return;
    }
    const qint64 elapsed = m_conversionStartTime.msecsTo(QDateTime::currentDateTimeUtc());
    // Widening to 64 bits before multiplying avoids an int overflow, and dividing last keeps the
    // precision.
    const qint64 left = qint64(Progress->maximum() - position) * elapsed / position;
    lblTimeLeft->setText(FormatDuration(left));
}

// Drops fractions of a second and treats a negative span, as after the system clock is set back,
// as zero. 3725000 ms is 3725 s and gives 1:02:05.
QString TPellProgressDialog::FormatDuration(qint64 milliseconds) {
    const qint64 seconds = qMax<qint64>(0, milliseconds) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Measures from the start time instead of counting ticks, so late or lost ticks add no error.
void TPellProgressDialog::timerTick() {
    if (m_startTime.isValid()) {
        lblTimeSpent->setText(FormatDuration(m_startTime.msecsTo(QDateTime::currentDateTimeUtc())));
    }
}
