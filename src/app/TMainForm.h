// The main window: builds the editor, the image area, the actions and the controllers,
// and runs the window's life from creation to destruction. The work of each subsystem
// lives in its controller; this class only assembles and connects them.
#pragma once

#include "CommandLine.h"
#include "FileFormatList.h"
#include "IniStorage.h"
#include "QuilIniConverter.h"
#include "TPellForm.h"
#include "TSettingsManager.h"
#include "TextDocumentHost.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QSessionManager;
class QSplitter;
class QTextEdit;
class TPellRichEdit;
class TTextDocumentController;
class EditorLinkAdapter;
class TImageNavigator;
class TPellImgView;
class TTypingController;
class GhostscriptLibrary;
class PdfController;
class SettingsPdfLink;
class X11ScrollLock;
class TCommandRegistry;
class TServicesController;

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
    // The file the text belongs to: loading, pairing, saving, recent files, autosave.
    TTextDocumentController* TextDocument() const { return m_textDocument; }
    // The image view and the image list with its navigation.
    TPellImgView* ImgView() const { return m_imgView; }
    TImageNavigator* ImageNavigator() const { return m_imageNavigator; }
    // PDF documents in the image list, their pages rendered in the background.
    PdfController* Pdf() const { return m_pdf; }
    // The typing aids: corrections while typing, quick texts, autotext, replacement list.
    TTypingController* Typing() const { return m_typing; }
    // Every command of the window, by name.
    TCommandRegistry* Commands() const { return m_commands; }
    // The update check, the about box, the error report's view of the program.
    TServicesController* Services() const { return m_services; }
    const TFileFormatList& FileFormats() const { return m_formats; }
    const IniLocation& Location() const { return m_location; }
    int DetailLevel() const { return m_options.DetailLevel; }

    // State several subsystems read and write.
    bool FStartUp = true;
    bool FUpdating = true;
    bool FProjectLoading = false;
    bool Correcting = false;
    bool ProjectTimerDeactivated = false;
    TPellMouseMode MouseMode = pmmMoveImage;
    // Set while a PDF extraction runs: closing and the end of the session are refused.
    bool PdfThreadRunning = false;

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

private:
    void FormCreate();
    void LoadSettings();
    void FormShow();
    void FormDestroy();
    void CommitDataRequest(QSessionManager& manager);
    // The save question of closing: false when the user cancelled or saving failed.
    bool AskSaveBeforeClose();

    void buildWidgets();
    void buildActions();
    void restorePlacement();
    void savePlacement();
    void buildTextDocument();
    void buildImageNavigator();
    void buildTypingController();
    void buildPdfController();
    void buildServices();

    // What the text document controller asks of the window.
    QWidget* HostWindow() override { return this; }
    QString CaptionTitle() const override { return ApplicationTitle(); }
    bool IsStartingUp() const override { return FStartUp; }
    bool IsImageFile(const QString& fileName) const override;
    void OpenPicture(const QString& fileName) override;
    void EditorSelectionChange() override {}
    void ReadOnlyChanged(bool) override {}

    IniLocation m_location;
    CommandLineOptions m_options;
    IniStorage m_storage;
    std::unique_ptr<TSettingsManager> m_settings;
    std::unique_ptr<EditorLinkAdapter> m_editorLink;
    // The image formats the view decodes; filled before anything is loaded.
    TFileFormatList m_formats;

    QSplitter* m_splitter = nullptr;
    TPellRichEdit* m_editor = nullptr;
    TTextDocumentController* m_textDocument = nullptr;
    TPellImgView* m_imgView = nullptr;
    TImageNavigator* m_imageNavigator = nullptr;
    TTypingController* m_typing = nullptr;
    std::unique_ptr<GhostscriptLibrary> m_ghostscript;
    std::unique_ptr<SettingsPdfLink> m_pdfSettings;
    PdfController* m_pdf = nullptr;
    QMenu* m_pdfMenu = nullptr;
    std::unique_ptr<X11ScrollLock> m_scrollLock;
    QMenu* m_toolsMenu = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_fileNewAction = nullptr;
    QAction* m_fileOpenAction = nullptr;
    QAction* m_fileSaveAction = nullptr;
    QAction* m_fileSaveAsAction = nullptr;
    QMenu* m_fileMenu = nullptr;
    TCommandRegistry* m_commands = nullptr;
    TServicesController* m_services = nullptr;
    QMenu* m_helpMenu = nullptr;

    bool m_shown = false;
    bool m_destroyed = false;
};
