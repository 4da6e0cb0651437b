// The main window: builds the editor and the image view, hands the command registry and the
// shared state to each controller (each registers its own commands), builds the menus and
// tool bars from the table, and runs the window's life from creation to destruction. The
// work of each subsystem lives in its controller; this class only assembles and connects.
#pragma once

#include "CommandLine.h"
#include "FileFormatList.h"
#include "IniStorage.h"
#include "QuilIniConverter.h"
#include "TFormState.h"
#include "TPellForm.h"
#include "TSettingsManager.h"
#include "TextDocumentHost.h"

#include <QMainWindow>
#include <memory>

class QMenu;
class QSessionManager;
class QTextEdit;
class EditorLinkAdapter;
class GhostscriptLibrary;
class GettextLanguageCatalog;
class OptionsAdapter;
class ProjectSwitchAdapter;
class SettingFollowers;
class TOptionsController;
class TProjects;
class TProjectsController;
class PdfController;
class PdfImageListAdapter;
class SettingsPdfLink;
class TCommandRegistry;
class TEditController;
class TFollowTypingFilter;
class TFormatController;
class THelpController;
class TImageCommands;
class TImageMouseTools;
class TImageNavigator;
class TImageSelectionCommands;
class TImportExportCommands;
class TMainMenus;
class TPellImgView;
class TPellRichEdit;
class TScannerController;
class TServicesController;
class TTextDialogsController;
class TTextDocumentController;
class TTextLineFollower;
class TTypingController;
class TWindowLayout;
class X11ScrollLock;

class TMainForm : public QMainWindow, public TPellForm, private TextDocumentHost {
    Q_OBJECT
public:
    TMainForm(const IniLocation& location, const CommandLineOptions& options,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    void RefreshTranslation() override;

    // The application title the caption and message boxes are built from.
    static QString ApplicationTitle();

    TSettingsManager* GlobalSettings() const { return m_settings.get(); }
    IniStorage& IniStorageRef() { return m_storage; }
    QTextEdit* Editor() const;
    // Every command of the window, by name, with the tool bar widgets and the menus.
    TCommandRegistry* Commands() const { return m_commands; }
    // The guards and modes the controllers share.
    TFormState& State() { return m_state; }
    // The file the text belongs to: loading, pairing, saving, recent files, autosave.
    TTextDocumentController* TextDocument() const { return m_textDocument; }
    // "Import textfile..." and "Export textfile...".
    TImportExportCommands* ImportExport() const { return m_importExport; }
    TEditController* Edit() const { return m_edit; }
    TFormatController* Format() const { return m_format; }
    TTextDialogsController* TextDialogs() const { return m_textDialogs; }
    // The image view; the image list with its navigation; the image commands and boxes.
    TPellImgView* ImgView() const { return m_imgView; }
    TImageNavigator* ImageNavigator() const { return m_imageNavigator; }
    TImageCommands* ImageCommands() const { return m_imageCommands; }
    TFollowTypingFilter* FollowTyping() const { return m_followTyping; }
    // Enter follows the page's own text lines (their maps found in the background).
    TTextLineFollower* LineFollower() const { return m_lineFollower; }
    // The image selection's commands and the extra image window.
    TImageSelectionCommands* ImageSelection() const { return m_imageSelection; }
    // Scanning a page into the image folder.
    TScannerController* Scanner() const { return m_scanner; }
    // PDF documents in the image list, their pages rendered in the background.
    PdfController* Pdf() const { return m_pdf; }
    // The typing aids: corrections while typing, quick texts, autotext, replacement list.
    TTypingController* Typing() const { return m_typing; }
    // Panes, arrangements, full screen and the tool bar area.
    TWindowLayout* Layout() const { return m_layout; }
    TMainMenus* Menus() const { return m_menus; }
    THelpController* Help() const { return m_help; }
    // The update check, the about box, the error report's view of the program.
    TServicesController* Services() const { return m_services; }
    // Projects: the store's side, and the tool bar, the switch and the timer's display.
    TProjects* Projects() const { return m_projects.get(); }
    TProjectsController* ProjectsController() const { return m_projectsController; }
    TOptionsController* Options() const { return m_optionsController; }
    // The languages of the user interface and the one in use.
    GettextLanguageCatalog* Languages() const { return m_languages.get(); }
    // Applies the chosen language at start-up: the setting, else the system's, else English.
    void UpdateTranslation();
    // What follows a language picked in the options dialog: the setting, and the help
    // file of the language.
    void ChangeLanguage(const QString& code);
    const TFileFormatList& FileFormats() const { return m_formats; }
    const IniLocation& Location() const { return m_location; }
    int DetailLevel() const { return m_options.DetailLevel; }

    // Set while a PDF extraction runs: closing and the end of the session are refused.
    bool PdfThreadRunning = false;

    // Copies the image settings into the view and its boxes (start-up, options dialog).
    void ApplyImageSettings();
    // Writes the settings file; a failure is told to the user.
    bool FlushSettings();

    // The close decision, also asked when the desktop session ends: false keeps the window.
    bool FormCloseQuery();

    // Text document steps the window's life calls.
    bool TextModified() const;
    bool DoTextSave();
    bool EditorLoadFileOrNew(const QString& AFile, bool RestorePosition, bool OpenAnother,
                             bool IgnoreNotExisting);
    void UpdateCaption();

signals:
    // Emitted when FormDestroy has saved everything and the settings file was written.
    void settingsSaved(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The tool bar area has no menu of its own: hiding a single band is not offered.
    QMenu* createPopupMenu() override { return nullptr; }

private:
    void FormCreate();
    void LoadSettings();
    void FormShow();
    void SettleCommandSet();
    void FormDestroy();
    void CommitDataRequest(QSessionManager& manager);
    // The save question of closing: false when the user cancelled or saving failed.
    bool AskSaveBeforeClose();

    void buildWidgets();
    void buildControllers();
    void buildTextControllers();
    void buildImageSide();
    void buildPdfController();
    void buildTypingController();
    void buildServices();
    void buildProjectsAndOptions();
    void buildSettingFollowers();
    void buildMenus();
    void restorePlacement();
    void savePlacement();

    // What the text document controller asks of the window.
    QWidget* HostWindow() override { return this; }
    QString CaptionTitle() const override { return ApplicationTitle(); }
    bool IsStartingUp() const override { return m_state.FStartUp; }
    bool IsImageFile(const QString& fileName) const override;
    void OpenPicture(const QString& fileName) override;
    void EditorSelectionChange() override;
    void ReadOnlyChanged(bool readOnly) override;

    IniLocation m_location;
    CommandLineOptions m_options;
    IniStorage m_storage;
    TFormState m_state;
    std::unique_ptr<TSettingsManager> m_settings;
    std::unique_ptr<EditorLinkAdapter> m_editorLink;
    // The image formats the view decodes; filled before anything is loaded.
    TFileFormatList m_formats;
    TCommandRegistry* m_commands = nullptr;

    TPellRichEdit* m_editor = nullptr;
    TPellImgView* m_imgView = nullptr;
    TWindowLayout* m_layout = nullptr;
    TMainMenus* m_menus = nullptr;
    THelpController* m_help = nullptr;
    TTextDocumentController* m_textDocument = nullptr;
    TImportExportCommands* m_importExport = nullptr;
    // The Edit menu's commands; the formatting commands and the tool bar following the
    // caret; the ruler and the paragraph, tab and special characters dialogs.
    TEditController* m_edit = nullptr;
    TFormatController* m_format = nullptr;
    TTextDialogsController* m_textDialogs = nullptr;
    TImageCommands* m_imageCommands = nullptr;
    TImageNavigator* m_imageNavigator = nullptr;
    TFollowTypingFilter* m_followTyping = nullptr;
    TTextLineFollower* m_lineFollower = nullptr;
    TImageMouseTools* m_mouseTools = nullptr;
    TImageSelectionCommands* m_imageSelection = nullptr;
    TScannerController* m_scanner = nullptr;
    TTypingController* m_typing = nullptr;
    std::unique_ptr<GhostscriptLibrary> m_ghostscript;
    std::unique_ptr<SettingsPdfLink> m_pdfSettings;
    std::unique_ptr<PdfImageListAdapter> m_pdfImageList;
    PdfController* m_pdf = nullptr;
    TServicesController* m_services = nullptr;
    std::unique_ptr<TProjects> m_projects;
    std::unique_ptr<ProjectSwitchAdapter> m_projectHost;
    std::unique_ptr<GettextLanguageCatalog> m_languages;
    std::unique_ptr<OptionsAdapter> m_optionsHost;
    TProjectsController* m_projectsController = nullptr;
    TOptionsController* m_optionsController = nullptr;
    SettingFollowers* m_followers = nullptr;
    std::unique_ptr<X11ScrollLock> m_scrollLock;

    bool m_shown = false;
    bool m_destroyed = false;
};
