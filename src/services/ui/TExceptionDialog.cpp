/*
 * Shows a caught exception in a dialog and lets the user copy or mail the report. The dialog opens
 * folded, with the header lines already in the details memo. Its first show queues the slower part
 * on a zero timer, so the body function runs from the event loop, and Send and Details stay
 * disabled until it has ended. Copying and sending both read the report back from the memo, so
 * they carry what it holds at that moment. Folding works by pinning the dialog's height, which is
 * measured from the layout.
 */
#include "TExceptionDialog.h"

#include "ExceptionReport.h"
#include "MailHandOver.h"
#include "PellUtils.h"
#include "StackTrace.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A property set on the application object wins; when it is missing or empty the application name
// is used.
QString applicationTitle() {
    const QString title = qApp->property("ApplicationTitle").toString();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

}  // namespace

// The order at the end matters: the layout must be complete before SetDetailsVisible(false), which
// measures the folded height from it. The body function is only stored here and runs after the
// first show.
TExceptionDialog::TExceptionDialog(const QString& message, const QStringList& header,
                                   std::function<QStringList()> body, ReportSources sources,
                                   QWidget* parent)
    : QDialog(parent), m_message(message), m_body(std::move(body)), m_sources(std::move(sources)) {
    setObjectName(QStringLiteral("ExceptionDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setMinimumWidth(200);

    m_icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon->setPixmap(style()
                          ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                          .pixmap(iconSize, iconSize));
    m_icon->setAlignment(Qt::AlignTop);

    TextLabel = new QPlainTextEdit(this);
    TextLabel->setObjectName(QStringLiteral("TextLabel"));
    TextLabel->setReadOnly(true);
    TextLabel->setFrameShape(QFrame::NoFrame);
    TextLabel->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TextLabel->viewport()->setAutoFillBackground(false);
    TextLabel->setPlainText(message);
    // Room for a few lines; a longer message scrolls.
    TextLabel->setFixedHeight(75);

    OkBtn = new QPushButton(this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    SendBtn = new QPushButton(this);
    SendBtn->setObjectName(QStringLiteral("SendBtn"));
    DetailsBtn = new QPushButton(this);
    DetailsBtn->setObjectName(QStringLiteral("DetailsBtn"));
    // Enabled again when BuildDetails() ends, whether or not the body could be built.
    DetailsBtn->setEnabled(false);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(SendBtn, &QPushButton::clicked, this, &TExceptionDialog::SendBtnClick);
    connect(DetailsBtn, &QPushButton::clicked, this, &TExceptionDialog::DetailsBtnClick);

    BevelDetails = new QFrame(this);
    BevelDetails->setObjectName(QStringLiteral("BevelDetails"));
    BevelDetails->setFrameShape(QFrame::HLine);
    BevelDetails->setFrameShadow(QFrame::Sunken);

    DetailsMemo = new QPlainTextEdit(this);
    DetailsMemo->setObjectName(QStringLiteral("DetailsMemo"));
    DetailsMemo->setReadOnly(true);
    DetailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    DetailsMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The header goes in at once, so the report has it even if building the body fails.
    DetailsMemo->setPlainText(header.join(QLatin1Char('\n')));

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    buttons->addWidget(OkBtn);
    buttons->addWidget(SendBtn);
    buttons->addWidget(DetailsBtn);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_icon);
    top->addSpacing(15);
    top->addWidget(TextLabel, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(BevelDetails);
    layout->addWidget(DetailsMemo, 1);

    // Ctrl+C copies the whole report wherever the focus is in the dialog.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &TExceptionDialog::CopyReportToClipboard);
    // A focused text area handles the copy key itself before the dialog's shortcut gets it, so
    // both areas are filtered.
    TextLabel->installEventFilter(this);
    DetailsMemo->installEventFilter(this);

    InitPellForm(this);
    resize(432, 255);
    m_fullHeight = 255;
    SetDetailsVisible(false);
}

// The caller owns the dialog returned. The exception and the context are copied into the body
// function, because it runs later, from the dialog's timer. Screens and stack are read at that
// time, so the stack also holds the frames of the dialog's own event loop.
TExceptionDialog* TExceptionDialog::ForException(const CaughtException& e,
                                                 const ReportSources& sources, QWidget* parent) {
    ReportContext context;
    // The control that had the focus when things went wrong, before the dialog takes it.
    context.activeControls = ActiveControlsHierarchy(QApplication::focusWidget());
    context.program = sources.program;
    auto body = [e, context]() mutable {
        context.screens = CurrentScreens();
        context.mainThreadStack = CaptureStack();
        return ExceptionReport::Body(e, context);
    };
    return new TExceptionDialog(ExceptionReport::MessageText(e), ExceptionReport::Header(e), body,
                                sources, parent);
}

void TExceptionDialog::ShowException(const CaughtException& e, const ReportSources& sources,
                                     QWidget* parent) {
    // The dialog is deleted when exec() returns, even if it has a parent that would otherwise keep
    // it.
    std::unique_ptr<TExceptionDialog> dialog(ForException(e, sources, parent));
    dialog->exec();
}

void TExceptionDialog::RefreshTranslation() {
    setWindowTitle(tr("%1 - application error").arg(applicationTitle()));
    TextLabel->setToolTip(tr("Use Ctrl+C to copy the report to the clipboard"));
    OkBtn->setText(tr("&OK"));
    SendBtn->setText(tr("&Send"));
    SendBtn->setToolTip(tr("Send bug report using default mail client"));
    DetailsBtn->setToolTip(tr("Show or hide additional information"));
    const QString details = tr("&Details");
    // The arrows must be the ones SetDetailsVisible() strips, or they would pile up in the
    // caption.
    DetailsBtn->setText(m_detailsVisible ? QStringLiteral("<< ") + details
                                         : details + QStringLiteral(" >>"));
}

int TExceptionDialog::closedHeight() const {
    // Everything above the line, the line and the margins.
    const QMargins m = layout()->contentsMargins();
    // The top row must stay the layout's first item. With margins of 4, a row of 100, a spacing of
    // 6 and a line of 3 the result is 4 + 100 + 6 + 3 + 4 = 117.
    return m.top() + layout()->itemAt(0)->minimumSize().height() + layout()->spacing() +
           BevelDetails->sizeHint().height() + m.bottom();
}

// Strips the arrows from the present caption instead of translating it anew, so the word in the
// current language is kept.
void TExceptionDialog::SetDetailsVisible(bool visible) {
    QString caption = DetailsBtn->text();
    caption.remove(QLatin1String("<<")).remove(QLatin1String(">>"));
    caption = caption.trimmed();
    if (visible) {
        // Zero means that the folded height has not been measured yet.
        const int closed = m_nonDetailsHeight ? m_nonDetailsHeight : closedHeight();
        DetailsBtn->setText(QStringLiteral("<< ") + caption);
        DetailsMemo->show();
        BevelDetails->show();
        setMinimumHeight(closed + 100);
        const QScreen* s = screen();
        // The folded state pins the maximum height, so it has to be raised before resize() can
        // have an effect.
        setMaximumHeight(s ? s->availableGeometry().height() : QWIDGETSIZE_MAX);
        // With a folded height of 117 and a remembered 255 the dialog opens at 255; a folded
        // height of 180 would make it 280.
        resize(width(), std::max(m_fullHeight, closed + 100));
    } else {
        // Taken before the resize below, and only if the details were showing; otherwise the
        // folded height would replace the one to return to.
        if (m_detailsVisible)
            m_fullHeight = height();
        DetailsBtn->setText(caption + QStringLiteral(" >>"));
        // Measured once, so that each later folding returns to the same height.
        if (!m_nonDetailsHeight)
            m_nonDetailsHeight = closedHeight();
        DetailsMemo->hide();
        // The closed dialog cannot be made taller or shorter.
        setMinimumHeight(m_nonDetailsHeight);
        setMaximumHeight(m_nonDetailsHeight);
        resize(width(), m_nonDetailsHeight);
    }
    DetailsMemo->setEnabled(visible);
    // Set last, because the folding branch needs the previous state.
    m_detailsVisible = visible;
}

void TExceptionDialog::DetailsBtnClick() {
    SetDetailsVisible(!m_detailsVisible);
}

void TExceptionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown again after being hidden; a second build would append the body twice.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    DetailsBuilding();
    QApplication::beep();
    // The details are built once the dialog has been drawn.
    QTimer::singleShot(0, this, &TExceptionDialog::BuildDetails);
}

void TExceptionDialog::DetailsBuilding() {
    // Keeps a report without its body from being mailed; Ctrl+C already works and copies what is
    // there.
    SendBtn->setEnabled(false);
}

void TExceptionDialog::DetailsBuilt() {
    SendBtn->setEnabled(true);
}

void TExceptionDialog::BuildDetails() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DetailsMemo->setUpdatesEnabled(false);
    // Whatever happens while building, the dialog stays usable with what it has.
    struct Restore {
        TExceptionDialog* d;
        // Runs on every way out of BuildDetails(), even if the catch block throws. OK is enabled
        // before it gets the focus, since a disabled button cannot take it, and the ready flag is
        // set before the signal, so that receivers find it set.
        ~Restore() {
            d->DetailsMemo->setUpdatesEnabled(true);
            d->OkBtn->setEnabled(true);
            d->DetailsBtn->setEnabled(true);
            d->OkBtn->setFocus();
            d->m_detailsReady = true;
            QApplication::restoreOverrideCursor();
            emit d->DetailsFinished();
        }
    } restore{this};
    try {
        // Calling an empty std::function would throw; without a body the header alone is the
        // report. The lines are joined before they are appended, so a body that throws leaves no
        // part of itself in the memo.
        if (m_body)
            DetailsMemo->appendPlainText(m_body().join(QLatin1Char('\n')));
        DetailsBuilt();
    } catch (...) {
        DetailsMemo->appendPlainText(tr("(The rest of the report could not be built.)"));
        // A report cut short can still be sent; it has the header and this note.
        DetailsBuilt();
    }
    // Brings the start of the report into view, wherever appending left the memo.
    QTextCursor c = DetailsMemo->textCursor();
    c.movePosition(QTextCursor::Start);
    DetailsMemo->setTextCursor(c);
    DetailsMemo->ensureCursorVisible();
}

QString TExceptionDialog::ReportAsText() const {
    return ExceptionReport::ReportAsText(m_message, DetailsMemo->toPlainText());
}

void TExceptionDialog::CopyReportToClipboard() {
    QGuiApplication::clipboard()->setText(ReportAsText());
    QApplication::beep();
}

// Accepting the ShortcutOverride makes Qt deliver the key as a KeyPress instead of firing the
// dialog's shortcut, and the copy is made on that KeyPress. One press therefore copies once.
// Returning true keeps the text area from putting its selection on the clipboard.
bool TExceptionDialog::eventFilter(QObject* watched, QEvent* event) {
    // The text areas would copy only their selection; Ctrl+C means the whole report here.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            if (event->type() == QEvent::KeyPress)
                CopyReportToClipboard();
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Tries the given send function, or MailHandOver::Send() when there is none. The "mailto:" attempt
// is made only in the second case, so a function that was set is never bypassed. If nothing
// worked, the message shown is the one from the first attempt.
void TExceptionDialog::SendBtnClick() {
    QString error;
    const auto send = m_sources.send
                          ? m_sources.send
                          : [](const QString& to, const QString& subject, const QString& body,
                               QString* err) { return MailHandOver::Send(to, subject, body, err); };
    const QString subject = QStringLiteral("Quillan bug report");
    if (send(m_sources.bugReportAddress, subject, ReportAsText(), &error))
        return;
    // Without xdg-email the desktop may still know a mail program for "mailto:".
    if (!m_sources.send && QDesktopServices::openUrl(MailHandOver::MailtoUrl(
                               m_sources.bugReportAddress, subject, ReportAsText())))
        return;
    ShowMessageBox(this, error, QString(), QMessageBox::Warning);
}
