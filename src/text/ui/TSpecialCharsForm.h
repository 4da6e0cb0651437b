// The "Special characters" window: the characters of a font in a grid, a jump to a Unicode
// block, the character under the mouse (else the chosen one) enlarged with its code point,
// and inserting the chosen character at the editor's caret in the grid's font. Modeless:
// it can stay open (optionally on top) while the user types; closing only hides it.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TCharMapGrid;
class TPellRichEdit;

class TSpecialCharsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSpecialCharsForm(QWidget* parent = nullptr);

    TPellRichEdit* Editor() const { return FEditor; }
    void SetEditor(TPellRichEdit* editor) { FEditor = editor; }

    QString CharMapFontname() const;
    void SetCharMapFontname(const QString& family);
    void SetHelpHandler(std::function<void(int context)> help);

    void FillFilter();
    void InsertCharInEditor();
    void ShowZoomChar(char32_t AChar);

    TCharMapGrid* Grid() const { return m_grid; }
    QComboBox* FilterBox() const { return cbFilter; }
    QComboBox* FontBox() const { return cbFontCombo; }
    QLabel* Preview() const { return pnlRichEdit; }
    QLabel* KeyCode() const { return lblKeyCode; }
    QCheckBox* CloseOnInsert() const { return chkCloseOnInsert; }
    QCheckBox* AlwaysOnTop() const { return chkAlwaysOnTop; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void chooseBlock(int index);
    void charSelected(char32_t c);
    void chooseFont(const QString& family);
    void setAlwaysOnTop(bool onTop);

    TPellRichEdit* FEditor = nullptr;
    QLabel* lblFont;
    QComboBox* cbFontCombo;
    TCharMapGrid* m_grid;
    QLabel* lblFilter;
    QComboBox* cbFilter;
    QLabel* pnlRichEdit;
    QLabel* lblKeyCode;
    QCheckBox* chkCloseOnInsert;
    QCheckBox* chkAlwaysOnTop;
    QPushButton* m_insert;
    QPushButton* m_close;
    QPushButton* m_help;
    std::function<void(int)> m_helpHandler;
    QStringList m_recentFonts;
    bool m_filling = false;
};
