// The "Paragraph" dialog: indents in the user's unit, spacing before and after, the six
// line-spacing rules with their value, alignment and heading style, and "Set as default for
// new documents". A value that cannot be read is shown as a message beside its field and
// OK waits until it is mended; a field the user did not touch keeps its exact value.
#pragma once

#include "SettingsTypes.h"
#include "TextFormatting.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TRtfParaDialog : public QDialog {
    Q_OBJECT
public:
    explicit TRtfParaDialog(QWidget* parent = nullptr);
    ~TRtfParaDialog() override;

    void SetValues(const TextFormatting::ParagraphValues& values, TMeasurementUnit unit);
    // What the user chose; only valid when Valid().
    TextFormatting::ParagraphValues Values() const;
    bool Valid() const;
    bool SetAsDefault() const;
    // The help button opens the user guide; without a handler it is hidden.
    void SetHelpHandler(std::function<void(int context)> help);

    // The fields, for tests.
    QLineEdit* LeftEdit() const { return m_left; }
    QLineEdit* RightEdit() const { return m_right; }
    QLineEdit* FirstEdit() const { return m_first; }
    QLineEdit* BeforeEdit() const { return m_before; }
    QLineEdit* AfterEdit() const { return m_after; }
    QLineEdit* LineSpacingEdit() const { return m_lineValue; }
    QComboBox* LineSpacingRuleBox() const { return m_rule; }
    QComboBox* HeadingBox() const { return m_heading; }
    QCheckBox* DefaultBox() const { return m_default; }
    QPushButton* OkButton() const { return m_ok; }
    // The message beside a field (empty when the field is fine).
    QString MessageFor(const QLineEdit* edit) const;
    void SetAlignment(TParaAlignment alignment);

private:
    struct Field;
    QLineEdit* addField(class QGridLayout* grid, int row, const QString& label, bool length,
                        bool allowNegative);
    void validate();
    void updateLineSpacing();

    TMeasurementUnit m_unit = mtCentimeters;
    TextFormatting::ParagraphValues m_original;
    QList<Field*> m_fields;
    QLineEdit* m_left = nullptr;
    QLineEdit* m_right = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_before = nullptr;
    QLineEdit* m_after = nullptr;
    QLineEdit* m_lineValue = nullptr;
    QLabel* m_lineSuffix = nullptr;
    QComboBox* m_rule = nullptr;
    QComboBox* m_heading = nullptr;
    QButtonGroup* m_alignment = nullptr;
    QCheckBox* m_default = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_help = nullptr;
    std::function<void(int)> m_helpHandler;
};
