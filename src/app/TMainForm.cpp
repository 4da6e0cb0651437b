// The main window's life: creation, first show, the close question and destruction, in
// the order the rest of the program relies on.
#include "TMainForm.h"

#include "EditorLinkAdapter.h"
#include "GettextLanguageCatalog.h"
#include "GhostscriptLibrary.h"
#include "HelpContexts.h"
#include "MainFormHosts.h"
#include "MainMenus.h"
#include "PdfController.h"
#include "PdfImageListAdapter.h"
#include "PellAutoReplaceSql.h"
#include "PellUtils.h"
#include "PendingCommands.h"
#include "ProgramFiles.h"
#include "SettingFollowers.h"
#include "SettingsPdfLink.h"
#include "TCommandRegistry.h"
#include "TEditController.h"
#include "TFollowTypingFilter.h"
#include "TFormatController.h"
#include "THelpController.h"
#include "TImageCommands.h"
#include "TImageMouseTools.h"
#include "TImageNavigator.h"
#include "TImageSelectionCommands.h"
#include "TImportExportCommands.h"
#include "TPellImgView.h"
#include "TPellProgressDialog.h"
#include "TPellRichEdit.h"
#include "TProjects.h"
#include "TScannerController.h"
#include "TServicesController.h"
#include "TTextDialogsController.h"
#include "TTextDocumentController.h"
#include "TTextLineFollower.h"
#include "TTypingController.h"
#include "TWindowLayout.h"
#include "TextFileNames.h"
#include "X11ScrollLock.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

namespace {

// Builds the main window in stages and saves its state at the end. The constructor makes the
// widgets, then FormCreate loads the settings file, picks the language, builds the controllers and
// loads the text; the first show event restores the placement and loads the picture. Many links
// between controllers are hooks, lambdas that read this window's members when called, so a hook
// may name a controller built later. The controllers share m_settings, m_storage and the flags in
// m_state. Closing asks about unsaved text, then FormDestroy gathers settings and placement in the
// storage and flushes it.
const QString leftKey = QStringLiteral("WindowLeft");
const QString topKey = QStringLiteral("WindowTop");
const QString widthKey = QStringLiteral("WindowWidth");
const QString heightKey = QStringLiteral("WindowHeight");
const QString maximizedKey = QStringLiteral("WindowMaximized");
const QString readOnlyKey = QStringLiteral("EditorReadOnly");

}  // namespace

QString TMainForm::ApplicationTitle() {
    return QStringLiteral("Quillan 2.6.0 BETA");
}

// The widgets have to exist before FormCreate, which hands the editor link and the image view to
// the settings store. The registry is made ahead of both, as the controllers register their
// commands in it.
TMainForm::TMainForm(const IniLocation& location, const CommandLineOptions& options,
                     QWidget* parent)
    : QMainWindow(parent),
      m_location(location),
      m_options(options),
      m_storage(location.IniFilePath) {
    setObjectName(QStringLiteral("TMainForm"));
    setProperty("helpContext", HelpContexts::MainWindow);
    m_commands = new TCommandRegistry(this);
    buildWidgets();
    InitPellForm(this);
    FormCreate();
}

TMainForm::~TMainForm() {
    // Removing the catalogues makes every window translate itself again: while all of this
    // window is still there.
    m_languages.reset();
    // Does nothing when closeEvent has already run it; the call here covers a window destroyed
    // without being closed.
    FormDestroy();
    // The controllers hold the settings store; they go before it does.
    delete m_followers;
    // Deleted by hand because the base class deletes child objects only after this class's own
    // members, the settings store among them, are gone. Users go before what they use:
    // m_followTyping before m_lineFollower, that one before m_imageNavigator, whose prefetcher it
    // was given, and m_importExport before m_textDocument.
    delete m_optionsController;
    delete m_projectsController;
    delete m_services;
    delete m_typing;
    delete m_pdf;
    delete m_scanner;
    delete m_imageSelection;
    delete m_mouseTools;
    delete m_followTyping;
    delete m_lineFollower;
    delete m_imageNavigator;
    delete m_imageCommands;
    delete m_importExport;
    delete m_textDialogs;
    delete m_format;
    delete m_edit;
    delete m_textDocument;
}

void TMainForm::buildWidgets() {
    m_editor = new TPellRichEdit(this);
    m_editor->setProperty("helpContext", HelpContexts::Editor);
    // The view below, the navigator and IsImageFile work from m_formats, so it is filled first.
    m_formats.RegisterDefaultFormats();
    m_imgView = new TPellImgView(m_formats, this);
    m_imgView->setObjectName(QStringLiteral("ImgView"));
    m_imgView->setProperty("helpContext", HelpContexts::ImageView);
    m_editorLink = std::make_unique<EditorLinkAdapter>(m_editor);
}

// May run before FormCreate has made the settings store or the text document, hence the two tests.
void TMainForm::RefreshTranslation() {
    // Commands, menus and tool bars retranslate themselves through the registry.
    if (!m_settings)
        return;
    // A text without a file is named by the marker of the language in use; the marker of the
    // last language would be taken for a file name (and stored as the last text).
    if (m_textDocument && m_textDocument->NewFile)
        m_settings->SetEditFile(TTextDocumentController::NewFileMarker());
    UpdateCaption();
}

// ---------------------------------------------------------------------------------------
// Creation

void TMainForm::FormCreate() {
    // The settings file is read whole here; a file that could not be read whole has been
    // kept aside by the storage and is never overwritten unseen.
    const IniFile::LoadResult loaded = m_storage.Load();
    qApp->setProperty("ApplicationTitle", ApplicationTitle());

    m_state = TFormState{};

    // SQLite is linked in, so the autoreplacement store always exists; a database that
    // cannot be opened only leaves it inactive.
    auto store = std::make_unique<TPellAutoReplaceSql>();
    store->SetBeeper([] { QApplication::beep(); });
    // Takes over the autoreplacement store, but gets plain pointers to the storage, the editor
    // link and the image view, which must stay alive as long as it uses them.
    m_settings =
        std::make_unique<TSettingsManager>(&m_storage, m_editorLink.get(), m_imgView,
                                           std::move(store), QApplication::applicationDirPath());
    // The project timer follows the store from the first load on.
    m_projects = std::make_unique<TProjects>(*m_settings);
    // The language comes before the settings, so that their messages are in it.
    UpdateTranslation();

    if (loaded.status == IniFile::LoadStatus::Damaged ||
        loaded.status == IniFile::LoadStatus::Unreadable) {
        const QString kept = m_storage.DamagedCopy().isEmpty()
                                 ? tr("No copy of it could be made.")
                                 : tr("A copy of it was kept as:\n%1").arg(m_storage.DamagedCopy());
        ShowMessageBox(this,
                       tr("The settings file could not be read whole:\n%1\n\n%2\n\nQuillan starts "
                          "with the settings it could read.")
                           .arg(m_storage.FileName(), kept),
                       tr("Quillan"), QMessageBox::Warning);
    }

    LoadSettings();

    // Comes after LoadSettings, so that the project named on the command line has the last word,
    // and before the test below, which then reads the values in force.
    if (!m_options.Project.isEmpty())
        m_settings->LoadCommandlineProject(m_options.Project);

    // With the setting off the stored text name is emptied, so EditorLoadFileOrNew below is asked
    // for no file. FormShow tests the same setting before it loads the picture.
    if (!m_settings->LoadFilesOnStartup())
        m_settings->SetEditFile(QString());

    // Has to precede the steps below, which call the controllers without testing them for null.
    buildControllers();
    ApplyImageSettings();
    // Only the text is loaded here; the picture waits for FormShow, after restorePlacement has
    // given the window its size.
    EditorLoadFileOrNew(m_settings->EditFile(), true, false, m_settings->EachPhotoApart());

    m_textDocument->UpdateAutoSave();
    m_textDialogs->RestoreRuler();
    UpdateCaption();

    // The connection is direct so that the handler can answer through the session manager before
    // the signal returns; a later answer would come too late for the session.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TMainForm::CommitDataRequest,
            Qt::DirectConnection);
    // Installed on the application, not the window, so that eventFilter also gets the tool tip
    // events of other windows and of child widgets. FormDestroy takes it off.
    qApp->installEventFilter(this);
}

void TMainForm::LoadSettings() {
    m_settings->LoadSettings();
}

// The order matters, since constructors and connections take what earlier steps made. The PDF side
// needs the navigator of buildImageSide, the services need the Ghostscript library of
// buildPdfController, and the help controller is connected to m_typing, then to the project and
// options controllers. Placeholders come after the real registrations so that they fill only the
// names left over, and the menus come after both.
void TMainForm::buildControllers() {
    m_layout = new TWindowLayout(this, m_imgView, m_editor, *m_settings, m_state, *m_commands);
    m_textDocument = new TTextDocumentController(m_editor, m_settings.get(), &m_storage,
                                                 static_cast<TextDocumentHost*>(this), this);
    m_textDocument->RegisterCommands(*m_commands);
    m_importExport =
        new TImportExportCommands(m_editor, m_textDocument, m_settings.get(), this, this);
    m_importExport->RegisterCommands(*m_commands);
    buildTextControllers();
    buildImageSide();
    buildPdfController();
    buildTypingController();
    m_help = new THelpController(
        this, *m_commands, ProgramFiles::ManualFolder(QApplication::applicationDirPath()), this);
    // UpdateTranslation chose the language before m_help existed, so it is passed on here; later
    // changes arrive through ChangeLanguage.
    m_help->SetLanguage(m_languages->CurrentLanguage());
    connect(m_typing, &TTypingController::helpRequested, m_help, &THelpController::ShowHelpContext);
    buildServices();
    buildProjectsAndOptions();
    m_commands->Register({.name = "FileCloseActn",
                          .category = "FileActions",
                          .caption = QT_TR_NOOP("E&xit"),
                          .hint = QT_TR_NOOP("Exit program (Alt+F4)"),
                          .icon = "application-exit"},
                         [this] { close(); });
    // What later work builds stands in the menus already, disabled.
    RegisterPendingCommands(*m_commands, this);
    // The menu tables refer to commands and widgets by name, so the menus are built once the
    // registrations above, placeholders included, are done.
    buildMenus();
    buildSettingFollowers();
    m_commands->UpdateWhenIdle();
}

void TMainForm::buildProjectsAndOptions() {
    // Held as a member because the controller is given a reference to it; the destructor deletes
    // the controller while the adapter is still there. m_optionsHost below is held in the same
    // way.
    m_projectHost = std::make_unique<ProjectSwitchAdapter>(*this);
    TProjectsController::Config config;
    config.program = QApplication::applicationFilePath();
    config.title = ApplicationTitle();
    config.desktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    m_projectsController = new TProjectsController(*m_projects, *m_projectHost, config, this);
    m_projectsController->RegisterCommands(*m_commands);
    m_projectsController->WatchTyping(m_editor);
    m_projectsController->LoadProjectsCombo();
    connect(m_projectsController, &TProjectsController::helpRequested, m_help,
            &THelpController::ShowHelpContext);

    m_optionsHost = std::make_unique<OptionsAdapter>(*this);
    m_optionsController = new TOptionsController(*m_settings, *m_languages, *m_optionsHost,
                                                 m_location.DataFolder, this);
    m_optionsController->RegisterCommands(*m_commands);
    connect(m_optionsController, &TOptionsController::helpRequested, m_help,
            &THelpController::ShowHelpContext);
}

void TMainForm::UpdateTranslation() {
    const QString localeFolder =
        GettextLanguageCatalog::FindLocaleFolder(QApplication::applicationDirPath());
    m_languages = std::make_unique<GettextLanguageCatalog>(
        localeFolder, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Set before UseStartLanguage, so that a problem met in that call can reach the user. Problems
    // from listing the catalogues go to the log instead.
    m_languages->SetProblemReporter([this](const QString& text) {
        ShowMessageBox(this, text, tr("Quillan"), QMessageBox::Warning);
    });
    // Passed through "%s" so that a percent sign in the text is not read as a format.
    for (const QString& problem : m_languages->List().Problems())
        qWarning("%s", qPrintable(problem));

    const QString wanted = m_settings->Language();
    const QString system = QLocale::system().name();
    const QString language = wanted.isEmpty() ? system : wanted;
    // English needs no catalogue, so a missing locale folder does not matter for it. With no
    // language set and the system locale "de_DE", language becomes "de_DE" and the warning below
    // can appear; "en_GB" is caught by its first two letters, while "C" and "POSIX" are the names
    // of the plain Unix locale.
    const bool english = language.left(2) == QLatin1String("en") ||
                         language == QLatin1String("C") || language == QLatin1String("POSIX");
    if (!english && localeFolder.isEmpty()) {
        // Not translated: without the catalogues there is nothing to translate it with.
        ShowMessageBox(this,
                       QStringLiteral("The locale folder containing translations doesn't exist!\n"
                                      "You seem to have an incomplete installation of Quillan.\n"
                                      "Please use the installer to get all necessary files."),
                       QStringLiteral("Quillan"), QMessageBox::Warning);
    }
    m_languages->UseStartLanguage(wanted, system);
}

void TMainForm::ChangeLanguage(const QString& code) {
    // The windows have followed already: the catalogue was switched when the language was
    // picked, and every window translated itself on Qt's LanguageChange.
    if (m_languages->CurrentLanguage() != code)
        m_languages->UseLanguage(code);
    m_settings->SetLanguage(code);
    if (m_help)
        m_help->SetLanguage(code);
}

// The reactions use the controllers without null tests, so this runs at the end of
// buildControllers, and the destructor deletes m_followers before the controllers it calls.
void TMainForm::buildSettingFollowers() {
    m_followers = new SettingFollowers(*m_settings, this);
    using S = SettingId;
    m_followers->Follow({S::DoAutoSave, S::AutoSaveInterval},
                        [this] { m_textDocument->UpdateAutoSave(); });
    m_followers->Follow({S::ShowImageProgress}, [this] { m_imageNavigator->ApplySettings(); });
    // The final true makes this reaction run after a project load too; followers without it run
    // only when one of their listed settings changes.
    m_followers->Follow(
        {S::DefVertScrollPos, S::AutoRotateImage, S::RememberPictSettings, S::AlternateLRRotation,
         S::HorPositioning},
        [this] { m_imageCommands->ApplySettings(); }, true);
    // Turning the setting off clears the horizontal oversize first, so that the size worked out
    // next no longer includes it. The size is updated whether the setting went on or off.
    m_followers->Follow({S::HorScrollEntirePict}, [this] {
        if (!m_settings->HorScrollEntirePict())
            m_imgView->SetHorOverSize(0);
        m_imageCommands->UpdatePictSize(false);
    });
    m_followers->Follow(
        {S::PdfResolution}, [this] { m_pdf->UpdatePdfResolution(); }, true);
    m_followers->Follow({S::FollowTextLines}, [this] { m_lineFollower->ApplySettings(); });
    m_followers->Follow({S::MeasurementUnit}, [this] { m_textDialogs->MeasurementUnitChanged(); });
}

void TMainForm::buildTextControllers() {
    // Copy takes the image's selection while the image side says it serves it.
    EditControllerHooks edit;
    // The answer depends on CopyServesSelection alone: when that holds but no selection is active,
    // nothing goes to the clipboard and the result is still true. m_imageSelection is null until
    // buildImageSide has run.
    edit.copyImageSelection = [this] {
        if (!m_imageSelection || !m_imageSelection->CopyServesSelection())
            return false;
        if (m_imgView->SelectionActive())
            m_imgView->CopyToClipboard();
        return true;
    };
    // Stricter than the hook above, as it also asks for an active selection.
    edit.hasImageSelection = [this] {
        return m_imageSelection && m_imageSelection->CopyServesSelection() &&
               m_imgView->SelectionActive();
    };
    m_edit = new TEditController(m_editor, *m_commands, std::move(edit), this);

    FormatControllerHooks format;
    format.isStartingUp = [this] { return m_state.FStartUp; };
    format.defaultFont = [this] { return m_textDocument->DefaultFont(); };
    format.setDefaultFont = [this](const QFont& font) { m_textDocument->SetDefaultFont(font); };
    // m_format is built before the image side, so m_followTyping can still be null when this is
    // called.
    format.recordCurrentLine = [this] {
        if (m_followTyping)
            m_followTyping->RecordCurrentLine();
    };
    m_format = new TFormatController(m_editor, *m_commands, *m_settings, format, this);

    TextDialogsHooks dialogs;
    dialogs.flushSettings = [this] { m_storage.Flush(); };
    dialogs.openHelp = [this](int context) {
        if (m_help)
            m_help->ShowHelpContext(context);
    };
    m_textDialogs = new TTextDialogsController(m_editor, *m_commands, *m_settings, dialogs, this);
}

// The order follows the constructor arguments: the navigator and the mouse tools take
// m_imageCommands, the line follower takes the navigator's prefetcher, and the typing filter takes
// the line follower. m_pdf and m_typing are built after this method, so the hooks that use them
// test for null.
void TMainForm::buildImageSide() {
    m_imageCommands =
        new TImageCommands(m_imgView, *m_settings, m_state, *m_commands, m_editor, this);
    TImageNavigatorHooks hooks;
    hooks.textStep = [this](const QString& pict) { return m_textDocument->LoadPictTextStep(pict); };
    // newIdx is a reference, so the PDF side can alter the index the navigator passed in. Without
    // a PDF controller the index stays as it is and the answer is true.
    hooks.handlePdf = [this](int& newIdx, bool goPrevious, bool doFileNameInsert) {
        return !m_pdf || m_pdf->HandlePdf(newIdx, goPrevious, doFileNameInsert);
    };
    hooks.pdfSupported = [this] { return m_pdf && m_pdf->PdfSupported(); };
    // The PDF side works on a copy of the shown index, so a change to it does not reach the
    // navigator. A negative index is not passed on.
    hooks.deleteAfterLastImage = [this](const QString& leftEntry) {
        int shown = m_imageNavigator->ShownIndex();
        if (m_pdf && shown >= 0)
            m_pdf->DeleteAfterLastImage(leftEntry, shown);
    };
    hooks.deleteAfterDirectoryChange = [this](const QString& newPictFile) {
        if (m_pdf)
            m_pdf->DeleteAfterDirectoryChange(newPictFile);
    };
    hooks.insertAutoText = [this] {
        if (m_typing)
            m_typing->InsertAutoTextOnNewImage();
    };
    // Used without a null test, although m_followTyping is made further down in this method: the
    // navigator must not call this hook from its constructor.
    hooks.recordCurrentLine = [this] { m_followTyping->RecordCurrentLine(); };
    // Until then, a killed program still knows its last page and text. A project being
    // loaded keeps its stored places until it is shown whole.
    hooks.pageShown = [this] {
        // FormShow holds FProjectLoading while it loads the start picture, so showing that page
        // writes nothing.
        if (m_state.FStartUp || m_state.FProjectLoading)
            return;
        // Both calls are needed: SaveSettings brings the storage up to date, and Flush writes it
        // out, without which a killed program would lose the change.
        m_settings->SaveSettings();
        m_storage.Flush();
    };
    m_imageNavigator = new TImageNavigator(m_imgView, m_settings.get(), m_formats, m_state,
                                           *m_commands, *m_imageCommands, m_editor, hooks, this);
    m_lineFollower = new TTextLineFollower(m_imgView, m_imageNavigator->Prefetcher(), *m_settings,
                                           *m_commands, this);
    m_followTyping = new TFollowTypingFilter(m_editor, m_imgView, *m_settings, m_state, *m_commands,
                                             m_lineFollower, this);
    m_mouseTools = new TImageMouseTools(m_imgView, *m_settings, m_state, *m_commands,
                                        *m_imageCommands, m_editor, this);
    m_imageSelection = new TImageSelectionCommands(m_imgView, m_settings.get(), &m_storage,
                                                   m_formats, m_state, *m_commands, m_editor, this);
    TScanHost scan;
    scan.showScan = [this](const QImage& page) { m_imgView->LoadImageFromPicture(page); };
    scan.shownBitmap = [this] { return m_imgView->Bitmap(); };
    scan.currentImage = [this] { return m_settings->PictFile(); };
    // The new file becomes the current picture before the list is filled from its folder; for
    // /scans/page1.png that folder is /scans.
    scan.useSavedFile = [this](const QString& file) {
        m_settings->SetPictFile(file);
        m_imageNavigator->FillPictList(QFileInfo(file).absolutePath());
    };
    m_scanner = new TScannerController(std::move(scan), *m_commands, this);
}

void TMainForm::buildPdfController() {
    // The library is looked for once and stays loaded for the whole run.
    m_ghostscript = std::make_unique<GhostscriptLibrary>();
    // Both adapters are members because m_pdf is given references to them, and the destructor
    // deletes m_pdf while they still exist. The image list adapter keeps a reference to the
    // navigator, so buildImageSide must have run.
    m_pdfSettings = std::make_unique<SettingsPdfLink>(*m_settings);
    m_pdfImageList = std::make_unique<PdfImageListAdapter>(*m_imageNavigator);
    m_pdf = new PdfController(*m_ghostscript, *m_pdfSettings, *m_pdfImageList, *m_commands, this);
    m_pdf->InitPdfSupport();
}

void TMainForm::buildTypingController() {
    m_scrollLock = std::make_unique<X11ScrollLock>();
    TypingControllerHooks hooks;
    hooks.scrollLockOn = [this] { return m_scrollLock->IsOn(); };
    hooks.recordCurrentLine = [this] { m_followTyping->RecordCurrentLine(); };
    // A static_cast checks nothing at run time, so the store that FormCreate hands to the settings
    // must stay a TPellAutoReplaceBase; another kind of store there would break the typing
    // controller without a compile error.
    auto* store = static_cast<TPellAutoReplaceBase*>(m_settings->AutoReplaceManager());
    m_typing =
        new TTypingController(m_editor, *m_settings, store, m_state, *m_commands, hooks, this);
}

void TMainForm::buildServices() {
    TServicesController::Config config =
        TServicesController::DefaultConfig(m_location.DataFolder, m_options.DetailLevel);
    // Borrowed from the member, so buildPdfController must have run; before it this pointer would
    // be null.
    config.ghostscript = m_ghostscript.get();
    // Runs when the services ask for it, so that size and page are those of that moment and not of
    // start-up.
    config.programState = [this] {
        ProgramState state;
        state.hasImageView = true;
        state.imageWidth = m_imgView->PageSize().width();
        state.imageHeight = m_imgView->PageSize().height();
        state.page = m_imgView->CurrentPage();
        state.pageCount = m_imgView->PageCount();
        return state;
    };
    m_services = new TServicesController(this, *m_settings, *m_commands, config, this);
}

void TMainForm::buildMenus() {
    m_menus = new TMainMenus(*m_commands, this);
    // The tool bar area stays hidden until the window is first shown.
    for (QToolBar* bar : m_menus->ToolBars())
        bar->hide();
    m_layout->SetToolBars(m_menus->ToolBars());
    // The ruler is optional: when no widget is registered under this name, the layout is simply
    // not given one.
    if (QWidget* ruler = m_commands->Widget(QStringLiteral("EditorRuler")))
        m_layout->SetEditorRuler(ruler);

    // EditPopup here and pmImage below have to stay in the menu table, as both are connected
    // without a null test.
    QMenu* editPopup = m_commands->Menu(QStringLiteral("EditPopup"));
    connect(editPopup, &QMenu::aboutToShow, m_typing, &TTypingController::EditPopupPopup);
    connect(editPopup, &QMenu::aboutToHide, m_typing, &TTypingController::EditPopupClosed);
    // With this policy the editor emits the signal below instead of opening Qt's standard edit
    // menu.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this, [this, editPopup](QPoint pos) {
        // A scroll area such as the text editor reports this position relative to its viewport;
        // mapping it from the editor itself would shift the menu by the frame and margins.
        editPopup->exec(m_editor->viewport()->mapToGlobal(pos));
    });
    connect(m_commands->Menu(QStringLiteral("pmImage")), &QMenu::aboutToShow, m_imageCommands,
            &TImageCommands::pmImagePopup);
}

void TMainForm::ApplyImageSettings() {
    m_imageCommands->ApplySettings();
    m_imageNavigator->ApplySettings();
    m_lineFollower->ApplySettings();
}

// ---------------------------------------------------------------------------------------
// First show

void TMainForm::showEvent(QShowEvent* event) {
    // Show events come again, for instance when a hidden window is shown once more; the flag lets
    // the placement be restored and FormShow run only the first time. FormDestroy reads it too,
    // before saving the panel positions.
    if (!m_shown) {
        m_shown = true;
        restorePlacement();
        FormShow();
    }
    QMainWindow::showEvent(event);
}

void TMainForm::restorePlacement() {
    // The window's own rectangle, without the frame, so that a window restored and saved
    // again stays exactly where it was.
    const int width = m_storage.ReadInteger(widthKey, 0);
    const int height = m_storage.ReadInteger(heightKey, 0);
    // Missing values read as 0, so a first start takes the other branch. Left and top are not
    // tested, because 0 and negative values are valid there, as on a screen to the left of the
    // main one.
    if (width > 0 && height > 0) {
        setGeometry(m_storage.ReadInteger(leftKey, 0), m_storage.ReadInteger(topKey, 0), width,
                    height);
    } else if (const QScreen* screen = this->screen()) {
        // A first start: most of the screen, centred, so page and text both have room.
        const QRect avail = screen->availableGeometry();
        // Multiplied before dividing, so that integer division does not turn the fraction into 0.
        // An available area of 1920 by 1080 gives 1536 by 918, which centring puts 192 from the
        // left and 81 from the top.
        const QSize size(avail.width() * 4 / 5, avail.height() * 17 / 20);
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, avail));
    }
    // Comes after the geometry, so that leaving the maximized state returns to the restored
    // rectangle.
    if (m_storage.ReadBoolNonZero(maximizedKey, false))
        setWindowState(windowState() | Qt::WindowMaximized);
    m_textDocument->SetReadOnly(m_storage.ReadBoolNonZero(readOnlyKey, false));
}

void TMainForm::savePlacement() {
    // A maximized or full-screen window stores its normal rectangle; with the current one, leaving
    // the maximized state after the next start would still fill the screen. Full screen itself is
    // not remembered, as only isMaximized is written below.
    const QRect r = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    m_storage.WriteInteger(leftKey, r.left());
    m_storage.WriteInteger(topKey, r.top());
    m_storage.WriteInteger(widthKey, r.width());
    m_storage.WriteInteger(heightKey, r.height());
    m_storage.WriteBool(maximizedKey, isMaximized());
    m_storage.WriteBool(readOnlyKey, m_editor->isReadOnly());
}

// Fits menus and boxes to what start-up found, so the controllers and menus must be built. Hiding
// the menu's action takes the whole PDF submenu out of the menu that holds it.
void TMainForm::SettleCommandSet() {
    // Without Ghostscript the PDF commands are not offered at all.
    if (QMenu* pdf = m_commands->Menu(QStringLiteral("PdfMenu")))
        pdf->menuAction()->setVisible(m_pdf->PdfSupported());
    m_imageCommands->UpdateZoomCombo();
    m_commands->UpdateAll();
}

void TMainForm::FormShow() {
    m_editor->setFocus();
    SettleCommandSet();
    // The tool bar area comes up once the commands are settled.
    m_layout->actToggleViewToolbarsExecute(true);
    m_state.FUpdating = false;
    m_layout->UpdateWindowSizes(true);
    m_projectsController->FormShown();

    if (m_settings->LoadFilesOnStartup() && !m_settings->PictFile().isEmpty()) {
        // The guard lives to the end of this block, so the page shown by LoadPict does not save
        // through the pageShown hook and the stored places stay as they were.
        const auto loading = TFormState::Guard(m_state.FProjectLoading, true);
        m_imageNavigator->LoadPict(m_settings->PictFile(), m_settings->CurrentImagePage());
    }

    UpdateCaption();
    QTextCursor cursor = m_editor->textCursor();
    // The stored position may lie past the end of a text that has become shorter. characterCount
    // includes the final paragraph mark: a text of 10 characters counts 11, so a stored 50 becomes
    // 10, and an empty text counts 1 and gives 0.
    cursor.setPosition(
        std::min(m_settings->LastEditPos(), m_editor->document()->characterCount() - 1));
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
    // Cleared only once picture and caret are in place, because the pageShown and isStartingUp
    // hooks read it; from here on, a newly shown page is saved.
    m_state.FStartUp = false;
    // The formatting tool bar shows the text at the caret from the start.
    m_format->EditorSelectionChange();
    m_textDocument->SetDropsAccepted(true);
    // Texts a previous run left unsaved, a crash report of it, the file given on the command
    // line (opened as if dropped on the window), then the automatic update check, once the
    // window is on the screen.
    QTimer::singleShot(0, this, [this] {
        m_textDocument->OfferRecovery();
        m_textDocument->DragDropHandlerDrop(m_options.Files);
        m_services->StartUp();
    });
}

void TMainForm::OpenPicture(const QString& fileName) {
    m_imageNavigator->OpenPicture(fileName);
}

// ---------------------------------------------------------------------------------------
// Text document steps

QTextEdit* TMainForm::Editor() const {
    return m_editor;
}

bool TMainForm::IsImageFile(const QString& fileName) const {
    // A registered image format, or a PDF; a PhotoCD file is listed but is no image here.
    const QString ext = TextFileNames::LowerExtension(fileName);
    // The registered formats are looked up first; PDF is tested apart by its lower-case extension,
    // so "scan.PDF" counts as well.
    return m_formats.GraphicFromExtension(fileName) != nullptr || ext == QLatin1String("pdf");
}

bool TMainForm::TextModified() const {
    return m_textDocument && m_textDocument->TextModified();
}

bool TMainForm::EditorLoadFileOrNew(const QString& AFile, bool RestorePosition, bool OpenAnother,
                                    bool IgnoreNotExisting) {
    return m_textDocument->EditorLoadFileOrNew(AFile, RestorePosition, OpenAnother,
                                               IgnoreNotExisting);
}

bool TMainForm::DoTextSave() {
    return m_textDocument->DoTextSave();
}

void TMainForm::EditorSelectionChange() {
    if (m_format)
        m_format->EditorSelectionChange();
}

void TMainForm::ReadOnlyChanged(bool) {
    if (m_edit)
        m_edit->ReadOnlyChanged();
}

void TMainForm::UpdateCaption() {
    if (m_textDocument)
        m_textDocument->UpdateCaption();
}

// ---------------------------------------------------------------------------------------
// Closing

bool TMainForm::AskSaveBeforeClose() {
    if (!TextModified())
        return true;
    // Both settings must be on to skip the question. If DoTextSave returns false, FormCloseQuery
    // passes that on and the window stays open.
    if (m_settings->EachPhotoApart() && m_settings->SaveDontAsk())
        return DoTextSave();
    return m_textDocument->SaveQuestion();
}

bool TMainForm::FormCloseQuery() {
    // Tested before the text, so that the user is not asked about saving for a close that is then
    // refused. A running extraction can be reported by the window's own flag or by the PDF
    // controller.
    if (PdfThreadRunning || (m_pdf && m_pdf->PdfThreadRunning())) {
        ShowMessageBox(
            this, tr("The program cannot close at the moment: the pdf extraction is not yet done!"),
            tr("Cannot close program"), QMessageBox::Warning);
        return false;
    }
    return AskSaveBeforeClose();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Saves while the widgets are still there to be read. A failed write is reported to the user
    // but does not stop the closing, as the event is accepted either way.
    FormDestroy();
    event->accept();
}

void TMainForm::CommitDataRequest(QSessionManager& manager) {
    // Asking needs the session manager's leave; without it the text is kept as it is and
    // the session is asked to wait, rather than losing the user's changes unseen.
    bool allowed = true;
    if (TextModified()) {
        // Without leave to interact, the && stops before any question and modified text gives
        // false, which cancels below. With leave, the user's answer decides.
        allowed = manager.allowsInteraction() && AskSaveBeforeClose();
        // Hands the interaction back to the session manager, so that other programs can ask their
        // questions in turn.
        if (manager.allowsInteraction())
            manager.release();
    }
    // Unmodified text leaves allowed true, so in that case only a running PDF extraction cancels.
    // Unlike FormCloseQuery, this shows no message for it.
    if (!allowed || PdfThreadRunning || (m_pdf && m_pdf->PdfThreadRunning()))
        manager.cancel();
}

// Works once: closeEvent calls it first and the destructor again, and m_destroyed ends the second
// call. It also returns when FormCreate has not made the settings store.
void TMainForm::FormDestroy() {
    if (m_destroyed || !m_settings)
        return;
    m_destroyed = true;
    // The task bar belongs to the desktop and would stay hidden after the program has ended.
    if (m_layout->TraybarHidden())
        m_layout->ShowTaskBar();
    qApp->removeEventFilter(this);
    if (m_settings->RememberTextZoom())
        m_settings->SetTextZoom(m_settings->TextZoom());
    m_imageCommands->SaveImageHighlighterSettings();
    if (m_shown)
        m_layout->SavePanelPositions();
    m_settings->SaveProjectSettings(true);
    savePlacement();
    if (m_typing)
        m_typing->SaveCountsAtClose();
    // Stands last, so that the settings and placement put into the storage above go out with this
    // write. Listeners get false if it failed, after the user has seen the message from
    // FlushSettings.
    emit settingsSaved(FlushSettings());
}

bool TMainForm::FlushSettings() {
    QString error;
    const bool ok = m_storage.Flush(&error);
    if (!ok) {
        ShowMessageBox(
            this,
            tr("The settings could not be saved to\n%1\n\n%2").arg(m_storage.FileName(), error),
            tr("Quillan"), QMessageBox::Warning);
    }
    return ok;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Hints (tool tips) follow the ShowHints setting.
    if (event->type() == QEvent::ToolTip && m_settings) {
        // Returning true swallows the event before the widget sees it, so no tip appears.
        if (!m_settings->ShowHints())
            return true;
        // Shown for as long as the settings say, rather than Qt's own guess from its length.
        auto* widget = qobject_cast<QWidget*>(watched);
        // A widget without a text of its own goes on to Qt's handling, so that an item view can
        // still show the tip of the item under the mouse.
        if (widget && !widget->toolTip().isEmpty()) {
            // The last argument is the display time in milliseconds; the empty rectangle sets no
            // area whose leaving would hide the tip.
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(),
                               widget, {}, m_settings->HintHideInterval());
            // The event counts as handled, or the widget would show the same tip again with its
            // own display time.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
