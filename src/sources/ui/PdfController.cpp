// Extraction of a PDF's pages into the image list, and the deletion of extracted pages.
#include "PdfController.h"

#include "GhostscriptLibrary.h"
#include "PdfImageListLink.h"
#include "PdfPageNames.h"
#include "PdfSettingsLink.h"
#include "PellUtils.h"
#include "TCommandRegistry.h"
#include "TGhostScript.h"
#include "TPellProgressDialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

// Turns a PDF entry of the image list into a run of page images, and deletes such images again.
// HandlePdf either moves the index to a page already listed or starts a converter through
// startExtraction. The converter's signals drive the rest: pageRange sets the total, pageFinished
// adds pages to the list, and PdfThreadFinish ends the run. While gs or m_pdfThreadRunning is set,
// a second extraction and the deletions are refused. The actions are registered disabled and
// hidden, so InitPdfSupport has to run before they can be used.
PdfController::PdfController(GhostscriptLibrary& library, PdfSettingsLink& settings,
                             PdfImageListLink& imageList, TCommandRegistry& commands,
                             QWidget* window, MessageBoxFn messageBox)
    : QObject(window),
      m_library(library),
      m_settings(settings),
      m_imageList(imageList),
      m_window(window),
      m_messageBox(std::move(messageBox)) {
    // Enabled and shown once Ghostscript is known to be there (InitPdfSupport).
    struct Resolution {
        const char* name;
        const char* caption;
        int dpi;
    };
    static const Resolution resolutions[] = {{"actPdf75dpi", QT_TR_NOOP("75 dpi"), 75},
                                             {"actPdf150dpi", QT_TR_NOOP("150 dpi"), 150},
                                             {"actPdf300dpi", QT_TR_NOOP("300 dpi"), 300}};
    // Same order as the table above, since one index ties an action to its dpi.
    QAction** actions[] = {&m_act75, &m_act150, &m_act300};
    for (int i = 0; i < 3; ++i) {
        *actions[i] = commands.Register({.name = resolutions[i].name,
                                         .category = "MiscActions",
                                         .caption = resolutions[i].caption,
                                         .checkable = true,
                                         .enabled = false,
                                         .visible = false},
                                        [this, dpi = resolutions[i].dpi] { setResolution(dpi); });
    }
    m_actDelete = commands.Register(
        {.name = "actDeletePdfImages",
         .category = "MiscActions",
         .caption = QT_TR_NOOP("Delete all extracted pdf images"),
         .hint = QT_TR_NOOP("Deletes all images extracted from pdf in the current directory"),
         .enabled = false,
         .visible = false},
        [this] { askDeletePdfImages(); });
}

PdfController::~PdfController() {
    delete m_progressDlg;
}

// Asks only whether a library path was found; loading is left to TGhostScript::Create, which can
// still fail.
bool PdfController::PdfSupported() const {
    return !m_library.LibraryPath().isEmpty();
}

bool PdfController::InitPdfSupport() {
    const bool supported = PdfSupported();
    for (QAction* action : {m_act75, m_act150, m_act300, m_actDelete}) {
        action->setEnabled(supported);
        action->setVisible(supported);
    }
    UpdatePdfResolution();
    return supported;
}

// A stored value other than 75, 150 or 300 leaves all three actions unchecked.
void PdfController::UpdatePdfResolution() {
    const int dpi = m_settings.PdfResolution();
    m_act75->setChecked(dpi == 75);
    m_act150->setChecked(dpi == 150);
    m_act300->setChecked(dpi == 300);
}

void PdfController::setResolution(int dpi) {
    m_settings.SetPdfResolution(dpi);
    // A click toggles a checkable action, so clicking the resolution already in use would clear
    // its mark; reading the setting back restores it and clears the other two.
    UpdatePdfResolution();
}

QMessageBox::StandardButton PdfController::message(const QString& text, const QString& caption,
                                                   QMessageBox::Icon icon,
                                                   QMessageBox::StandardButtons buttons) {
    // A function given to the constructor stands in for the real box, and callers act on its
    // answer.
    if (m_messageBox) {
        return m_messageBox(text, caption, icon, buttons);
    }
    return ShowMessageBox(m_window, text, caption, icon, buttons);
}

// True means that NewIdx, possibly changed, is the entry to go to; false means that there is
// nothing to show yet, because an extraction is running, was just begun or is impossible. An index
// outside the list comes back unchanged with true.
bool PdfController::HandlePdf(int& NewIdx, bool GoPrevious, bool DoFileNameInsert) {
    const QStringList entries = m_imageList.Entries();
    if (NewIdx < 0 || NewIdx >= entries.size()) {
        return true;
    }
    const QString entry = entries.at(NewIdx);
    if (LowerExtension(entry) != QLatin1String("pdf")) {
        return true;
    }
    // One extraction at a time; without the library a PDF has nothing to show.
    if (gs || m_pdfThreadRunning || !PdfSupported()) {
        return false;
    }
    // Only the list is asked whether the PDF has been extracted; page files on disk that are not
    // listed do not count.
    const int firstPage = entries.indexOf(PdfPageFileName(entry, 1));
    if (firstPage >= 0) {
        if (GoPrevious && NewIdx > 0) {
            // Going backwards skips the PDF entry and lands on the entry before it.
            NewIdx -= 1;
            // The entry before may be a PDF too, and then follows the same rules. With a picture
            // at 0, the PDF at 1 and its first page at 2, going back from 2 ends at 0.
            return HandlePdf(NewIdx, true, DoFileNameInsert);
        }
        NewIdx = firstPage;
        return true;
    }
    // Kept until page 1 arrives, when pageFinished hands it to ShowEntry.
    m_pdfSaveDoFileNameInsert = DoFileNameInsert;
    startExtraction(entry);
    return false;
}

bool PdfController::startExtraction(const QString& pdf) {
    // The entry behind which the next page is inserted: the PDF at first, then the page reported
    // last.
    m_pdfIndexFile = pdf;
    m_pdfFile = pdf;
    m_pdfPagName = pdf + QStringLiteral(" p. ");
    TGhostScript::CreateResult created = TGhostScript::Create(m_library);
    if (!created.Converter) {
        message(created.Error, tr("Pdf conversion"), QMessageBox::Warning);
        return false;
    }
    m_progressDlg = new TPellProgressDialog(m_window);
    gs = std::move(created.Converter);
    // Stays -1 until a page arrives, which is how PdfThreadFinish recognises a run without pages.
    m_pdfCurPage = -1;
    m_pdfPageCount = 0;

    connect(gs.get(), &TGhostScript::OnProcessingPages, this, &PdfController::pageRange);
    connect(gs.get(), &TGhostScript::OnPageFinished, this, &PdfController::pageFinished);
    connect(gs.get(), &TGhostScript::OnConversionDone, this, &PdfController::PdfThreadFinish);
    gs->SetResolution(m_settings.PdfResolution());
    gs->SetJpegQuality(m_settings.JpegQuality());

    QPoint pos = m_settings.ProgressDlgPos();
    // One missing coordinate discards both. A window at x 100 and 800 wide puts the dialog at 100
    // + 400 - 170 = 330, level with the window's top.
    if (pos.x() == PdfSettingsLink::NoPosition || pos.y() == PdfSettingsLink::NoPosition) {
        pos = m_window ? QPoint(m_window->x() + m_window->width() / 2 - 170, m_window->y())
                       : QPoint(0, 0);
    }
    m_progressDlg->move(pos);
    m_progressDlg->SetPosition(0);
    m_progressDlg->SetPdfFile(QFileInfo(pdf).fileName());
    m_progressDlg->SetStatus(tr("Initializing"));
    m_progressDlg->show();
    m_progressDlg->StartTimer();

    m_pdfThreadRunning = true;
    m_actDelete->setEnabled(false);
    QString error;
    // On failure no thread was started and no converter signal is being handled, so gs can be
    // deleted at once. The message comes last because a modal box runs the event loop, and
    // whatever is called from there must find the extraction ended.
    if (!gs->gsConvertToImages(PdfOutputMask(pdf), pdf, &error)) {
        gs.reset();
        delete m_progressDlg;
        m_pdfThreadRunning = false;
        m_actDelete->setEnabled(PdfSupported());
        message(error, tr("Pdf conversion"), QMessageBox::Warning);
        return false;
    }
    return true;
}

QString PdfController::pagesStatus(int done) const {
    return tr("Extracted pages:") + QLatin1Char(' ') + QString::number(done) + QLatin1Char(' ') +
           tr("of") + QLatin1Char(' ') + QString::number(m_pdfPageCount);
}

void PdfController::pageRange(int, int lastPage) {
    m_pdfPageCount = lastPage;
    if (m_progressDlg) {
        m_progressDlg->SetMax(lastPage);
        m_progressDlg->SetStatus(pagesStatus(0));
    }
}

void PdfController::pageFinished(int page) {
    // Counts the pageFinished calls in progress: if a list call below lets events through, another
    // page or the end can arrive before this call returns, and the converter must outlive them
    // all.
    ++m_pageHandlerDepth;
    m_pdfCurPage = page;
    const QString file = PdfPageFileName(m_pdfFile, page);
    // The user may have turned to another folder meanwhile: its list gets no pages of
    // this PDF, and a page listed already (the list was read again) is not listed twice.
    const bool listShowsPdfFolder =
        QDir::cleanPath(QFileInfo(m_pdfFile).absolutePath()) ==
        QDir::cleanPath(QFileInfo(m_imageList.Folder()).absoluteFilePath());
    const QStringList entries = m_imageList.Entries();
    bool listed = entries.contains(file);
    if (listShowsPdfFolder && !listed) {
        // With the PDF at 4, page 1 goes to 5 and page 2 to 6. If the previous page has left the
        // list, the place behind the PDF is used; if both are gone, the page is not inserted.
        int after = entries.indexOf(m_pdfIndexFile);
        if (after < 0) {
            after = entries.indexOf(m_pdfFile);
        }
        if (after >= 0) {
            m_imageList.InsertEntry(after + 1, file);
            listed = true;
        }
    }
    m_pdfIndexFile = file;
    if (m_progressDlg) {
        m_progressDlg->SetPosition(page);
        m_progressDlg->SetStatus(pagesStatus(page));
    }
    // Only the first page is brought up, so later ones do not pull the user away from the entry
    // being viewed.
    if (page == 1 && listShowsPdfFolder && listed) {
        m_imageList.ShowEntry(file, m_pdfSaveDoFileNameInsert);
    }
    m_imageList.UpdateNavigation();
    if (--m_pageHandlerDepth == 0) {
        freeEndedConverter();
    }
}

void PdfController::freeEndedConverter() {
    // Called from within the converter's own signals: it goes once they have returned.
    if (m_endedGs) {
        // Ownership is given up first, so deleteLater() makes the only deletion and a second call
        // finds nothing to do.
        m_endedGs.release()->deleteLater();
    }
}

void PdfController::PdfThreadFinish() {
    if (m_progressDlg) {
        m_settings.SetProgressDlgPos(m_progressDlg->pos());
    }
    // The text has to be fetched before gs is moved away on the next line.
    const QString warning = gs ? gs->Warning() : QString();
    m_endedGs = std::move(gs);
    if (m_pageHandlerDepth == 0) {
        freeEndedConverter();
    }
    if (m_progressDlg) {
        m_progressDlg->hide();
        delete m_progressDlg;
    }
    // Cleared before the list calls and the signal below, so that code reached from them can close
    // the program or start another extraction.
    m_pdfThreadRunning = false;
    m_actDelete->setEnabled(PdfSupported());
    if (m_pdfCurPage == -1) {
        m_imageList.ReselectShownImage();
    }
    m_imageList.FocusEditor();
    emit PdfExtractionFinished();
    // Shown only now, on this thread and with the extraction fully ended.
    if (!warning.isEmpty()) {
        message(warning, tr("Pdf conversion"), QMessageBox::Warning);
    }
}

bool PdfController::deleteEntry(int index, const QString& file) {
    // A page already gone loses its entry all the same; one that cannot be deleted keeps it.
    if (QFileInfo::exists(file) && !QFile::remove(file)) {
        return false;
    }
    m_imageList.RemoveEntry(index);
    return true;
}

// False only when refused because of a running extraction; a page file that cannot be deleted
// keeps its entry and the result is still true.
bool PdfController::DeleteAllImagesExtractedFromPdf() {
    if (gs || m_pdfThreadRunning) {
        return false;
    }
    const QStringList entries = m_imageList.Entries();
    const QList<int> pages = ExtractedPdfPages(entries);
    // Goes from the last index back, because removing an entry shifts those behind it: taking out
    // 3 first would move the page at 4 to 3. This relies on ExtractedPdfPages giving ascending
    // indexes.
    for (auto it = pages.crbegin(); it != pages.crend(); ++it) {
        deleteEntry(*it, entries.at(*it));
    }
    m_imageList.UpdateNavigation();
    const QString current = m_imageList.CurrentPictFile();
    // The shown page may have kept its entry because its file could not be deleted, so the list is
    // read again before it is reported as removed.
    if (!current.isEmpty() && !m_imageList.Entries().contains(current)) {
        m_imageList.CurrentPictureRemoved();
    }
    return true;
}

void PdfController::DeleteAfterLastImage(const QString& leftPage, int& NewIdx) {
    if (!m_settings.DeleteAfterLastImage() || gs || m_pdfThreadRunning) {
        return;
    }
    const QStringList entries = m_imageList.Entries();
    // The names come from a list read once, so the indexes must arrive highest first and lie below
    // NewIdx. Each entry removed then moves the target down by one: three pages gone turn 7 into
    // 4, while a page that could not be deleted leaves it alone.
    for (int index : PdfPagesBehind(entries, leftPage, NewIdx)) {
        if (deleteEntry(index, entries.at(index))) {
            NewIdx -= 1;
        }
    }
}

void PdfController::DeleteAfterDirectoryChange(const QString& newPictFile) {
    if (!m_settings.DeleteAfterDirectoryChange()) {
        return;
    }
    // Has to be called while the list still holds the old folder, since both the comparison and
    // the deletion work on its current state. Without a current picture nothing is deleted.
    const QString current = m_imageList.CurrentPictFile();
    if (current.isEmpty() || QFileInfo(newPictFile).path() == QFileInfo(current).path()) {
        return;
    }
    DeleteAllImagesExtractedFromPdf();
}

// Tells the user why a PDF cannot be opened, where HandlePdf just returns false.
bool PdfController::OpenPdfAllowed() {
    if (PdfSupported()) {
        return true;
    }
    message(tr("Ghostscript 32 bits is not installed on your computer.\nQuillan cannot use pdf "
               "files without Ghostscript.\nSee my website for instructions on how to download "
               "Ghostscript."),
            tr("Pdf conversion"), QMessageBox::Warning);
    return false;
}

// Closing is refused because destroying a running converter would block until its thread has
// ended.
bool PdfController::CanClose() {
    if (!m_pdfThreadRunning) {
        return true;
    }
    message(tr("The program cannot close at the moment: the pdf extraction is not yet done!"),
            tr("Cannot close program"), QMessageBox::Warning);
    return false;
}

void PdfController::askDeletePdfImages() {
    if (message(tr("Are you really sure?"), tr("Delete extracted pdf images"),
                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        // Checks again for a running extraction, as one may have begun while the question was
        // open.
        DeleteAllImagesExtractedFromPdf();
    }
}
