// The autoreplacement list dialog.
#include "TEditAutoCorrectionsForm.h"

#include "AnsiNoCase.h"
#include "AutoCorrectRules.h"
#include "AutoReplaceListModel.h"
#include "PellAutoReplaceBase.h"
#include "PellUtils.h"
#include "TSettingsManager.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>

namespace {
// Shows the store's entries in a grid below two text fields and keeps grid and fields in step.
// Typing moves the grid to the nearest row, while a row chosen by click or key is copied into the
// fields; m_disableTextChange breaks that circle. The grid works on its own copy of the entries:
// showing or activating the window runs ReadAutoReplaceList to check the file and then FillGrid to
// reload the copy, while Add and Delete change the store and then adjust the affected row.
const int kHelpContext = 1000;

// The empty text is tested separately because all_of is true for it. The typing controller finds
// words with the same IsWordChar, so an accepted source consists of characters that it counts as
// part of a word.
bool isAlphanumeric(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsWordChar);
}
}  // namespace

TEditAutoCorrectionsForm::TEditAutoCorrectionsForm(TSettingsManager& settings,
                                                   TPellAutoReplaceBase* store, QTextEdit* editor,
                                                   QWidget* parent)
    : QDialog(parent), m_settings(settings), m_store(store), m_editor(editor) {
    setObjectName(QStringLiteral("TEditAutoCorrectionsForm"));
    // Closing destroys the window, so a pointer kept to it must not be used afterwards, and
    // m_messageShown starts afresh with the next window.
    setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own with its own task-bar button, beside the main window.
    setWindowFlag(Qt::Window);
    setModal(false);
    setMinimumSize(495, 330);
    QFont larger = font();
    larger.setPointSizeF(larger.pointSizeF() + 4);
    setFont(larger);

    m_replaceLabel = new QLabel(this);
    m_withLabel = new QLabel(this);
    m_lblCount = new QLabel(QStringLiteral("0"), this);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    m_lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edAutoText = new QLineEdit(this);
    m_edAutoText->setObjectName(QStringLiteral("edAutoText"));
    m_edReplaceText = new QLineEdit(this);
    m_edReplaceText->setObjectName(QStringLiteral("edReplaceText"));
    m_replaceLabel->setBuddy(m_edAutoText);
    m_withLabel->setBuddy(m_edReplaceText);

    m_model = new AutoReplaceListModel(this);
    m_sgAutoCorrect = new QTableView(this);
    m_sgAutoCorrect->setObjectName(QStringLiteral("sgAutoCorrect"));
    m_sgAutoCorrect->setModel(m_model);
    m_sgAutoCorrect->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sgAutoCorrect->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sgAutoCorrect->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // TopRow and setCurrentRow treat the scroll bar's value as a row number, which holds only
    // while scrolling goes by item.
    m_sgAutoCorrect->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_sgAutoCorrect->horizontalHeader()->hide();
    m_sgAutoCorrect->verticalHeader()->hide();
    // Not a tab stop: a click selects a row while the typing stays in the source field.
    m_sgAutoCorrect->setFocusPolicy(Qt::NoFocus);

    m_btnAdd = new QPushButton(this);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setDefault(true);
    m_btnAdd->setEnabled(false);
    m_btnDelete = new QPushButton(this);
    m_btnDelete->setObjectName(QStringLiteral("btnDelete"));
    m_btnDelete->setEnabled(false);
    m_btnClose = new QPushButton(this);
    m_btnClose->setObjectName(QStringLiteral("BtnClose"));
    // Without autoDefault, Close and Help do not take the Enter key over from Add when they get
    // the focus.
    m_btnClose->setAutoDefault(false);
    m_helpBtn = new QPushButton(this);
    m_helpBtn->setObjectName(QStringLiteral("HelpBtn"));
    m_helpBtn->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_replaceLabel, 0, 0);
    layout->addWidget(m_edAutoText, 0, 1);
    layout->addWidget(m_lblCount, 0, 2);
    layout->addWidget(m_withLabel, 1, 0);
    layout->addWidget(m_edReplaceText, 1, 1, 1, 2);
    layout->addWidget(m_sgAutoCorrect, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnDelete);
    buttons->addStretch();
    buttons->addWidget(m_helpBtn);
    buttons->addWidget(m_btnClose);
    layout->addLayout(buttons, 3, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    connect(m_edAutoText, &QLineEdit::textChanged, this,
            &TEditAutoCorrectionsForm::edAutoTextChange);
    connect(m_edReplaceText, &QLineEdit::textChanged, this,
            &TEditAutoCorrectionsForm::edAutoTextChange);
    // Connected after setModel, because that call gives the view a new selection model and a
    // connection to the earlier one would be lost.
    connect(m_sgAutoCorrect->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index has row -1, which RowAt would use unchecked on the vector.
                if (current.isValid()) {
                    sgAutoCorrectSelectCell(current.row());
                }
            });
    connect(m_sgAutoCorrect, &QTableView::clicked, this, [this] { m_edAutoText->setFocus(); });
    connect(m_btnAdd, &QPushButton::clicked, this, &TEditAutoCorrectionsForm::btnAddClick);
    connect(m_btnDelete, &QPushButton::clicked, this, &TEditAutoCorrectionsForm::btnDeleteClick);
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_helpBtn, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpContext); });
    m_edAutoText->installEventFilter(this);
    m_edReplaceText->installEventFilter(this);

    InitPellForm(this);
}

TEditAutoCorrectionsForm::~TEditAutoCorrectionsForm() = default;

// Lowered when the window goes rather than when it is destroyed: at program end the window
// can outlive the settings store that owns the store.
void TEditAutoCorrectionsForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (m_store) {
        // The counterpart of the SetWriteEnabled(true) in ReadAutoReplaceList, which runs again
        // when the window is next shown or activated.
        m_store->SetWriteEnabled(false);
    }
}

void TEditAutoCorrectionsForm::RefreshTranslation() {
    setWindowTitle(tr("Edit autoreplacements list"));
    m_replaceLabel->setText(tr("&Replace:"));
    m_withLabel->setText(tr("&With:"));
    m_btnAdd->setText(tr("&Add"));
    m_btnDelete->setText(tr("&Delete"));
    m_btnClose->setText(tr("&Close"));
    m_helpBtn->setText(tr("&Help"));
}

bool TEditAutoCorrectionsForm::storeUsable() const {
    return m_store && m_store->Active() && !m_store->Filename().isEmpty();
}

int TEditAutoCorrectionsForm::TopRow() const {
    return m_sgAutoCorrect->verticalScrollBar()->value();
}

// Gives -1 when no row is current, so moveThroughGrid raises the result to 0 before calculating
// with it.
int TEditAutoCorrectionsForm::CurrentRow() const {
    return m_sgAutoCorrect->currentIndex().row();
}

void TEditAutoCorrectionsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The column widths are meant for 96 dpi: at 144 dpi the scale is 1.5, which makes them 186
    // and 69.
    const qreal scale = logicalDpiX() / 96.0;
    m_colW0 = qRound(124 * scale);
    m_colW2 = qRound(46 * scale);
    layoutColumns();
    m_sgAutoCorrect->setEnabled(true);
    ReadAutoReplaceList();
    FillGrid();
    m_edAutoText->setFocus();
}

void TEditAutoCorrectionsForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutColumns();
}

// The middle column takes what the outer two leave, but at least 20 pixels: a viewport 500 wide
// with columns of 124 and 46 gives 328. The row count drops a partly visible row, so a height of
// 305 with rows of 30 counts as 10, the step for Page Up and Page Down.
void TEditAutoCorrectionsForm::layoutColumns() {
    m_sgAutoCorrect->setColumnWidth(0, m_colW0);
    m_sgAutoCorrect->setColumnWidth(2, m_colW2);
    m_sgAutoCorrect->setColumnWidth(
        1, std::max(20, m_sgAutoCorrect->viewport()->width() - m_colW0 - m_colW2 - 2));
    const int rowHeight = std::max(1, m_sgAutoCorrect->verticalHeader()->defaultSectionSize());
    m_maxVisibleRows = std::max(1, m_sgAutoCorrect->viewport()->height() / rowHeight);
}

void TEditAutoCorrectionsForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only gaining it
    // reloads the list.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}

void TEditAutoCorrectionsForm::FormActivate() {
    if (m_store) {
        const QString setting = m_settings.AutoReplaceFile();
        m_store->SetFilename(setting);
        // The store may settle on another name than the one it was given. It is written back
        // before ReadAutoReplaceList runs, since that method checks the name in the settings and
        // not the store's.
        if (m_store->Filename() != setting) {
            m_settings.SetAutoReplaceFile(m_store->Filename());
        }
    }
    ReadAutoReplaceList();
    FillGrid();
    // Must follow FillGrid, which makes row 0 current and so puts that row's texts into the
    // fields.
    if (m_editor && m_editor->textCursor().hasSelection()) {
        const QString selected = m_editor->textCursor().selectedText();
        SetFields(selected, selected);
    }
    m_edAutoText->setFocus();
    m_edAutoText->selectAll();
}

void TEditAutoCorrectionsForm::SetFields(const QString& source, const QString& replacement) {
    m_edAutoText->setText(source);
    m_edReplaceText->setText(replacement);
    m_edAutoText->setFocus();
}

// Loads no rows itself: it decides whether the list can be used and, if so, allows writing to the
// store. Without a store or an existing file it empties the grid.
void TEditAutoCorrectionsForm::ReadAutoReplaceList() {
    const QString file = m_settings.AutoReplaceFile();
    if (m_store && !file.isEmpty() && QFileInfo::exists(file)) {
        m_store->SetWriteEnabled(true);
        return;
    }
    m_model->SetRows({});
    // Disabled here because edAutoTextChange leaves the buttons as they are when the store is not
    // usable.
    m_btnAdd->setEnabled(false);
    m_btnDelete->setEnabled(false);
    if (!m_messageShown) {
        // Set before the box opens, because closing the box activates this window again, which
        // leads back here through FormActivate and would otherwise show the message over and over.
        m_messageShown = true;
        ShowMessageBox(
            this,
            tr("Before you can use autoreplacements you first need to set a filename in options!"),
            tr("Autoreplacement"), QMessageBox::Information);
    }
}

void TEditAutoCorrectionsForm::FillGrid() {
    std::vector<AutoReplaceListModel::Row> rows;
    if (m_store && m_store->Active()) {
        rows.reserve(m_store->Count());
        TAutoReplaceInfo info;
        // The rows keep the order in which the store lists them; btnAddClick relies on it when it
        // chooses where to insert a new source.
        for (bool ok = m_store->GetFirst(info); ok; ok = m_store->GetNext(info)) {
            rows.push_back({info.ariReplace, info.ariWith, info.ariCount});
        }
        m_lblCount->setText(QString::number(m_store->Count()));
    }
    m_model->SetRows(std::move(rows));
    if (m_model->rowCount() > 0) {
        setCurrentRow(0, 0);
    }
}

// Searches the grid's rows, not the store. With nearest set, a neighbouring row will do when the
// text is not listed; without it, a negative result means that there is no such row.
int TEditAutoCorrectionsForm::findRow(const QString& text, bool nearest) const {
    return FindAnsiNoCaseRow(
        m_model->rowCount(), [this](int row) { return m_model->Source(row); }, text, nearest);
}

void TEditAutoCorrectionsForm::setCurrentRow(int row, int top) {
    // A search without a result may pass a negative row, which leaves the current row alone.
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    m_sgAutoCorrect->selectionModel()->setCurrentIndex(
        m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (top >= 0) {
        // Comes after the change of the current row, since the view may scroll by itself to show
        // that row.
        m_sgAutoCorrect->verticalScrollBar()->setValue(top);
    } else {
        m_sgAutoCorrect->scrollTo(m_model->index(row, 0));
    }
}

void TEditAutoCorrectionsForm::edAutoTextChange() {
    if (!storeUsable()) {
        return;
    }
    const QString source = m_edAutoText->text();
    m_btnAdd->setEnabled(!source.isEmpty() && !m_edReplaceText->text().isEmpty());
    m_btnDelete->setEnabled(m_store->Exists(source));
    // Making the nearest row current would otherwise copy its texts into the fields: typing "te"
    // with "teh" as the nearest row would turn the input into "teh" under the user's hands.
    m_disableTextChange = true;
    setCurrentRow(findRow(source, true));
    m_disableTextChange = false;
}

void TEditAutoCorrectionsForm::sgAutoCorrectSelectCell(int row) {
    if (m_disableTextChange) {
        return;
    }
    const AutoReplaceListModel::Row& data = m_model->RowAt(row);
    // Each changed field runs edAutoTextChange, so the state of Add is right only after the second
    // one is set.
    m_edAutoText->setText(data.source);
    m_edReplaceText->setText(data.replacement);
}

// Reads the entry back from the store, so the row shows the store's own texts and count. After
// UpdateItem this is the only step that brings the new replacement into the grid. If the lookup
// fails, the row stays as it is.
void TEditAutoCorrectionsForm::UpdateRowInfo(int row, const QString& source) {
    TAutoReplaceInfo info;
    if (m_store && m_store->Active() && m_store->GetInfo(source, info)) {
        m_model->SetRow(row, {info.ariReplace, info.ariWith, info.ariCount});
    }
}

void TEditAutoCorrectionsForm::btnAddClick() {
    if (!m_store) {
        return;
    }
    const QString source = m_edAutoText->text();
    const QString replacement = m_edReplaceText->text();
    if (!isAlphanumeric(source)) {
        ShowMessageBox(this,
                       tr("The replacement source should only contain alphanumeric characters!"),
                       tr("Autoreplacement"), QMessageBox::Warning);
        return;
    }
    // Inserting a row can change the current one, which would overwrite the fields. The flag is no
    // counter: edAutoTextChange clears it, so that method is called only after this block.
    m_disableTextChange = true;
    int row = findRow(source, true);
    const int last = m_model->rowCount() - 1;
    const AutoReplaceListModel::Row added{source, replacement, 0};
    // The nearest row normally is the one to insert before, but a source sorting after the last
    // row has none. With "teh" last in row 4, adding "zoo" finds row 4, compares greater and goes
    // into row 5.
    if (row == last && last >= 0 && AnsiNoCaseCompare(source, m_model->Source(row)) > 0) {
        if (m_store->AddItem(source, replacement)) {
            m_model->InsertRow(++row, added);
        }
    } else if (last < 0 || m_model->Source(row) != source) {
        if (m_store->AddItem(source, replacement)) {
            m_model->InsertRow(row, added);
        }
    } else {
        m_store->UpdateItem(source, replacement);
    }
    m_lblCount->setText(QString::number(m_store->Count()));
    if (row < m_model->rowCount()) {
        UpdateRowInfo(row, source);
    }
    m_disableTextChange = false;
    edAutoTextChange();
    m_edAutoText->setFocus();
}

void TEditAutoCorrectionsForm::btnDeleteClick() {
    if (!m_store) {
        return;
    }
    const QString source = m_edAutoText->text();
    // Asks for no nearest match, since that could take a neighbour out of the grid when the source
    // is not listed.
    const int row = findRow(source, false);
    m_store->DeleteItem(source);
    if (row >= 0) {
        m_model->RemoveRow(row);
    }
    m_lblCount->setText(QString::number(m_store->Count()));
    edAutoTextChange();
    m_edAutoText->setFocus();
}

bool TEditAutoCorrectionsForm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_edAutoText || watched == m_edReplaceText) &&
        event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (moveThroughGrid(key->key(), key->modifiers())) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key is used up here and false when the field should handle it. The paging
// keys work out the current row and the top row separately, so the selection keeps its place on
// the screen where the list allows it.
bool TEditAutoCorrectionsForm::moveThroughGrid(int key, Qt::KeyboardModifiers modifiers) {
    const int rows = m_model->rowCount();
    const int visible = m_maxVisibleRows;
    const bool ctrl = modifiers & Qt::ControlModifier;
    int current = std::max(CurrentRow(), 0);
    int top = TopRow();
    switch (key) {
        case Qt::Key_PageUp:
            top = std::max(top - visible, 0);
            current = std::max(current - visible, 0);
            break;
        case Qt::Key_PageDown:
            if (rows <= visible) {
                return true;
            }
            // Stops at the last full page: with 25 rows and 10 visible, top 0 gives 19 < 25 and
            // moves to 10, then 29 is too far and top becomes 15.
            top = top + 2 * visible - 1 < rows ? top + visible : rows - visible;
            current = std::min(current + visible, rows - 1);
            break;
        case Qt::Key_End:
            // Without Ctrl, End and Home keep moving the caret inside the field.
            if (!ctrl) {
                return false;
            }
            // With 25 rows and 10 visible this gives row 24 and top 15. An empty list gives row
            // -1, which the check after the switch leaves unused.
            current = rows - 1;
            top = std::max(current - visible + 1, 0);
            break;
        case Qt::Key_Home:
            if (!ctrl) {
                return false;
            }
            current = 0;
            top = 0;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Consumed even at the ends of the list.
            if (rows > 0) {
                // The check for rows above is needed because clamp requires its upper bound not to
                // be below the lower one.
                current = std::clamp(current + (key == Qt::Key_Up ? -1 : 1), 0, rows - 1);
                setCurrentRow(current);
            }
            m_edAutoText->selectAll();
            return true;
        default:
            return false;
    }
    if (rows > 0) {
        setCurrentRow(current, top);
    }
    // The field now holds the chosen row's source; selecting it lets the next typed character
    // start a new search.
    m_edAutoText->selectAll();
    return true;
}
