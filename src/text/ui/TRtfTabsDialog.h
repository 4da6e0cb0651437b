// The "Tabs" dialog: the paragraph's tab stops in a list, a position typed in the user's
// unit (or with a unit of its own: "1 in"), alignment and leader; Set, Clear and Clear All.
// A position that cannot be read is a message beside the field; the list stays as it was.
#pragma once

#include "SettingsTypes.h"
#include "TabStopList.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TRtfTabsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TRtfTabsDialog(QWidget* parent = nullptr);

    // One tab stop per paragraph stop; the first is selected.
    void InitTabs(const TabStopList& tabs, TMeasurementUnit unit);
    const TabStopList& Tabs() const { return m_tabs; }
    void SetHelpHandler(std::function<void(int context)> help);

    TTabAlignment TabAlignment() const;
    void SetTabAlignment(TTabAlignment alignment);
    int TabLeader() const;
    void SetTabLeader(int leader);

    // The buttons' actions, also for tests.
    void SetClick();
    void ClearClick();
    void ClearAllClick();

    QLineEdit* PositionEdit() const { return m_position; }
    QListWidget* List() const { return m_list; }
    QLabel* Message() const { return m_message; }
    QPushButton* SetButton() const { return m_set; }
    QPushButton* ClearButton() const { return m_clear; }
    QGroupBox* LeaderGroup() const { return m_leaderGroup; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList(int select);
    void showTab(int index);
    void updateButtons();

    TMeasurementUnit m_unit = mtCentimeters;
    TabStopList m_tabs;
    QLineEdit* m_position;
    QLabel* m_suffix;
    QLabel* m_message;
    QListWidget* m_list;
    QButtonGroup* m_alignment;
    QButtonGroup* m_leader;
    QGroupBox* m_leaderGroup;
    QPushButton* m_set;
    QPushButton* m_clear;
    QPushButton* m_clearAll;
    QPushButton* m_help;
    std::function<void(int)> m_helpHandler;
    bool m_filling = false;
};
