// The manage-projects dialog.
#include "TManageProjectsForm.h"

#include "InputQuery.h"
#include "PellUtils.h"
#include "ProjectNames.h"
#include "ProjectShortcut.h"
#include "TProjects.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One number for both the form's `helpContext` property and the `helpRequested` signal, so the two
// stay equal.
constexpr int kHelpContext = 900;

// Makes a line edit that looks like a label but whose text can still be selected and copied.
// ClickFocus leaves it out of the Tab order, so Tab moves between the list, the check box and the
// buttons.
QLineEdit* infoField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(true);
    field->setFrame(false);
    field->setBackgroundRole(QPalette::Window);
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

// Push buttons in a QDialog are auto-default, so Enter would press the one that has the focus.
// With that off, Enter goes to CloseBtn, the button set as default.
QPushButton* button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Creates the widgets without captions, which RefreshTranslation supplies, then lays them out,
// connects them and fills the list. `m_settings` is the store taken from `projects`; the dialog
// does not own it, so it must outlive the dialog.
TManageProjectsForm::TManageProjectsForm(TProjects& projects, const Context& context,
                                         QWidget* parent)
    : QDialog(parent), m_projects(projects), m_settings(projects.Settings()), m_context(context) {
    setObjectName(QStringLiteral("TManageProjectsForm"));
    setProperty("helpContext", kHelpContext);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    setMinimumSize(400, 400);

    m_projectsLabel = new QLabel(this);
    ProjectsListBox = new QListWidget(this);
    ProjectsListBox->setObjectName(QStringLiteral("ProjectsListBox"));
    m_projectsLabel->setBuddy(ProjectsListBox);
    SortedCheck = new QCheckBox(this);
    SortedCheck->setObjectName(QStringLiteral("SortedCheck"));
    RenameBtn = button(this, "RenameBtn");
    DeleteBtn = button(this, "DeleteBtn");
    btnEditDescription = button(this, "btnEditDescription");
    CreateShortcutBtn = button(this, "CreateShortcutBtn");
    HelpBtn = button(this, "HelpBtn");
    CloseBtn = button(this, "CloseBtn");
    CloseBtn->setDefault(true);
    edTextFile = infoField(this, "edTextFile");
    edImgFile = infoField(this, "edImgFile");
    edDescription = infoField(this, "edDescription");
    m_textFileLabel = new QLabel(this);
    m_imageLabel = new QLabel(this);
    m_descriptionLabel = new QLabel(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_projectsLabel, 0, 0, 1, 2);
    layout->addWidget(ProjectsListBox, 1, 0);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {RenameBtn, DeleteBtn, btnEditDescription, CreateShortcutBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(HelpBtn);
    buttons->addWidget(CloseBtn);
    // The button column spans rows 1 and 2, beside both the list and the sort box. The stretch
    // factors set below give extra height to the list's row and extra width to its column.
    layout->addLayout(buttons, 1, 1, 2, 1);
    layout->addWidget(SortedCheck, 2, 0);
    auto* info = new QGridLayout;
    info->addWidget(m_textFileLabel, 0, 0);
    info->addWidget(edTextFile, 0, 1);
    info->addWidget(m_imageLabel, 1, 0);
    info->addWidget(edImgFile, 1, 1);
    info->addWidget(m_descriptionLabel, 2, 0);
    info->addWidget(edDescription, 2, 1);
    info->setColumnStretch(1, 1);
    layout->addLayout(info, 3, 0, 1, 2);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);

    // Listening to the selection rather than to mouse clicks also catches the keyboard and
    // selections made in code.
    connect(ProjectsListBox, &QListWidget::itemSelectionChanged, this,
            &TManageProjectsForm::ProjectsListBoxClick);
    connect(SortedCheck, &QCheckBox::clicked, this, &TManageProjectsForm::SortedCheckClick);
    connect(RenameBtn, &QPushButton::clicked, this, &TManageProjectsForm::RenameBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TManageProjectsForm::DeleteBtnClick);
    connect(btnEditDescription, &QPushButton::clicked, this,
            &TManageProjectsForm::btnEditDescriptionClick);
    connect(CreateShortcutBtn, &QPushButton::clicked, this,
            &TManageProjectsForm::CreateShortcutBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpContext); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);

    m_disableCheckUpdate = true;
    SortedCheck->setChecked(m_settings.SortProjects());
    m_disableCheckUpdate = false;
    fillList();
    // The dialog opens on the current project. When no project is current the name is empty and
    // nothing gets selected.
    const QList<QListWidgetItem*> current =
        ProjectsListBox->findItems(m_settings.ProjectName(), Qt::MatchExactly);
    if (!m_settings.ProjectName().isEmpty() && !current.isEmpty())
        ProjectsListBox->setCurrentItem(current.first());
    // Called directly because no signal comes when nothing was selected, and the project buttons
    // would then stay enabled.
    ProjectsListBoxClick();
    InitPellForm(this);
}

TManageProjectsForm::~TManageProjectsForm() = default;

// Sets the fixed texts in one place, so another call after a language change renews them. Project
// names and details are data and are left alone.
void TManageProjectsForm::RefreshTranslation() {
    setWindowTitle(tr("Manage projects"));
    m_projectsLabel->setText(tr("Projects:"));
    SortedCheck->setText(tr("Sort projects"));
    SortedCheck->setToolTip(
        tr("Select this option if you want the projects in the list to be sorted alphabetically"));
    RenameBtn->setText(tr("Rename Project"));
    DeleteBtn->setText(tr("Delete Project"));
    btnEditDescription->setText(tr("Edit Description"));
    CreateShortcutBtn->setText(tr("Create Shortcut"));
    CreateShortcutBtn->setToolTip(
        tr("Put a shortcut on the desktop that starts Quillan with this project"));
    HelpBtn->setText(tr("Help"));
    CloseBtn->setText(tr("Close"));
    m_textFileLabel->setText(tr("Textfile:"));
    m_imageLabel->setText(tr("Image:"));
    m_descriptionLabel->setText(tr("Description:"));
}

// Rebuilds the list from the store. Signals are blocked so that ProjectsListBoxClick does not run
// while the list is being emptied and refilled. The selection is lost, so a caller must select a
// row if it wants one and then call ProjectsListBoxClick itself.
void TManageProjectsForm::fillList() {
    const QSignalBlocker block(ProjectsListBox);
    ProjectsListBox->clear();
    ProjectsListBox->addItems(m_settings.ProjectsList());
    // Enabling sorting concerns rows added or changed later; sortItems orders the ones already
    // present.
    ProjectsListBox->setSortingEnabled(m_settings.SortProjects());
    if (m_settings.SortProjects())
        ProjectsListBox->sortItems();
}

// An empty string means that nothing is selected, and the handlers test for it before they act.
// The item's text is the project's name, which is also what the store and TProjects are asked by.
QString TManageProjectsForm::selectedProject() const {
    const QList<QListWidgetItem*> items = ProjectsListBox->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// Brings the buttons and the three fields in line with the selection. It serves as the selection's
// slot and as a plain refresh for the methods that change the list or the store.
void TManageProjectsForm::ProjectsListBoxClick() {
    const QString project = selectedProject();
    const bool selected = !project.isEmpty();
    RenameBtn->setEnabled(selected);
    CreateShortcutBtn->setEnabled(selected);
    // The current project cannot be deleted.
    DeleteBtn->setEnabled(selected && project != m_settings.ProjectName());
    if (!selected)
        return;
    // With the cursor at the start, a long path shows its beginning; the tool tip holds the whole
    // text.
    const auto show = [](QLineEdit* field, const QString& text) {
        field->setText(text);
        field->setCursorPosition(0);
        field->setToolTip(text);
    };
    // The details are read by project name, so browsing the list does not change the current
    // project.
    show(edDescription, m_settings.ProjectReadString(project, QStringLiteral("Description"), {}));
    show(edTextFile, m_settings.ProjectReadString(project, QStringLiteral("LastEditFile"), {}));
    show(edImgFile, m_settings.ProjectReadString(project, QStringLiteral("LastPictFile"), {}));
}

void TManageProjectsForm::SortedCheckClick() {
    if (m_disableCheckUpdate)
        return;
    // The new state is the opposite of the stored one and is not read from the box. The two agree
    // because the constructor sets the box from the store and each click flips both.
    const bool sorted = !m_settings.SortProjects();
    m_settings.SetSortProjects(sorted);
    // Switched off, both lists keep the order they have now.
    ProjectsListBox->setSortingEnabled(sorted);
    if (sorted)
        ProjectsListBox->sortItems();
    ProjectsListBoxClick();
}

// Asks for a name, checks it, lets TProjects do the renaming and then refills the list from the
// store. The input box starts empty rather than with the old name. Each early return comes before
// the refill, so the list and its selection stay as they were.
void TManageProjectsForm::RenameBtnClick() {
    const QString old = selectedProject();
    if (old.isEmpty())
        return;
    const int position = ProjectsListBox->row(ProjectsListBox->selectedItems().first());
    QString name;
    if (!InputQuery(this, tr("Rename project"),
                    tr("Enter a new name for this project:") + QLatin1Char(' '), name))
        return;
    // A name that differs in case alone counts as no change: `Letters` to `letters` ends here
    // without a message.
    if (name.compare(old, Qt::CaseInsensitive) == 0)
        return;
    if (!IsValidProjectName(name)) {
        ShowMessageBox(this, tr("This project name contains one or more invalid characters"),
                       tr("Invalid project name"), QMessageBox::Critical);
        return;
    }
    if (!m_projects.RenameProject(old, name)) {
        ShowMessageBox(this, tr("Project %1 already exists").arg(name), tr("Rename project"),
                       QMessageBox::Warning);
        return;
    }
    fillList();
    // Refilling dropped the selection, so the row number noted earlier is used again, capped at
    // the last row: position 4 becomes 3 if the list now has four rows.
    ProjectsListBox->setCurrentRow(std::min(position, ProjectsListBox->count() - 1));
    ProjectsListBoxClick();
}

// Relies on ProjectsListBoxClick to keep DeleteBtn disabled for the current project; it makes no
// such test itself.
void TManageProjectsForm::DeleteBtnClick() {
    const QString project = selectedProject();
    if (project.isEmpty())
        return;
    if (ShowMessageBox(this, tr("Do you really want to delete project %1?").arg(project),
                       tr("Delete project"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    m_projects.DeleteProject(project);
    // Deleting a QListWidgetItem also takes its row out of the list, so no refill is needed.
    // `value(0)` gives null for an empty selection, and deleting null does nothing.
    delete ProjectsListBox->selectedItems().value(0);
    // Qt may move the selection to a neighbouring row when the selected one goes. Clearing it
    // makes the user choose again before another project can be deleted.
    ProjectsListBox->clearSelection();
    ProjectsListBoxClick();
}

void TManageProjectsForm::btnEditDescriptionClick() {
    const QString project = selectedProject();
    if (project.isEmpty())
        return;
    // The box opens with the stored description, and an accepted empty text is written too, which
    // clears it.
    QString description = m_settings.ProjectReadString(project, QStringLiteral("Description"), {});
    if (!InputQuery(this, tr("Edit project description"),
                    tr("Edit the description of this project:") + QLatin1Char(' '), description))
        return;
    m_settings.ProjectWriteString(project, QStringLiteral("Description"), description);
    ProjectsListBoxClick();
}

void TManageProjectsForm::CreateShortcutBtnClick() {
    const QString project = selectedProject();
    if (project.isEmpty())
        return;
    ProjectShortcut::Entry entry;
    entry.program = m_context.program;
    entry.project = project;
    entry.title = m_context.title;
    // With the title `App` and the project `Letters`, the untranslated description reads `App -
    // Project Letters`.
    entry.description =
        m_context.title + QStringLiteral(" - ") + tr("Project") + QLatin1Char(' ') + project;
    const ProjectShortcut::Result result = ProjectShortcut::Write(m_context.desktopFolder, entry);
    if (!result.ok) {
        // Success is silent. Passing both strings to one `arg` call fills them in a single pass,
        // so a `%2` inside the file name is not taken for a placeholder.
        ShowMessageBox(
            this,
            tr("The shortcut could not be written:\n%1\n\n%2").arg(result.fileName, result.error),
            tr("Create Shortcut"), QMessageBox::Warning);
    }
}
