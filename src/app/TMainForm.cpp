// The main window's life: creation, first show, the close question and destruction, in
// the order the rest of the program relies on.
#include "TMainForm.h"

#include "EditorLinkAdapter.h"
#include "GhostscriptLibrary.h"
#include "PdfController.h"
#include "PellAutoReplaceSql.h"
#include "PellUtils.h"
#include "SettingsPdfLink.h"
#include "TCommandRegistry.h"
#include "TImageNavigator.h"
#include "TPellImgView.h"
#include "TPellProgressDialog.h"
#include "TPellRichEdit.h"
#include "TServicesController.h"
#include "TTextDocumentController.h"
#include "TTypingController.h"
#include "TextFileNames.h"
#include "X11ScrollLock.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QSplitter>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

namespace {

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

TMainForm::TMainForm(const IniLocation& location, const CommandLineOptions& options,
                     QWidget* parent)
    : QMainWindow(parent),
      m_location(location),
      m_options(options),
      m_storage(location.IniFilePath) {
    setObjectName(QStringLiteral("TMainForm"));
    m_commands = new TCommandRegistry(this);
    buildWidgets();
    buildActions();
    InitPellForm(this);
    FormCreate();
}

TMainForm::~TMainForm() {
    FormDestroy();
    // The controllers hold the settings store; they go before it does.
    delete m_services;
    delete m_typing;
    delete m_pdf;
    delete m_imageNavigator;
    delete m_textDocument;
}

void TMainForm::buildPdfController() {
    // The library is looked for once and stays loaded for the whole run.
    m_ghostscript = std::make_unique<GhostscriptLibrary>();
    m_pdfSettings = std::make_unique<SettingsPdfLink>(*m_settings);
    m_pdf = new PdfController(*m_ghostscript, *m_pdfSettings, *m_imageNavigator, this);
    m_pdfMenu = new QMenu(this);
    m_pdfMenu->setObjectName(QStringLiteral("PdfMenu"));
    m_pdfMenu->addAction(m_pdf->actPdf75dpi());
    m_pdfMenu->addAction(m_pdf->actPdf150dpi());
    m_pdfMenu->addAction(m_pdf->actPdf300dpi());
    m_pdfMenu->addSeparator();
    m_pdfMenu->addAction(m_pdf->actDeletePdfImages());
    m_pdfMenu->setTitle(tr("Pdf"));
    // Without the library the submenu is not offered at all.
    if (m_pdf->InitPdfSupport())
        m_imageNavigator->ImageMenu()->addMenu(m_pdfMenu);
}

void TMainForm::buildTypingController() {
    m_scrollLock = std::make_unique<X11ScrollLock>();
    TypingControllerHooks hooks;
    hooks.scrollLockOn = [this] { return m_scrollLock->IsOn(); };
    hooks.correcting = &Correcting;
    hooks.lastKeyPressed = m_imageNavigator->LastKeyPressedPtr();
    hooks.recordCurrentLine = [this] { m_imageNavigator->RecordCurrentLine(); };
    auto* store = static_cast<TPellAutoReplaceBase*>(m_settings->AutoReplaceManager());
    m_typing = new TTypingController(m_editor, *m_settings, store, hooks, this);

    m_toolsMenu = menuBar()->addMenu(QString());
    m_toolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    m_toolsMenu->addAction(m_typing->AutoTextDlgAction());
    m_toolsMenu->addAction(m_typing->AddReplacementAction());
    m_toolsMenu->addSeparator();
    m_toolsMenu->addAction(m_typing->InsertFilenamActn());
    // The quick texts work from the keyboard wherever the focus is in the window.
    addActions(m_typing->InsertTextActions());
    addActions(m_typing->SetTextActions());
    m_toolsMenu->menuAction()->setText(tr("&Tools"));

    // The editor's pop-up menu: the usual editing commands, then the typing aids.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        std::unique_ptr<QMenu> menu(m_editor->createStandardContextMenu(pos));
        menu->addSeparator();
        m_typing->AddQuickTextMenus(menu.get());
        menu->addAction(m_typing->AutoTextDlgAction());
        menu->addAction(m_typing->AddReplacementAction());
        menu->exec(m_editor->viewport()->mapToGlobal(pos));
    });
}

void TMainForm::buildServices() {
    TServicesController::Config config =
        TServicesController::DefaultConfig(m_location.DataFolder, m_options.DetailLevel);
    config.ghostscript = m_ghostscript.get();
    config.programState = [this] {
        ProgramState state;
        state.hasImageView = true;
        state.imageWidth = m_imgView->Bitmap().width();
        state.imageHeight = m_imgView->Bitmap().height();
        state.page = m_imgView->CurrentPage();
        state.pageCount = m_imgView->PageCount();
        return state;
    };
    m_services = new TServicesController(this, *m_settings, *m_commands, config, this);

    m_helpMenu = menuBar()->addMenu(QString());
    m_helpMenu->setObjectName(QStringLiteral("HelpMenu"));
    m_helpMenu->setTitle(tr("&Help"));
    for (const char* name : {"actGoToWebsite", "-", "actCheckForUpdates", "HelpAboutActn"}) {
        if (QByteArrayView(name) == "-")
            m_helpMenu->addSeparator();
        else
            m_helpMenu->addAction(m_commands->Action(QLatin1String(name)));
    }
}

void TMainForm::buildWidgets() {
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_editor = new TPellRichEdit(m_splitter);
    m_formats.RegisterDefaultFormats();
    m_imgView = new TPellImgView(m_formats, m_splitter);
    m_imgView->setObjectName(QStringLiteral("ImgView"));
    m_splitter->addWidget(m_editor);
    m_splitter->addWidget(m_imgView);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 2);
    setCentralWidget(m_splitter);

    m_editorLink = std::make_unique<EditorLinkAdapter>(m_editor);
}

void TMainForm::buildActions() {
    m_exitAction = new QAction(this);
    m_exitAction->setObjectName(QStringLiteral("ExitActn"));
    m_exitAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);
    m_fileMenu = menuBar()->addMenu(QString());
    m_fileMenu->addAction(m_exitAction);
}

void TMainForm::RefreshTranslation() {
    m_fileMenu->setTitle(tr("&File"));
    m_exitAction->setText(tr("E&xit"));
    if (m_imageNavigator)
        m_imageNavigator->RefreshTranslation();
    if (m_pdf) {
        m_pdf->RefreshTranslation();
        m_pdfMenu->setTitle(tr("Pdf"));
    }
    if (m_typing) {
        m_typing->RefreshTranslation();
        m_toolsMenu->menuAction()->setText(tr("&Tools"));
    }
    if (m_helpMenu)
        m_helpMenu->setTitle(tr("&Help"));
    if (m_textDocument) {
        m_fileNewAction->setText(tr("&New rtf textfile"));
        m_fileNewAction->setToolTip(tr("Create new rtf textfile"));
        m_fileOpenAction->setText(tr("&Open rtf textfile..."));
        m_fileOpenAction->setToolTip(tr("Open textfile in rich text format"));
        m_fileSaveAction->setText(tr("&Save rtf textfile"));
        m_fileSaveAction->setToolTip(tr("Save a textfile in rich text format"));
        m_fileSaveAsAction->setText(tr("Save &as..."));
        m_fileSaveAsAction->setToolTip(tr("Save rtf textfile under another name"));
        m_textDocument->ReopenMenu()->setTitle(tr("&Reopen"));
    }
    if (m_settings)
        UpdateCaption();
}

// ---------------------------------------------------------------------------------------
// Creation

void TMainForm::FormCreate() {
    // The settings file is read whole here; a file that could not be read whole has been
    // kept aside by the storage and is never overwritten unseen.
    const IniFile::LoadResult loaded = m_storage.Load();
    qApp->setProperty("ApplicationTitle", ApplicationTitle());

    FStartUp = true;
    FUpdating = true;
    MouseMode = pmmMoveImage;
    FProjectLoading = false;

    // SQLite is linked in, so the autoreplacement store always exists; a database that
    // cannot be opened only leaves it inactive.
    auto store = std::make_unique<TPellAutoReplaceSql>();
    store->SetBeeper([] { QApplication::beep(); });
    m_settings =
        std::make_unique<TSettingsManager>(&m_storage, m_editorLink.get(), m_imgView,
                                           std::move(store), QApplication::applicationDirPath());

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

    if (!m_options.Project.isEmpty())
        m_settings->LoadCommandlineProject(m_options.Project);

    if (!m_settings->LoadFilesOnStartup())
        m_settings->SetEditFile(QString());

    buildTextDocument();
    buildImageNavigator();
    buildPdfController();
    buildTypingController();
    buildServices();
    EditorLoadFileOrNew(m_settings->EditFile(), true, false, m_settings->EachPhotoApart());

    m_textDocument->UpdateAutoSave();
    UpdateCaption();

    connect(qApp, &QGuiApplication::commitDataRequest, this, &TMainForm::CommitDataRequest,
            Qt::DirectConnection);
    qApp->installEventFilter(this);
}

void TMainForm::LoadSettings() {
    m_settings->LoadSettings();
}

// ---------------------------------------------------------------------------------------
// First show

void TMainForm::showEvent(QShowEvent* event) {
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
    if (width > 0 && height > 0) {
        setGeometry(m_storage.ReadInteger(leftKey, 0), m_storage.ReadInteger(topKey, 0), width,
                    height);
    } else if (const QScreen* screen = this->screen()) {
        // A first start: most of the screen, centred, so page and text both have room.
        const QRect avail = screen->availableGeometry();
        const QSize size(avail.width() * 4 / 5, avail.height() * 17 / 20);
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, avail));
    }
    if (m_storage.ReadBoolNonZero(maximizedKey, false))
        setWindowState(windowState() | Qt::WindowMaximized);
    m_editor->setReadOnly(m_storage.ReadBoolNonZero(readOnlyKey, false));
}

void TMainForm::savePlacement() {
    const QRect r = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    m_storage.WriteInteger(leftKey, r.left());
    m_storage.WriteInteger(topKey, r.top());
    m_storage.WriteInteger(widthKey, r.width());
    m_storage.WriteInteger(heightKey, r.height());
    m_storage.WriteBool(maximizedKey, isMaximized());
    m_storage.WriteBool(readOnlyKey, m_editor->isReadOnly());
}

void TMainForm::FormShow() {
    m_editor->setFocus();
    FUpdating = false;

    if (m_settings->LoadFilesOnStartup() && !m_settings->PictFile().isEmpty()) {
        FProjectLoading = true;
        m_imageNavigator->LoadPict(m_settings->PictFile(), m_settings->CurrentImagePage());
        FProjectLoading = false;
    }

    UpdateCaption();
    QTextCursor cursor = m_editor->textCursor();
    cursor.setPosition(
        std::min(m_settings->LastEditPos(), m_editor->document()->characterCount() - 1));
    m_editor->setTextCursor(cursor);
    m_editor->ensureCursorVisible();
    FStartUp = false;
    m_textDocument->SetDropsAccepted(true);
    // A crash report of the previous run, then the automatic update check, once the
    // window is on the screen.
    QTimer::singleShot(0, m_services, &TServicesController::StartUp);
}

void TMainForm::buildImageNavigator() {
    TImageNavigatorHooks hooks;
    hooks.textStep = [this](const QString& pict) { return m_textDocument->LoadPictTextStep(pict); };
    hooks.isStartingUp = [this] { return FStartUp; };
    hooks.projectLoading = &FProjectLoading;
    hooks.correcting = &Correcting;
    hooks.mouseMode = &MouseMode;
    hooks.handlePdf = [this](int& newIdx, bool goPrevious, bool doFileNameInsert) {
        return !m_pdf || m_pdf->HandlePdf(newIdx, goPrevious, doFileNameInsert);
    };
    hooks.pdfSupported = [this] { return m_pdf && m_pdf->PdfSupported(); };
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
    // Until then, a killed program still knows its last page and text.
    hooks.pageShown = [this] {
        if (FStartUp)
            return;
        m_settings->SaveSettings();
        m_storage.Flush();
    };
    m_imageNavigator =
        new TImageNavigator(m_imgView, m_settings.get(), m_formats, m_editor, hooks, this);
    addToolBar(m_imageNavigator->ImageToolBar());
    menuBar()->addMenu(m_imageNavigator->ImageMenu());
    m_imageNavigator->ApplySettings();
}

void TMainForm::OpenPicture(const QString& fileName) {
    m_imageNavigator->OpenPicture(fileName);
}

// ---------------------------------------------------------------------------------------
// Text document steps

QTextEdit* TMainForm::Editor() const {
    return m_editor;
}

void TMainForm::buildTextDocument() {
    m_textDocument = new TTextDocumentController(m_editor, m_settings.get(), &m_storage,
                                                 static_cast<TextDocumentHost*>(this), this);
    auto add = [this](const char* name, const QKeySequence& key, auto slot) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, m_textDocument, slot);
        addAction(action);
        return action;
    };
    using C = TTextDocumentController;
    m_fileNewAction =
        add("FileNewActn", QKeySequence(Qt::CTRL | Qt::Key_N), &C::FileNewActnExecute);
    m_fileOpenAction =
        add("FileOpenActn", QKeySequence(Qt::CTRL | Qt::Key_O), &C::FileOpenActnExecute);
    m_fileSaveAction =
        add("FileSaveActn", QKeySequence(Qt::CTRL | Qt::Key_S), &C::FileSaveActnExecute);
    m_fileSaveAsAction = add("FileSaveAsActn", QKeySequence(Qt::Key_F2), &C::FileSaveAsActnExecute);
    QAction* first = m_fileMenu->actions().value(0);
    m_fileMenu->insertAction(first, m_fileNewAction);
    m_fileMenu->insertAction(first, m_fileOpenAction);
    m_fileMenu->insertMenu(first, m_textDocument->ReopenMenu());
    m_fileMenu->insertAction(first, m_fileSaveAction);
    m_fileMenu->insertAction(first, m_fileSaveAsAction);
    m_fileMenu->insertSeparator(first);
    RefreshTranslation();
}

bool TMainForm::IsImageFile(const QString& fileName) const {
    // A registered image format, or a PDF; a PhotoCD file is listed but is no image here.
    const QString ext = TextFileNames::LowerExtension(fileName);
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

void TMainForm::UpdateCaption() {
    if (m_textDocument)
        m_textDocument->UpdateCaption();
}

// ---------------------------------------------------------------------------------------
// Closing

bool TMainForm::AskSaveBeforeClose() {
    if (!TextModified())
        return true;
    if (m_settings->EachPhotoApart() && m_settings->SaveDontAsk())
        return DoTextSave();
    const auto answer = ShowMessageBox(
        this, tr("The text in the current file has changed.\nSave this file?"), tr("Save file?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return DoTextSave();
    return answer == QMessageBox::No;
}

bool TMainForm::FormCloseQuery() {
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
    FormDestroy();
    event->accept();
}

void TMainForm::CommitDataRequest(QSessionManager& manager) {
    // Asking needs the session manager's leave; without it the text is kept as it is and
    // the session is asked to wait, rather than losing the user's changes unseen.
    bool allowed = true;
    if (TextModified()) {
        allowed = manager.allowsInteraction() && AskSaveBeforeClose();
        if (manager.allowsInteraction())
            manager.release();
    }
    if (!allowed || PdfThreadRunning || (m_pdf && m_pdf->PdfThreadRunning()))
        manager.cancel();
}

void TMainForm::FormDestroy() {
    if (m_destroyed || !m_settings)
        return;
    m_destroyed = true;
    if (isFullScreen())
        showNormal();
    qApp->removeEventFilter(this);
    if (m_settings->RememberTextZoom())
        m_settings->SetTextZoom(m_settings->TextZoom());
    m_imageNavigator->SaveImageHighlighterSettings();
    m_settings->SaveProjectSettings(true);
    savePlacement();
    QString error;
    const bool ok = m_storage.Flush(&error);
    if (!ok) {
        ShowMessageBox(
            this,
            tr("The settings could not be saved to\n%1\n\n%2").arg(m_storage.FileName(), error),
            tr("Quillan"), QMessageBox::Warning);
    }
    emit settingsSaved(ok);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Hints (tool tips) follow the ShowHints setting.
    if (event->type() == QEvent::ToolTip && m_settings && !m_settings->ShowHints())
        return true;
    return QMainWindow::eventFilter(watched, event);
}
