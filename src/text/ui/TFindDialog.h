// The find and replace dialog: modeless, one for both (the replace fields are shown only for
// replacing). It only collects what to search for; the edit controller searches.
#pragma once

#include "TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    // Shows the dialog for finding or for replacing, with the search text filled in.
    void Open(bool replace, const QString& searchText);
    bool IsReplacing() const { return m_replacing; }

    QString SearchText() const;
    QString ReplaceText() const;
    TextSearchOptions Options() const;
    // A line under the fields, for what the last replace all did.
    void SetStatus(const QString& text);

    QLineEdit* SearchEdit() const { return m_search; }
    QLineEdit* ReplaceEdit() const { return m_replace; }
    QCheckBox* WholeWordBox() const { return m_wholeWord; }
    QCheckBox* MatchCaseBox() const { return m_matchCase; }
    QRadioButton* UpButton() const { return m_up; }
    QRadioButton* DownButton() const { return m_down; }

signals:
    void findNext();
    void replaceOne();
    void replaceAll();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void updateButtons();

    bool m_replacing = false;
    QLabel* m_searchLabel;
    QLabel* m_replaceLabel;
    QLineEdit* m_search;
    QLineEdit* m_replace;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QWidget* m_direction;
    QLabel* m_directionLabel;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QLabel* m_status;
    QPushButton* m_findNext;
    QPushButton* m_replaceButton;
    QPushButton* m_replaceAllButton;
    QPushButton* m_cancel;
};
