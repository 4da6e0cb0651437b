// The special characters window.
#include "TSpecialCharsForm.h"

#include "TCharMapGrid.h"
#include "TPellRichEdit.h"
#include "UnicodeBlocks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Shows a font's characters in a grid and inserts the chosen one into the editor. The grid's
// current character is the shared state: charSelected() carries it to the block box and the
// preview, and InsertCharInEditor() reads it back from the grid. Hovering changes only the
// preview, never what gets inserted. The font and block boxes react to user choices alone, so code
// can set them without setting off a jump or a font change. m_filling stops charSelected() from
// moving the block box while other code is in charge of it. An editor must be set before anything
// can be inserted.
constexpr int kRecentFonts = 3;
constexpr int kHelpContext = 1100;

}  // namespace

TSpecialCharsForm::TSpecialCharsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSpecialCharsForm"));
    setProperty("helpContext", kHelpContext);
    setModal(false);
    setSizeGripEnabled(false);

    lblFont = new QLabel(this);
    cbFontCombo = new QComboBox(this);
    cbFontCombo->setObjectName(QStringLiteral("cbFontCombo"));
    cbFontCombo->setMaxVisibleItems(20);
    lblFont->setBuddy(cbFontCombo);
    QStringList families = QFontDatabase::families();
    // On Windows, names starting with "@" are the vertical-writing variants of fonts that are
    // listed anyway.
    families.removeIf([](const QString& f) { return f.startsWith(QLatin1Char('@')); });
    families.sort(Qt::CaseInsensitive);
    cbFontCombo->addItems(families);
    // textActivated comes only from the user, so SetCharMapFontname() can select an entry without
    // running chooseFont() again.
    connect(cbFontCombo, &QComboBox::textActivated, this, &TSpecialCharsForm::chooseFont);

    m_grid = new TCharMapGrid(this);
    lblFilter = new QLabel(this);
    cbFilter = new QComboBox(this);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    cbFilter->setMaxVisibleItems(20);
    lblFilter->setBuddy(cbFilter);
    // Likewise only a user's choice scrolls the grid; FillFilter() and charSelected() change the
    // index without coming here.
    connect(cbFilter, &QComboBox::activated, this, &TSpecialCharsForm::chooseBlock);

    pnlRichEdit = new QLabel(this);
    pnlRichEdit->setObjectName(QStringLiteral("pnlRichEdit"));
    pnlRichEdit->setAlignment(Qt::AlignCenter);
    pnlRichEdit->setFrameShape(QFrame::StyledPanel);
    pnlRichEdit->setAutoFillBackground(true);
    pnlRichEdit->setBackgroundRole(QPalette::Base);
    pnlRichEdit->setFixedSize(96, 96);
    lblKeyCode = new QLabel(this);
    lblKeyCode->setObjectName(QStringLiteral("lblKeyCode"));
    lblKeyCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chkCloseOnInsert = new QCheckBox(this);
    chkCloseOnInsert->setObjectName(QStringLiteral("chkCloseOnInsert"));
    chkCloseOnInsert->setChecked(true);
    chkAlwaysOnTop = new QCheckBox(this);
    chkAlwaysOnTop->setObjectName(QStringLiteral("chkAlwaysOnTop"));
    connect(chkAlwaysOnTop, &QCheckBox::toggled, this, &TSpecialCharsForm::setAlwaysOnTop);

    m_insert = new QPushButton(this);
    m_insert->setObjectName(QStringLiteral("InsertButton"));
    m_insert->setDefault(true);
    m_close = new QPushButton(this);
    m_help = new QPushButton(this);
    m_help->hide();
    connect(m_insert, &QPushButton::clicked, this, &TSpecialCharsForm::InsertCharInEditor);
    connect(m_close, &QPushButton::clicked, this, &QDialog::hide);
    connect(m_help, &QPushButton::clicked, this, [this] {
        if (m_helpHandler)
            m_helpHandler(kHelpContext);
    });

    connect(m_grid, &TCharMapGrid::currentChanged, this, &TSpecialCharsForm::charSelected);
    // A hovered value of 0 stands for no character, and the preview falls back to the chosen one.
    connect(m_grid, &TCharMapGrid::hovered, this,
            [this](char32_t c) { ShowZoomChar(c != 0 ? c : m_grid->Current()); });
    connect(m_grid, &TCharMapGrid::activated, this, &TSpecialCharsForm::InsertCharInEditor);

    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(lblFont);
    fontRow->addWidget(cbFontCombo, 1);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(lblFilter);
    filterRow->addWidget(cbFilter, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(pnlRichEdit, 0, Qt::AlignHCenter);
    side->addWidget(lblKeyCode, 0, Qt::AlignHCenter);
    side->addStretch();
    side->addWidget(m_insert);
    side->addWidget(m_close);
    side->addWidget(m_help);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fontRow);
    layout->addLayout(middle, 1);
    layout->addLayout(filterRow);
    layout->addWidget(chkCloseOnInsert);
    layout->addWidget(chkAlwaysOnTop);

    // Gives the widgets created above their texts. It ends in ShowZoomChar(), which uses the grid,
    // the preview, the code label and the insert button, so all of them must exist by now.
    retranslate();
    FillFilter();
    ShowZoomChar(m_grid->Current());
}

void TSpecialCharsForm::retranslate() {
    setWindowTitle(tr("Special characters"));
    lblFont->setText(tr("Font:"));
    lblFilter->setText(tr("Encoding:"));
    lblFilter->setToolTip(tr("Specifies the Unicode character encoding subrange to display."));
    cbFilter->setToolTip(lblFilter->toolTip());
    chkCloseOnInsert->setText(tr("Close window after inserting a character"));
    chkCloseOnInsert->setToolTip(
        tr("When checked this window will close after you insert the character of your choice "
           "into the editor (by double clicking or using the insert button)"));
    chkAlwaysOnTop->setText(tr("Always on top"));
    chkAlwaysOnTop->setToolTip(tr("Option to show this window always above the Quillan window."));
    m_insert->setText(tr("&Insert"));
    m_close->setText(tr("&Close"));
    m_help->setText(tr("&Help"));
    ShowZoomChar(m_grid->Current());
}

void TSpecialCharsForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The entries hold translated block names, so they have to be built anew for the new
        // language.
        FillFilter();
    }
    QDialog::changeEvent(event);
}

void TSpecialCharsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FillFilter() leaves the box on its first block. charSelected() must follow, to put it on the
    // block of the character that is still current in the grid.
    FillFilter();
    charSelected(m_grid->Current());
}

void TSpecialCharsForm::SetHelpHandler(std::function<void(int)> help) {
    m_helpHandler = std::move(help);
    m_help->setVisible(static_cast<bool>(m_helpHandler));
}

QString TSpecialCharsForm::CharMapFontname() const {
    return m_grid->CharFont().family();
}

// Sets the font of the grid, the preview and the box together. It leaves the recent fonts alone;
// only a choice by the user, through chooseFont(), enters that list.
void TSpecialCharsForm::SetCharMapFontname(const QString& family) {
    QFont font = m_grid->CharFont();
    font.setFamilies({family});
    m_grid->SetCharFont(font);
    QFont preview = pnlRichEdit->font();
    preview.setFamilies({family});
    preview.setPixelSize(48);  // the preview is shown enlarged
    pnlRichEdit->setFont(preview);
    // MatchFixedString ignores case, so a family name written in other capitals still finds its
    // entry.
    const int index = cbFontCombo->findText(family, Qt::MatchFixedString);
    if (index >= 0)
        cbFontCombo->setCurrentIndex(index);
    else
        cbFontCombo->setEditText(family);
}

void TSpecialCharsForm::chooseFont(const QString& family) {
    if (family.isEmpty())
        return;
    // Up to three recently used fonts stand on top of the list.
    const QScopedValueRollback<bool> filling(m_filling, true);
    // Takes the old recent entries off the top before the list changes. Each of these fonts also
    // has its sorted entry further down; the test against the size limits removal to the top
    // block, so the sorted entries survive.
    for (const QString& recent : std::as_const(m_recentFonts)) {
        const int at = cbFontCombo->findText(recent, Qt::MatchFixedString);
        if (at >= 0 && at < m_recentFonts.size())
            cbFontCombo->removeItem(at);
    }
    // Removing the family first keeps a font that is chosen again from appearing twice; it just
    // moves to the front.
    m_recentFonts.removeAll(family);
    m_recentFonts.prepend(family);
    while (m_recentFonts.size() > kRecentFonts)
        m_recentFonts.removeLast();
    // Inserting at 0 from the oldest to the newest leaves the newest on top: for the recent fonts
    // C, A, first A goes in, then C above it.
    for (qsizetype i = m_recentFonts.size() - 1; i >= 0; --i)
        cbFontCombo->insertItem(0, m_recentFonts[i]);
    SetCharMapFontname(family);
    cbFontCombo->setCurrentIndex(0);
}

// Each entry's data is the block's index in Offered(), with -1 for "(none)", so block 0 stands at
// entry 1. chooseBlock() and charSelected() rely on this data rather than on the row.
void TSpecialCharsForm::FillFilter() {
    const QScopedValueRollback<bool> filling(m_filling, true);
    cbFilter->clear();
    cbFilter->addItem(tr("(none)"), -1);
    const QList<UnicodeBlocks::Block>& blocks = UnicodeBlocks::Offered();
    for (qsizetype i = 0; i < blocks.size(); ++i)
        cbFilter->addItem(UnicodeBlocks::TranslatedName(blocks[i]), static_cast<int>(i));
    cbFilter->setCurrentIndex(1);
}

void TSpecialCharsForm::chooseBlock(int index) {
    const int block = cbFilter->itemData(index).toInt();
    // "(none)" scrolls to the top and leaves the current character as it is.
    if (block < 0) {
        m_grid->ScrollToCell(0, 0);
        return;
    }
    const UnicodeBlocks::Block& b = UnicodeBlocks::Offered()[block];
    // The cell depends on the grid's present number of columns, so it is worked out at each jump.
    const UnicodeBlocks::Cell cell = UnicodeBlocks::CellOfBlockStart(b.First, m_grid->Columns());
    m_grid->ScrollToCell(cell.Row, cell.Column);
    // Setting the current character leads back to charSelected(). With the flag on, the box stays
    // at the block the user picked, while the preview is still updated.
    const QScopedValueRollback<bool> filling(m_filling, true);
    // A block that starts below the grid's first character selects kFirst instead.
    m_grid->SetCurrent(std::max<char32_t>(b.First, TCharMapGrid::kFirst));
}

void TSpecialCharsForm::charSelected(char32_t c) {
    if (!m_filling) {
        // The block box names the character's block when it offers it, else "(none)".
        const int block = UnicodeBlocks::OfferedIndexOf(c);
        const int entry = cbFilter->findData(block);
        const QScopedValueRollback<bool> filling(m_filling, true);
        // A block without an entry gives -1 from findData(), which falls back to entry 0,
        // "(none)".
        if (cbFilter->currentIndex() != entry)
            cbFilter->setCurrentIndex(entry >= 0 ? entry : 0);
    }
    ShowZoomChar(c);
}

// AChar may be a character that is merely hovered. One that cannot be inserted leaves the preview
// empty, but its code point is still shown.
void TSpecialCharsForm::ShowZoomChar(char32_t AChar) {
    const bool shown = UnicodeBlocks::IsInsertable(AChar);
    pnlRichEdit->setText(shown ? QString::fromUcs4(&AChar, 1) : QString());
    lblKeyCode->setText(tr("Code point: U+%1 (%2)")
                            .arg(static_cast<uint>(AChar), 4, 16, QLatin1Char('0'))
                            .toUpper()
                            .arg(static_cast<uint>(AChar)));
    // Depends on the grid's current character, not on AChar, because that is what the button
    // inserts.
    m_insert->setEnabled(UnicodeBlocks::IsInsertable(m_grid->Current()));
}

void TSpecialCharsForm::InsertCharInEditor() {
    const char32_t c = m_grid->Current();
    // Checked here as well as on the button, because activating a cell in the grid comes straight
    // to this method. A refusal beeps and leaves the window open.
    if (!FEditor || FEditor->isReadOnly() || !UnicodeBlocks::IsInsertable(c)) {
        QApplication::beep();
        return;
    }
    // In the grid's font, with everything else of the format at the caret.
    QTextCharFormat format = FEditor->currentCharFormat();
    // Drops the single-family property, so that the families list set next is the only one naming
    // the font.
    format.clearProperty(QTextFormat::FontFamily);
    format.setFontFamilies({CharMapFontname()});
    QTextCursor cursor = FEditor->textCursor();
    // Replaces any selected text. A character above U+FFFF, such as U+1F600, goes in as a
    // surrogate pair.
    cursor.insertText(QString::fromUcs4(&c, 1), format);
    // textCursor() returned a copy; setting it back puts the editor's caret behind the new
    // character.
    FEditor->setTextCursor(cursor);
    if (chkCloseOnInsert->isChecked())
        hide();
}

void TSpecialCharsForm::setAlwaysOnTop(bool onTop) {
    // Changing a window flag makes Qt hide the window, so the state is noted first and a visible
    // window is shown again.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        show();
}
