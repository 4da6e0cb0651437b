// The autoreplacement list: a non-modal window beside the main window in which the user
// browses the store's list sorted by source, finds a source while typing it, and adds,
// changes or deletes entries.
#pragma once

#include "TPellForm.h"

#include <QDialog>

class AutoReplaceListModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextEdit;
class TPellAutoReplaceBase;
class TSettingsManager;

class TEditAutoCorrectionsForm : public QDialog, public TPellForm {
    Q_OBJECT
public:
    // The store may be null (no SQLite): the list stays empty and Add and Delete disabled.
    TEditAutoCorrectionsForm(TSettingsManager& settings, TPellAutoReplaceBase* store,
                             QTextEdit* editor, QWidget* parent);
    ~TEditAutoCorrectionsForm() override;

    void RefreshTranslation() override;

    // Puts a text into both fields (the command that adds the editor's selection).
    void SetFields(const QString& source, const QString& replacement);

    void FormActivate();
    void ReadAutoReplaceList();
    void FillGrid();
    void UpdateRowInfo(int row, const QString& source);

    void btnAddClick();
    void btnDeleteClick();

    int MaxVisibleRows() const { return m_maxVisibleRows; }
    int TopRow() const;
    int CurrentRow() const;

signals:
    // The Help button, with the window's help context.
    void helpRequested(int context);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool storeUsable() const;
    int findRow(const QString& text, bool nearest) const;
    void edAutoTextChange();
    void sgAutoCorrectSelectCell(int row);
    void setCurrentRow(int row, int top = -1);
    void layoutColumns();
    bool moveThroughGrid(int key, Qt::KeyboardModifiers modifiers);

    TSettingsManager& m_settings;
    TPellAutoReplaceBase* m_store;
    QTextEdit* m_editor;

    QLabel* m_replaceLabel;
    QLabel* m_withLabel;
    QLabel* m_lblCount;
    QLineEdit* m_edAutoText;
    QLineEdit* m_edReplaceText;
    QTableView* m_sgAutoCorrect;
    AutoReplaceListModel* m_model;
    QPushButton* m_btnAdd;
    QPushButton* m_btnDelete;
    QPushButton* m_btnClose;
    QPushButton* m_helpBtn;

    int m_colW0 = 124;
    int m_colW2 = 46;
    int m_maxVisibleRows = 1;
    bool m_messageShown = false;
    bool m_disableTextChange = false;
};
