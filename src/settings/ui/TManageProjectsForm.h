// The manage-projects dialog: the list of projects, renaming (refusing invalid and taken
// names), deleting (never the current project), the description, sorting, and a desktop
// shortcut that starts the program with a project. Every change goes into the settings
// store at once; there is nothing to cancel.
#pragma once

#include "TPellForm.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TProjects;
class TSettingsManager;

class TManageProjectsForm : public QDialog, public TPellForm {
    Q_OBJECT
public:
    struct Context {
        QString program;        // the program file the shortcut starts
        QString title;          // the application title
        QString desktopFolder;  // where shortcuts go
    };

    TManageProjectsForm(TProjects& projects, const Context& context, QWidget* parent = nullptr);
    ~TManageProjectsForm() override;

    void RefreshTranslation() override;

    void ProjectsListBoxClick();
    void SortedCheckClick();
    void RenameBtnClick();
    void DeleteBtnClick();
    void btnEditDescriptionClick();
    void CreateShortcutBtnClick();

    QListWidget* ProjectsListBox;
    QCheckBox* SortedCheck;
    QPushButton* RenameBtn;
    QPushButton* DeleteBtn;
    QPushButton* btnEditDescription;
    QPushButton* CreateShortcutBtn;
    QPushButton* HelpBtn;
    QPushButton* CloseBtn;
    QLineEdit* edTextFile;
    QLineEdit* edImgFile;
    QLineEdit* edDescription;

signals:
    void helpRequested(int context);

private:
    void fillList();
    QString selectedProject() const;

    TProjects& m_projects;
    TSettingsManager& m_settings;
    Context m_context;
    QLabel* m_projectsLabel;
    QLabel* m_textFileLabel;
    QLabel* m_imageLabel;
    QLabel* m_descriptionLabel;
    bool m_disableCheckUpdate = false;
};
