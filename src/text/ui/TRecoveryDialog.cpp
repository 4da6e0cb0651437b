// Two read-only views side by side, each with a heading that says what it shows.
#include "TRecoveryDialog.h"

#include "PellUtils.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The user guide's topic of this dialog.
constexpr int kHelpContext = 130;

// Without a document the view keeps the empty one that QTextEdit makes for itself. setDocument()
// does not take ownership, so the caller must have given the document a parent.
QTextEdit* makeView(QTextDocument* doc, const QString& name, QWidget* parent) {
    auto* view = new QTextEdit(parent);
    view->setObjectName(name);
    view->setReadOnly(true);
    if (doc)
        view->setDocument(doc);
    return view;
}

// Qt counts the closing paragraph separator too: an empty document has a count of 1 and gives 0
// here, "abc" has 4 and gives 3.
int charactersIn(const QTextDocument* doc) {
    return doc ? static_cast<int>(doc->characterCount()) - 1 : 0;
}

}  // namespace

// `recovered` must not be null, as it is used at once; `saved` may be. Both documents pass to the
// dialog and live as long as it does.
TRecoveryDialog::TRecoveryDialog(const RecoveryOffer& offer,
                                 std::unique_ptr<QTextDocument> recovered,
                                 std::unique_ptr<QTextDocument> saved, const QString& savedNote,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("RecoveryDialog"));
    setProperty("helpContext", kHelpContext);
    setWindowTitle(tr("Recover unsaved text"));
    // The dialog becomes the owner as the QObject parent. The smart pointers must then let go
    // through release() further down, or the documents would be deleted twice.
    recovered->setParent(this);
    if (saved)
        saved->setParent(this);

    const QString when = QLocale().toString(offer.FileTime, QLocale::LongFormat);
    const QString text = offer.Header.TextFile.isEmpty()
                             ? tr("an untitled text")
                             : tr("the text file %1").arg(offer.Header.TextFile);
    QString intro =
        tr("Quillan ended without saving %1. Its unsaved changes were kept on %2.").arg(text, when);
    if (!offer.Header.Project.isEmpty())
        intro += QLatin1Char('\n') + tr("Project: %1").arg(offer.Header.Project);
    if (offer.Kept)
        intro += QLatin1Char('\n') + tr("You kept this text for later.");
    auto* introLabel = new QLabel(intro, this);
    introLabel->setObjectName(QStringLiteral("IntroLabel"));
    introLabel->setWordWrap(true);
    introLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    RecoveredView = makeView(recovered.release(), QStringLiteral("RecoveredView"), this);
    SavedView = makeView(saved.get(), QStringLiteral("SavedView"), this);
    // Released after the view has been given the document; the plain pointer stays in use for the
    // heading and the check below.
    const QTextDocument* savedDoc = saved.release();
    auto* recoveredLabel = new QLabel(
        tr("Recovered text (%1 characters)").arg(charactersIn(RecoveredView->document())), this);
    // With no saved document the note takes the place of the count, so a missing file does not
    // look like an empty one, which shows 0 characters.
    const QString savedHeading =
        savedDoc ? tr("Saved file (%1 characters)").arg(charactersIn(savedDoc)) : savedNote;
    auto* savedLabel = new QLabel(savedHeading, this);
    savedLabel->setObjectName(QStringLiteral("SavedLabel"));
    // Disabled to set the empty view of a missing file apart from a file that really is empty.
    if (!savedDoc)
        SavedView->setEnabled(false);

    auto* views = new QGridLayout;
    views->addWidget(recoveredLabel, 0, 0);
    views->addWidget(savedLabel, 0, 1);
    views->addWidget(RecoveredView, 1, 0);
    views->addWidget(SavedView, 1, 1);

    auto* buttons = new QDialogButtonBox(this);
    RestoreButton = buttons->addButton(tr("&Restore"), QDialogButtonBox::AcceptRole);
    RestoreButton->setObjectName(QStringLiteral("RestoreButton"));
    RestoreButton->setToolTip(
        tr("Put the recovered text into the editor; the file is written when you save it"));
    KeepButton = buttons->addButton(tr("&Keep for later"), QDialogButtonBox::RejectRole);
    KeepButton->setObjectName(QStringLiteral("KeepButton"));
    KeepButton->setToolTip(tr("Leave the recovered text where it is; it is offered again"));
    // A button with the destructive role triggers neither accepted nor rejected of the button box,
    // so it needs its own clicked connection; the other two buttons are connected in the same way.
    DiscardButton = buttons->addButton(tr("&Discard"), QDialogButtonBox::DestructiveRole);
    DiscardButton->setObjectName(QStringLiteral("DiscardButton"));
    DiscardButton->setToolTip(tr("Delete the recovered text"));
    RestoreButton->setDefault(true);
    // The choice is stored before the dialog closes, because the caller reads Chosen() as soon as
    // exec() returns.
    connect(RestoreButton, &QPushButton::clicked, this, [this] {
        m_choice = Restore;
        accept();
    });
    connect(KeepButton, &QPushButton::clicked, this, [this] {
        m_choice = KeepForLater;
        reject();
    });
    connect(DiscardButton, &QPushButton::clicked, this, &TRecoveryDialog::discardClicked);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(introLabel);
    layout->addLayout(views, 1);
    layout->addWidget(buttons);
    resize(900, 520);
}

// Any answer but Yes returns to the open dialog with the choice unchanged. Nothing is deleted
// here; the dialog just records the answer.
void TRecoveryDialog::discardClicked() {
    const auto answer =
        ShowMessageBox(this, tr("Discard the recovered text? It cannot be brought back."),
                       tr("Discard recovered text"), QMessageBox::Warning,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    m_choice = Discard;
    // Keeping and discarding both end in reject(), so the result of exec() cannot tell them apart
    // and the caller has to ask Chosen().
    reject();
}
