// The paragraph dialog's fields, their checks and the values they give.
#include "TRtfParaDialog.h"

#include "MeasurementUnits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// One input row of the dialog with its widgets, its kind of number and the value it started with.
// SetValues() fills the rows, and read() is the one way back from text to points: validate(),
// Valid() and Values() all go through it. The rows have no names in the list, so their order
// counts: left, right, first line, before, after, line spacing.
struct TRtfParaDialog::Field {
    QLineEdit* edit;
    QLabel* suffix;
    QLabel* message;
    bool length;  // in the user's unit, else whole points
    bool allowNegative;
    QString shown;  // the text first shown: unchanged, the field keeps its exact value
    int original = 0;

    // The field's value in points, or nullopt with the message set.
    std::optional<int> read(TMeasurementUnit unit) {
        // Text that still reads as it was first shown gives the original number without parsing. A
        // length rounded for display thus does not shift when the dialog is opened and confirmed,
        // and typing the old text back restores the exact value.
        if (edit->text() == shown) {
            message->clear();
            return original;
        }
        const QLocale locale;
        const MeasurementUnits::Reading r =
            length ? MeasurementUnits::ReadLength(edit->text(), unit, locale, allowNegative)
                   : MeasurementUnits::ReadWholePoints(edit->text(), locale);
        // Set after each parse, successful or not, so that a message about earlier input does not
        // stay.
        message->setText(r.Message);
        return r.Points;
    }
};

namespace {

QLabel* messageLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    label->setPalette(palette);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TRtfParaDialog::TRtfParaDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TRtfParaDialog"));
    setProperty("helpContext", 400);
    setWindowTitle(tr("Paragraph"));
    auto* layout = new QVBoxLayout(this);

    auto* margins = new QGroupBox(tr("&Margins"), this);
    margins->setToolTip(tr("Set text margins"));
    auto* marginGrid = new QGridLayout(margins);
    m_left = addField(marginGrid, 0, tr("Left:"), true, false);
    m_right = addField(marginGrid, 1, tr("Right:"), true, false);
    // The first line is the one field that takes negative values, since a hanging indent starts
    // left of the paragraph's margin.
    m_first = addField(marginGrid, 2, tr("First line:"), true, true);
    layout->addWidget(margins);

    auto* alignment = new QGroupBox(tr("&Alignment"), this);
    alignment->setToolTip(tr("Set text alignment"));
    auto* alignmentRow = new QHBoxLayout(alignment);
    m_alignment = new QButtonGroup(this);
    const QString alignments[] = {tr("Left"), tr("Right"), tr("Center"), tr("Justify")};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(alignments[i], alignment);
        // The id is cast straight back to TParaAlignment in Values(), so the labels above must
        // keep the order of the enum.
        m_alignment->addButton(button, i);  // in the order of TParaAlignment
        alignmentRow->addWidget(button);
    }
    layout->addWidget(alignment);

    auto* spacing = new QGroupBox(tr("&Spacing"), this);
    spacing->setToolTip(tr("Set paragraph spacing"));
    auto* spacingGrid = new QGridLayout(spacing);
    m_before = addField(spacingGrid, 0, tr("Before:"), false, false);
    m_after = addField(spacingGrid, 1, tr("After:"), false, false);
    layout->addWidget(spacing);

    auto* lines = new QGroupBox(tr("&Linespacing"), this);
    lines->setToolTip(tr("Set line spacing"));
    auto* lineGrid = new QGridLayout(lines);
    m_rule = new QComboBox(lines);
    m_rule->setObjectName(QStringLiteral("LineSpacingRule"));
    // The index stands for the TLineSpacingRule value in SetValues(), updateLineSpacing() and
    // Values(); reordering the items would change the rule that is stored.
    m_rule->addItems({tr("Single"), tr("One and a half"), tr("Double"), tr("Specified or more"),
                      tr("Specified"), tr("Multiple")});
    lineGrid->addWidget(m_rule, 0, 0, 1, 4);
    m_lineValue = addField(lineGrid, 1, tr("On:"), false, false);
    // addField() returns just the edit, so the suffix is fetched from the row it appended last. No
    // other field may be added in between.
    m_lineSuffix = m_fields.back()->suffix;
    layout->addWidget(lines);
    // Connected after the items are in: filling an empty combo box changes its current index, and
    // the slot would reach m_ok through validate() before that button exists.
    connect(m_rule, &QComboBox::currentIndexChanged, this, &TRtfParaDialog::updateLineSpacing);

    auto* headingRow = new QHBoxLayout;
    auto* headingLabel = new QLabel(tr("Heading style:"), this);
    m_heading = new QComboBox(this);
    m_heading->setObjectName(QStringLiteral("HeadingStyle"));
    // Plain text takes index 0, so the index of each further item equals its heading level.
    m_heading->addItem(tr("Plain text"));
    for (int level = 1; level <= 9; ++level)
        m_heading->addItem(tr("Heading %1").arg(level));
    headingLabel->setBuddy(m_heading);
    headingRow->addWidget(headingLabel);
    headingRow->addWidget(m_heading, 1);
    layout->addLayout(headingRow);

    m_default = new QCheckBox(tr("Set as default for new documents"), this);
    m_default->setToolTip(tr("Use these paragraph options as default for new documents"));
    layout->addWidget(m_default);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    m_help = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    // Stays hidden until SetHelpHandler() gets a handler to call.
    m_help->hide();
    // Checks again on acceptance and closes only if each enabled field can be read; otherwise the
    // dialog stays open with its messages.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        validate();
        if (Valid())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (m_helpHandler)
            m_helpHandler(400);
    });
    layout->addWidget(buttons);
}

TRtfParaDialog::~TRtfParaDialog() {
    // Frees just the Field records. The widgets they point to belong to their Qt parents.
    qDeleteAll(m_fields);
}

// Builds one row: caption, edit, suffix and message, the last column taking the spare width. The
// grid must already be set on its group box, since the parent of the new widgets comes from it.
QLineEdit* TRtfParaDialog::addField(QGridLayout* grid, int row, const QString& label, bool length,
                                    bool allowNegative) {
    QWidget* parent = grid->parentWidget();
    auto* caption = new QLabel(label, parent);
    auto* edit = new QLineEdit(parent);
    edit->setMaximumWidth(90);
    caption->setBuddy(edit);
    auto* suffix = new QLabel(parent);
    auto* message = messageLabel(parent);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(suffix, row, 2);
    grid->addWidget(message, row, 3);
    grid->setColumnStretch(3, 1);
    // The place in this list ties the row to a paragraph value, so the order of the addField()
    // calls must match the arrays in SetValues() and Values().
    m_fields.append(new Field{edit, suffix, message, length, allowNegative, {}, 0});
    // Each change to the text checks all fields again, which keeps the messages and the OK button
    // current while the user types.
    connect(edit, &QLineEdit::textChanged, this, &TRtfParaDialog::validate);
    return edit;
}

void TRtfParaDialog::SetValues(const TextFormatting::ParagraphValues& values,
                               TMeasurementUnit unit) {
    m_original = values;
    m_unit = unit;
    const ParagraphDefaults& p = values.Paragraph;
    const QLocale locale;
    // In the order of the addField() calls, and the same as `targets` in Values().
    const int originals[] = {p.LeftIndent,  p.RightIndent, p.FirstIndent,
                             p.SpaceBefore, p.SpaceAfter,  p.LineSpacing};
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        Field* f = m_fields[i];
        // Both original and shown must be set before setText(), which triggers validate() at once;
        // read() would otherwise compare the new text with the old one and parse it.
        f->original = originals[i];
        f->shown = f->length ? MeasurementUnits::FormatValue(f->original, unit, locale)
                             : QString::number(f->original);
        f->edit->setText(f->shown);
        f->suffix->setText(f->length ? QLatin1Char(' ') + MeasurementUnits::Abbreviation(unit)
                                     : QStringLiteral(" pt"));
    }
    SetAlignment(p.Alignment);
    // Values outside the lists are brought to the nearest end, so a heading level of 12 shows as
    // 9.
    m_rule->setCurrentIndex(std::clamp(int(p.LineSpacingRule), 0, 5));
    m_heading->setCurrentIndex(std::clamp(values.Heading, 0, 9));
    // Needed even though the combo box is connected: it sends no signal when the index stays the
    // same. It also has to follow the loop, which gave the line spacing field the suffix " pt"
    // that "Multiple" must not have.
    updateLineSpacing();
    validate();
}

void TRtfParaDialog::SetAlignment(TParaAlignment alignment) {
    // An id without a button leaves the present selection alone.
    if (QAbstractButton* button = m_alignment->button(int(alignment)))
        button->setChecked(true);
}

void TRtfParaDialog::updateLineSpacing() {
    // A value only for the rules that have one: points, or twelfths of a line for
    // "Multiple" (12 is single spacing, 24 double).
    const int rule = m_rule->currentIndex();
    const bool hasValue = rule == lsSpecifiedOrMore || rule == lsSpecified || rule == lsMultiple;
    // Disabling the field also takes it out of validation and out of Values(), so bad text left in
    // it does not block OK under a rule that needs no value.
    m_lineValue->setEnabled(hasValue);
    m_lineSuffix->setText(rule == lsMultiple ? QString() : QStringLiteral(" pt"));
    m_lineValue->setToolTip(rule == lsMultiple ? tr("In twelfths of a line: 12 is single spacing, "
                                                    "18 one and a half, 24 double")
                                               : QString());
    // The rule decides whether the line spacing field counts, so the OK button has to be worked
    // out again.
    validate();
}

void TRtfParaDialog::validate() {
    bool valid = true;
    for (Field* f : std::as_const(m_fields)) {
        if (!f->edit->isEnabled()) {
            f->message->clear();
            continue;
        }
        // `&=` does not stop at the first bad field: each enabled one is read and gets its own
        // message.
        valid &= f->read(m_unit).has_value();
    }
    m_ok->setEnabled(valid);
}

// Reads the fields afresh and does not rely on the state of the OK button. It stops at the first
// bad field, so it does not refresh every message as validate() does.
bool TRtfParaDialog::Valid() const {
    for (Field* f : m_fields) {
        if (f->edit->isEnabled() && !f->read(m_unit))
            return false;
    }
    return true;
}

QString TRtfParaDialog::MessageFor(const QLineEdit* edit) const {
    for (const Field* f : m_fields) {
        if (f->edit == edit)
            return f->message->text();
    }
    return {};
}

TextFormatting::ParagraphValues TRtfParaDialog::Values() const {
    // Starts from the values given to SetValues(), so whatever has no field here passes through
    // unchanged.
    TextFormatting::ParagraphValues values = m_original;
    ParagraphDefaults& p = values.Paragraph;
    int* targets[] = {&p.LeftIndent,  &p.RightIndent, &p.FirstIndent,
                      &p.SpaceBefore, &p.SpaceAfter,  &p.LineSpacing};
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        Field* f = m_fields[i];
        // A disabled field leaves its original number: with the rule "Single", a LineSpacing of 18
        // comes back as 18. Text that cannot be read has the same effect.
        if (!f->edit->isEnabled())
            continue;
        if (const std::optional<int> value = f->read(m_unit))
            *targets[i] = *value;
    }
    // checkedId() is -1 while no button is checked; the original alignment then stays.
    if (m_alignment->checkedId() >= 0)
        p.Alignment = static_cast<TParaAlignment>(m_alignment->checkedId());
    if (m_rule->currentIndex() >= 0)
        p.LineSpacingRule = static_cast<TLineSpacingRule>(m_rule->currentIndex());
    if (m_heading->currentIndex() >= 0)
        values.Heading = m_heading->currentIndex();
    return values;
}

bool TRtfParaDialog::SetAsDefault() const {
    return m_default->isChecked();
}

void TRtfParaDialog::SetHelpHandler(std::function<void(int)> help) {
    m_helpHandler = std::move(help);
    // An empty function hides the button again, so passing one takes the help away.
    m_help->setVisible(static_cast<bool>(m_helpHandler));
}
