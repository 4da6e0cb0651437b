// The tab dialog's list, fields and buttons.
#include "TRtfTabsDialog.h"

#include "MeasurementUnits.h"
#include "RtfFormat.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// Edits a paragraph's tab stops on the dialog's own copy, m_tabs, so the caller sees changes only
// by reading Tabs() after the dialog is accepted. InitTabs must come first, because it supplies
// the stops and the unit used to read and write positions. Set and Clear change m_tabs, then
// rebuild the list with fillList and load the row to select with showTab. List rows and m_tabs
// entries share one index, so both must stay in the same order. The button group ids are caption
// indexes that double as the stored alignment and leader numbers.
QButtonGroup* radioGroup(QGroupBox* box, const QStringList& captions) {
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    for (qsizetype i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], box);
        // The id is the caption's index. TabAlignment() casts it straight to TTabAlignment, so
        // reordering the captions would change the meaning of stored stops.
        group->addButton(button, static_cast<int>(i));
        // Fills downwards in columns of three: with five captions, index 2 lands in row 2 of
        // column 0 and index 3 in row 0 of column 1.
        grid->addWidget(button, static_cast<int>(i % 3), static_cast<int>(i / 3));
    }
    return group;
}

}  // namespace

TRtfTabsDialog::TRtfTabsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TRtfTabsDialog"));
    setProperty("helpContext", 500);
    setWindowTitle(tr("Tabs"));

    auto* positionLabel = new QLabel(tr("&Tabposition"), this);
    m_position = new QLineEdit(this);
    m_position->setObjectName(QStringLiteral("TabPosition"));
    positionLabel->setBuddy(m_position);
    // The filter lets eventFilter() take Enter and the arrow keys before the line edit or the
    // dialog handles them.
    m_position->installEventFilter(this);
    m_suffix = new QLabel(this);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("TabMessage"));
    QPalette red = m_message->palette();
    red.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    m_message->setPalette(red);
    m_message->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("TabList"));

    auto* alignmentBox = new QGroupBox(tr("Ali&gnment"), this);
    alignmentBox->setToolTip(tr("Set tab alignment"));
    m_alignment =
        radioGroup(alignmentBox, {tr("Left"), tr("Center"), tr("Right"), tr("Decimal"), tr("Bar")});
    m_leaderGroup = new QGroupBox(tr("&Leader"), this);
    m_leaderGroup->setToolTip(tr("Set leader character"));
    m_leader = radioGroup(m_leaderGroup,
                          {tr("&1 None"), tr("&2 ........."), tr("&3 ---------"), tr("&4 _____")});

    m_set = new QPushButton(tr("&Set"), this);
    m_clear = new QPushButton(tr("Cl&ear"), this);
    m_clearAll = new QPushButton(tr("Clear &All"), this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    m_help = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    m_help->hide();

    auto* positionRow = new QHBoxLayout;
    positionRow->addWidget(m_position);
    positionRow->addWidget(m_suffix);
    auto* left = new QVBoxLayout;
    left->addWidget(positionLabel);
    left->addLayout(positionRow);
    left->addWidget(m_message);
    left->addWidget(m_list, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(alignmentBox);
    right->addWidget(m_leaderGroup);
    auto* setButtons = new QHBoxLayout;
    setButtons->addWidget(m_set);
    setButtons->addWidget(m_clear);
    setButtons->addWidget(m_clearAll);
    right->addLayout(setButtons);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    connect(m_set, &QPushButton::clicked, this, &TRtfTabsDialog::SetClick);
    connect(m_clear, &QPushButton::clicked, this, &TRtfTabsDialog::ClearClick);
    connect(m_clearAll, &QPushButton::clicked, this, &TRtfTabsDialog::ClearAllClick);
    // Any change of the text drops an old message. SetClick therefore shows its message without
    // touching the text afterwards.
    connect(m_position, &QLineEdit::textChanged, this, [this] {
        m_message->clear();
        updateButtons();
    });
    // Rebuilding the list also moves the current row. m_filling keeps those moves from loading
    // half-finished state into the fields; whoever calls fillList loads the fields itself.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            showTab(row);
    });
    // idClicked comes only from the user's clicks, not from setChecked(), which is why
    // SetTabAlignment() repeats this rule for changes made in code.
    connect(m_alignment, &QButtonGroup::idClicked, this, [this](int id) {
        m_leaderGroup->setEnabled(id != taBar);  // a bar has no leader
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (m_helpHandler)
            m_helpHandler(500);
    });
    SetTabAlignment(taLeft);
    SetTabLeader(RtfFormat::tlNone);
    updateButtons();
}

void TRtfTabsDialog::SetHelpHandler(std::function<void(int)> help) {
    m_helpHandler = std::move(help);
    m_help->setVisible(static_cast<bool>(m_helpHandler));
}

// With no stops, the fields go back to left alignment and no leader, and no row is selected.
// Otherwise the first stop is loaded explicitly, because fillList suppresses the row signal that
// would do it.
void TRtfTabsDialog::InitTabs(const TabStopList& tabs, TMeasurementUnit unit) {
    m_tabs = tabs;
    m_unit = unit;
    m_suffix->setText(QLatin1Char(' ') + MeasurementUnits::Abbreviation(unit));
    if (m_tabs.Count() == 0) {
        m_position->clear();
        SetTabAlignment(taLeft);
        SetTabLeader(RtfFormat::tlNone);
        fillList(-1);
    } else {
        fillList(0);
        showTab(0);
    }
}

// checkedId() is -1 when no button is checked, and that reads as left.
TTabAlignment TRtfTabsDialog::TabAlignment() const {
    const int id = m_alignment->checkedId();
    return id < 0 ? taLeft : static_cast<TTabAlignment>(id);
}

// The alignment must be one of the five offered, since the button found by its id is used without
// a null check.
void TRtfTabsDialog::SetTabAlignment(TTabAlignment alignment) {
    m_alignment->button(int(alignment))->setChecked(true);
    m_leaderGroup->setEnabled(alignment != taBar);
}

// No checked button, the state SetTabLeader() leaves for a leader that is not offered, reads as
// tlNone. The stop in m_tabs keeps its own leader until Set is used on it.
int TRtfTabsDialog::TabLeader() const {
    const int id = m_leader->checkedId();
    return id < 0 ? RtfFormat::tlNone : id;
}

void TRtfTabsDialog::SetTabLeader(int leader) {
    // Leaders the dialog does not offer (thick, equal signs from other programs) show none.
    if (QAbstractButton* button = m_leader->button(leader)) {
        button->setChecked(true);
    } else {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // all of them are cleared.
        m_leader->setExclusive(false);
        for (QAbstractButton* b : m_leader->buttons())
            b->setChecked(false);
        m_leader->setExclusive(true);
    }
}

void TRtfTabsDialog::fillList(int select) {
    // Restores the old flag on leaving the function, after the final setCurrentRow() has also run
    // silently.
    const QScopedValueRollback<bool> filling(m_filling, true);
    m_list->clear();
    const QLocale locale;
    for (const TTabObj& tab : m_tabs.Tabs())
        m_list->addItem(MeasurementUnits::FormatPosition(tab.Position, m_unit, locale));
    // A select of -1 leaves no row current.
    m_list->setCurrentRow(select);
}

void TRtfTabsDialog::showTab(int index) {
    // An index such as -1 empties only the position; alignment and leader stay as they are, ready
    // for the next stop.
    if (index < 0 || index >= m_tabs.Count()) {
        m_position->clear();
        return;
    }
    const TTabObj& tab = m_tabs.Tabs()[index];
    // Read before the fields change, to tell a choice made in the list from one made in code or
    // from the position field.
    const bool listHadFocus = m_list->hasFocus();
    // Only the part before the first space is kept, so "2.5 cm" becomes "2.5"; the unit stands in
    // the label beside the field.
    m_position->setText(MeasurementUnits::FormatPosition(tab.Position, m_unit, QLocale())
                            .section(QLatin1Char(' '), 0, 0));
    SetTabAlignment(tab.Alignment);
    SetTabLeader(tab.Leader);
    // After a choice in the list the typing focus moves to the position, with its text selected so
    // that typing replaces it. The arrow keys go on working there through eventFilter().
    if (listHadFocus) {
        m_position->setFocus();
        m_position->selectAll();
    }
}

void TRtfTabsDialog::SetClick() {
    if (m_position->text().trimmed().isEmpty())
        return;
    const MeasurementUnits::Reading r =
        MeasurementUnits::ReadLength(m_position->text(), m_unit, QLocale(), false);
    // Without a value, m_tabs, the list and the typed text all stay untouched, so the user can
    // correct the entry.
    if (!r.Points) {
        m_message->setText(tr("This is not a valid tab stop.") + QLatin1Char(' ') + r.Message);
        return;
    }
    // Set() returns the row to select, which the list and the fields then follow.
    const int index = m_tabs.Set(TTabObj{*r.Points, TabAlignment(), TabLeader()});
    fillList(index);
    showTab(index);
}

// Works on the list's current row, not on the typed position. Clear() hands back the row to select
// next.
void TRtfTabsDialog::ClearClick() {
    const int next = m_tabs.Clear(m_list->currentRow());
    fillList(next);
    showTab(next);
}

void TRtfTabsDialog::ClearAllClick() {
    m_tabs.ClearAll();
    fillList(-1);
    // Emptying the text also disables Set and Clear, through textChanged and updateButtons().
    m_position->clear();
}

void TRtfTabsDialog::updateButtons() {
    const bool any = !m_position->text().trimmed().isEmpty();
    m_set->setEnabled(any);
    m_clear->setEnabled(any);
}

bool TRtfTabsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Up and down in the position field walk through the list.
    if (watched == m_position && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the position field sets the stop; it does not close the dialog.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SetClick();
            return true;
        }
        // Alt with an arrow is left to the normal handling.
        if (!(key->modifiers() & Qt::AltModifier) &&
            (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            const int row = m_list->currentRow();
            // The target is clamped to the list: with three stops, Down on row 2 gives min(3, 2) =
            // 2 and nothing moves. With no current row (-1), Down and Up both lead to row 0.
            const int next = key->key() == Qt::Key_Down ? std::min(row + 1, m_tabs.Count() - 1)
                                                        : std::max(row - 1, 0);
            // The count matters for Up on an empty list: max(-2, 0) = 0 differs from row -1, yet
            // there is no row 0 to select.
            if (m_tabs.Count() > 0 && next != row) {
                // m_filling is off here, so the row signal runs showTab(), which replaces the
                // text; selecting it has to come afterwards.
                m_list->setCurrentRow(next);
                m_position->selectAll();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
