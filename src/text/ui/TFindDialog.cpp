// The find and replace dialog's fields and buttons.
#include "TFindDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds one modeless window that serves both finding and replacing, and turns button clicks into
// signals while leaving the search to whoever listens. Open picks the mode through m_replacing,
// which then decides the visible fields, the title and the direction that Options reports. The
// search text drives the buttons: each change to it runs updateButtons. The constructor has to
// create every widget before it calls retranslate and updateButtons, because both use the pointers
// without a check.
TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindDialog"));
    setModal(false);
    auto* fields = new QGridLayout;
    m_searchLabel = new QLabel(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("SearchEdit"));
    m_searchLabel->setBuddy(m_search);
    m_replaceLabel = new QLabel(this);
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("ReplaceEdit"));
    m_replaceLabel->setBuddy(m_replace);
    fields->addWidget(m_searchLabel, 0, 0);
    fields->addWidget(m_search, 0, 1);
    fields->addWidget(m_replaceLabel, 1, 0);
    fields->addWidget(m_replace, 1, 1);

    m_wholeWord = new QCheckBox(this);
    m_matchCase = new QCheckBox(this);
    m_direction = new QWidget(this);
    auto* direction = new QHBoxLayout(m_direction);
    direction->setContentsMargins(0, 0, 0, 0);
    m_directionLabel = new QLabel(m_direction);
    m_up = new QRadioButton(m_direction);
    m_down = new QRadioButton(m_direction);
    // Both radio buttons have m_direction as parent, so Qt makes them exclude each other; checking
    // one here gives Options a definite answer from the start.
    m_down->setChecked(true);
    direction->addWidget(m_directionLabel);
    direction->addWidget(m_up);
    direction->addWidget(m_down);
    direction->addStretch();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLabel"));

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(m_wholeWord);
    left->addWidget(m_matchCase);
    left->addWidget(m_direction);
    left->addWidget(m_status);
    left->addStretch();

    m_findNext = new QPushButton(this);
    m_findNext->setObjectName(QStringLiteral("FindNextButton"));
    // As the default button it takes Enter from either text field.
    m_findNext->setDefault(true);
    m_replaceButton = new QPushButton(this);
    m_replaceButton->setObjectName(QStringLiteral("ReplaceButton"));
    m_replaceAllButton = new QPushButton(this);
    m_replaceAllButton->setObjectName(QStringLiteral("ReplaceAllButton"));
    m_cancel = new QPushButton(this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(m_replaceButton);
    buttons->addWidget(m_replaceAllButton);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_findNext, &QPushButton::clicked, this, &TFindDialog::findNext);
    connect(m_replaceButton, &QPushButton::clicked, this, &TFindDialog::replaceOne);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &TFindDialog::replaceAll);
    // Hiding keeps the window and its widgets alive, so the check boxes and the direction are as
    // the user left them at the next Open.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::hide);
    connect(m_search, &QLineEdit::textChanged, this, &TFindDialog::updateButtons);
    retranslate();
    // An empty field has sent no textChanged yet, so the first button state has to be set by hand.
    updateButtons();
}

void TFindDialog::retranslate() {
    m_searchLabel->setText(tr("Fi&nd what:"));
    m_replaceLabel->setText(tr("Re&place with:"));
    m_wholeWord->setText(tr("Match &whole word only"));
    m_matchCase->setText(tr("Match &case"));
    m_directionLabel->setText(tr("Direction:"));
    m_up->setText(tr("&Up"));
    m_down->setText(tr("&Down"));
    m_findNext->setText(tr("&Find Next"));
    m_replaceButton->setText(tr("&Replace"));
    m_replaceAllButton->setText(tr("Replace &All"));
    m_cancel->setText(tr("Cancel"));
    // The title depends on the mode, which is why Open runs this again after changing m_replacing.
    setWindowTitle(m_replacing ? tr("Replace") : tr("Find"));
}

void TFindDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TFindDialog::Open(bool replace, const QString& searchText) {
    m_replacing = replace;
    m_replaceLabel->setVisible(replace);
    m_replace->setVisible(replace);
    m_replaceButton->setVisible(replace);
    m_replaceAllButton->setVisible(replace);
    // Replacing goes down through the text, as the dialog of the platform did.
    m_direction->setVisible(!replace);
    // If the text is the same as before, no textChanged comes, but the buttons already fit that
    // text.
    m_search->setText(searchText);
    if (replace)
        m_replace->clear();
    m_status->clear();
    retranslate();
    // Has to follow the visibility changes, so that the window takes the size of the rows now
    // shown.
    adjustSize();
    show();
    raise();
    activateWindow();
    m_search->setFocus();
    // With the old text selected, the first key typed replaces it.
    m_search->selectAll();
}

QString TFindDialog::SearchText() const {
    return m_search->text();
}

QString TFindDialog::ReplaceText() const {
    return m_replace->text();
}

TextSearchOptions TFindDialog::Options() const {
    TextSearchOptions options;
    options.WholeWord = m_wholeWord->isChecked();
    options.MatchCase = m_matchCase->isChecked();
    // An Up choice left from finding is hidden while replacing and must not count: with m_up
    // checked and m_replacing true, Down is still true. The choice applies again once the dialog
    // is opened for finding.
    options.Down = m_replacing || m_down->isChecked();
    return options;
}

void TFindDialog::SetStatus(const QString& text) {
    m_status->setText(text);
}

void TFindDialog::updateButtons() {
    // Spaces count as search text. An empty replacement disables nothing, so matches can be
    // replaced with nothing.
    const bool any = !m_search->text().isEmpty();
    m_findNext->setEnabled(any);
    m_replaceButton->setEnabled(any);
    m_replaceAllButton->setEnabled(any);
}
