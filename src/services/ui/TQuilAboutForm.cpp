/*
 * The constructor lays out the whole about box with empty captions, and RefreshTranslation fills
 * these in, at any later change of language too. The information page is built on demand by
 * GetInfo: when its tab is opened, when the language changes while it is open, and on Ctrl+D. Font
 * size, version text and final window size wait for the first show. What is displayed comes from
 * m_sources, whose program function is called anew for each build of the page.
 */
#include "TQuilAboutForm.h"

#include "QuilInfoSupplier.h"
#include "ReportSources.h"
#include "TPellLinkLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A band drawn from white at the top to sky blue at the bottom.
class GradientBand : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The gradient spans the current height, so the band still ends in full blue after a
        // resize.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(0x87, 0xce, 0xeb));
        p.fillRect(rect(), g);
    }
};

QLabel* centred(QWidget* parent, QLayout* layout) {
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignHCenter);
    l->setTextFormat(Qt::PlainText);
    layout->addWidget(l);
    return l;
}

// The label keeps its own width and is centred as a whole, whereas those from centred() fill the
// row. The hand cursor and the click therefore cover the link and not the empty space beside it.
TPellLinkLabel* centredLink(QWidget* parent, QBoxLayout* layout) {
    auto* l = new TPellLinkLabel(parent);
    layout->addWidget(l, 0, Qt::AlignHCenter);
    return l;
}

}  // namespace

// The parameter is moved from at once, so the body has to read m_sources.
TQuilAboutForm::TQuilAboutForm(AboutSources sources, QWidget* owner)
    : QDialog(owner), m_sources(std::move(sources)) {
    setObjectName(QStringLiteral("QuilAboutForm"));
    // A dialog border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);

    // Title band.
    auto* title = new QWidget(this);
    // A plain child widget doesn't paint its Window colour by itself; without this the white set
    // below would not show.
    title->setAutoFillBackground(true);
    QPalette white = title->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    title->setPalette(white);
    title->setFixedHeight(43);
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(8, 4, 8, 4);
    auto* icon = new QLabel(title);
    const QIcon appIcon = QApplication::windowIcon().isNull()
                              ? style()->standardIcon(QStyle::SP_FileDialogDetailedView)
                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(32, 32));
    titleLayout->addWidget(icon);
    StaticProgVersion = new QLabel(title);
    StaticProgVersion->setObjectName(QStringLiteral("StaticProgVersion"));
    QFont bold = StaticProgVersion->font();
    bold.setBold(true);
    StaticProgVersion->setFont(bold);
    titleLayout->addWidget(StaticProgVersion, 1);
    layout->addWidget(title);

    // Notice band.
    auto* notice = new GradientBand(this);
    notice->setMinimumHeight(114);
    auto* noticeLayout = new QVBoxLayout(notice);
    noticeLayout->setSpacing(2);
    StaticCopyright = centred(notice, noticeLayout);
    StaticCopyright->setObjectName(QStringLiteral("StaticCopyright"));
    StaticCopyright->setWordWrap(true);
    noticeLayout->addSpacing(6);
    m_emailTitle = centred(notice, noticeLayout);
    lblEmail = centredLink(notice, noticeLayout);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    m_websiteTitle = centred(notice, noticeLayout);
    lblWebsite = centredLink(notice, noticeLayout);
    lblWebsite->setObjectName(QStringLiteral("lblWebsite"));
    noticeLayout->addStretch(1);
    layout->addWidget(notice);
    if (!m_sources.email.isEmpty()) {
        // Strict parsing makes a malformed address an invalid URL, which SetLink then shows as
        // plain text. The address stays readable but can't be clicked.
        lblEmail->SetLink(m_sources.email,
                          QUrl(QStringLiteral("mailto:") + m_sources.email, QUrl::StrictMode));
    }
    if (!m_sources.website.isEmpty())
        lblWebsite->SetLink(m_sources.website, QUrl(m_sources.website, QUrl::StrictMode));
    // A title and its link are hidden together, so an empty address leaves no heading without
    // content.
    m_emailTitle->setVisible(!m_sources.email.isEmpty());
    lblEmail->setVisible(!m_sources.email.isEmpty());
    m_websiteTitle->setVisible(!m_sources.website.isEmpty());
    lblWebsite->setVisible(!m_sources.website.isEmpty());

    // Tabs: credits and information.
    tcBottom = new QTabWidget(this);
    tcBottom->setObjectName(QStringLiteral("tcBottom"));
    auto* credits = new GradientBand(tcBottom);
    auto* creditsLayout = new QVBoxLayout(credits);
    creditsLayout->setSpacing(1);
    m_creditsTitle = centred(credits, creditsLayout);
    m_creditsTitle->setWordWrap(true);
    creditsLayout->addSpacing(4);
    for (const LibraryVersion& lib : m_sources.libraries) {
        TPellLinkLabel* link = centredLink(credits, creditsLayout);
        link->setObjectName(QStringLiteral("Credit_") + lib.name);
        // A library without an address gives an empty URL, which is not valid, so its name and
        // version appear as ordinary text.
        link->SetLink(lib.name + QLatin1Char(' ') + lib.version, QUrl(lib.url));
        Credits.push_back(link);
    }
    creditsLayout->addStretch(1);
    tcBottom->addTab(credits, QString());

    memoQuillanInfo = new QPlainTextEdit(tcBottom);
    memoQuillanInfo->setObjectName(QStringLiteral("memoQuillanInfo"));
    memoQuillanInfo->setReadOnly(true);
    memoQuillanInfo->setFrameShape(QFrame::NoFrame);
    memoQuillanInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoQuillanInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoQuillanInfo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPalette tip = memoQuillanInfo->palette();
    // The page takes the tooltip colours of its own palette, so it follows the desktop's colour
    // scheme.
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
    memoQuillanInfo->setPalette(tip);
    // The form sees the key presses of the text first and can answer its shortcuts before the text
    // widget does.
    memoQuillanInfo->installEventFilter(this);
    tcBottom->addTab(memoQuillanInfo, QString());
    // Connected after both pages are in, so adding them doesn't call the slot.
    connect(tcBottom, &QTabWidget::currentChanged, this, &TQuilAboutForm::tcBottomChange);
    auto* tabs = new QVBoxLayout;
    tabs->setContentsMargins(8, 8, 8, 8);
    tabs->addWidget(tcBottom, 1);
    layout->addLayout(tabs, 1);

    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    bottom->addSpacing(8);
    layout->addLayout(bottom);

    InitPellForm(this);
    // Room for the larger font the window takes when it is shown.
    setMinimumSize(400, 346);
}

// Uses the labels, tabs and button without a check, so it must not run before the constructor has
// made them all.
void TQuilAboutForm::RefreshTranslation() {
    setWindowTitle(tr("About"));
    StaticCopyright->setText(
        tr("Copyright © 2004-%1 the Quillan developers.").arg(QDate::currentDate().year()));
    m_emailTitle->setText(tr("E-mail"));
    m_websiteTitle->setText(tr("Website"));
    m_creditsTitle->setText(tr("This program uses code and components from"));
    tcBottom->setTabText(0, tr("Credits"));
    tcBottom->setTabText(1, tr("Info"));
    btnClose->setText(tr("&Close"));
    // The page holds finished text, which a new language doesn't reach, so an open page is built
    // again. A closed one can wait, as opening it builds it anyway. If Ctrl+D had filled the page,
    // this puts the translated text back.
    if (tcBottom->currentIndex() == 1)
        GetInfo(true);
}

void TQuilAboutForm::showEvent(QShowEvent* event) {
    // FormShow adds to the current font size, so it may run only once: from 9 points, a second
    // show would go on from 11 to 13.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TQuilAboutForm::FormShow() {
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() + 2);
    setFont(f);
    StaticProgVersion->setText(QuilInfoSupplier::GetProgramVersionText());
    // The larger font needs more room than the window was laid out for.
    layout()->activate();
    resize(size().expandedTo(sizeHint()));
}

void TQuilAboutForm::tcBottomChange(int index) {
    // The information reflects the moment the page is opened.
    if (index == 1)
        GetInfo(true);
}

// Builds the text in a fixed order: system, program, then modules and processes when the detail
// level is above 0. Without a program function that part is left out. The old text is replaced as
// a whole, and with it any selection.
void TQuilAboutForm::GetInfo(bool DoTranslate) {
    QStringList lines;
    QuilInfoSupplier::AddSystemInfo(lines, DoTranslate, CurrentScreens());
    if (m_sources.program)
        QuilInfoSupplier::AddProgramInfo(lines, DoTranslate, m_sources.program());
    if (m_sources.detailLevel > 0) {
        QuilInfoSupplier::AddModulesInfo(lines, DoTranslate);
        QuilInfoSupplier::AddProcessesInfo(lines, DoTranslate);
    }
    // Lines that begin the text with an empty line read better without it.
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    memoQuillanInfo->setPlainText(lines.join(QLatin1Char('\n')));
}

bool TQuilAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memoQuillanInfo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be Ctrl and nothing else. Ctrl+Shift+C, for instance, goes on to the
        // text widget, as does every key not listed below.
        if (key->modifiers() == Qt::ControlModifier) {
            switch (key->key()) {
                case Qt::Key_A:
                    memoQuillanInfo->selectAll();
                    return true;
                case Qt::Key_C:
                    memoQuillanInfo->copy();
                    return true;
                case Qt::Key_D: {
                    // The full information in English, as the maker asks for it.
                    const int level = m_sources.detailLevel;
                    // GetInfo reads the level from m_sources, so it is raised for this one call
                    // and then put back. With a level of 0 the lists appear now, but are gone
                    // again when the page is next opened.
                    m_sources.detailLevel = 1;
                    GetInfo(false);
                    m_sources.detailLevel = level;
                    return true;
                }
                default:
                    break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
