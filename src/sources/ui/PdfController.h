// PDF documents in the image list: moving onto a PDF entry extracts its pages once, page
// entries join the list while they are rendered and the first is shown at once, later
// visits jump to page 001, and extracted pages are deleted on command, after the last page
// and on a change of folder. The main window owns one and calls it from the image
// navigation; its commands are registered in the window's command registry.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class GhostscriptLibrary;
class PdfImageListLink;
class PdfSettingsLink;
class QAction;
class QWidget;
class TCommandRegistry;
class TGhostScript;
class TPellProgressDialog;

class PdfController : public QObject {
    Q_OBJECT

public:
    // The program's message box routine; tests give one that answers without a window.
    using MessageBoxFn = std::function<QMessageBox::StandardButton(
        const QString& text, const QString& caption, QMessageBox::Icon icon,
        QMessageBox::StandardButtons buttons)>;

    // window: the main window, parent of the dialogs and the origin of the progress
    // dialog's first position. An empty messageBox uses the program's own.
    PdfController(GhostscriptLibrary& library, PdfSettingsLink& settings,
                  PdfImageListLink& imageList, TCommandRegistry& commands, QWidget* window,
                  MessageBoxFn messageBox = {});
    ~PdfController() override;

    // Ghostscript was found: PDF files may be listed and opened.
    bool PdfSupported() const;
    // At start-up, after the settings are loaded: enables the commands when PDF files can
    // be used and sets the resolution checks. Returns PdfSupported().
    bool InitPdfSupport();

    QAction* actPdf75dpi() const { return m_act75; }
    QAction* actPdf150dpi() const { return m_act150; }
    QAction* actPdf300dpi() const { return m_act300; }
    QAction* actDeletePdfImages() const { return m_actDelete; }

    // Called by the image change before it loads entry NewIdx. True: load entry NewIdx
    // (possibly changed to the PDF's first page); false: load nothing now.
    bool HandlePdf(int& NewIdx, bool GoPrevious, bool DoFileNameInsert = false);

    // Deletes every extracted page in the list from disk and from the list. Refused (false)
    // while an extraction runs: the interpreter may be writing those files.
    bool DeleteAllImagesExtractedFromPdf();
    // A step of the next-image command moving on from leftPage to entry NewIdx: when
    // leftPage was the last page of a PDF, its pages are deleted and NewIdx follows the
    // list.
    void DeleteAfterLastImage(const QString& leftPage, int& NewIdx);
    // Before a picture of another folder is opened.
    void DeleteAfterDirectoryChange(const QString& newPictFile);
    // The open-image command picked a PDF: false, after the warning, without Ghostscript.
    bool OpenPdfAllowed();
    // The main window asks before it closes: refused, with the warning, while extracting.
    bool CanClose();

    void UpdatePdfResolution();

    bool PdfThreadRunning() const { return m_pdfThreadRunning; }
    int PdfPageCount() const { return m_pdfPageCount; }
    int PdfCurPage() const { return m_pdfCurPage; }
    TPellProgressDialog* PdfProgressDlg() const { return m_progressDlg; }

signals:
    // An extraction has ended and its end has been handled.
    void PdfExtractionFinished();

private:
    bool startExtraction(const QString& pdf);
    void pageRange(int firstPage, int lastPage);
    void pageFinished(int page);
    void PdfThreadFinish();
    void freeEndedConverter();
    void setResolution(int dpi);
    void askDeletePdfImages();
    bool deleteEntry(int index, const QString& file);
    QString pagesStatus(int done) const;
    QMessageBox::StandardButton message(const QString& text, const QString& caption,
                                        QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);

    GhostscriptLibrary& m_library;
    PdfSettingsLink& m_settings;
    PdfImageListLink& m_imageList;
    QPointer<QWidget> m_window;
    MessageBoxFn m_messageBox;

    QAction* m_act75 = nullptr;
    QAction* m_act150 = nullptr;
    QAction* m_act300 = nullptr;
    QAction* m_actDelete = nullptr;

    std::unique_ptr<TGhostScript> gs;
    // The converter whose end was handled while one of its page reports was still being
    // handled (showing the first page can open a modal question): freed once that is done.
    std::unique_ptr<TGhostScript> m_endedGs;
    int m_pageHandlerDepth = 0;
    // A child of the main window, which may free it first when it closes.
    QPointer<TPellProgressDialog> m_progressDlg;
    bool m_pdfThreadRunning = false;
    int m_pdfPageCount = 0;
    int m_pdfCurPage = -1;
    QString m_pdfFile;
    QString m_pdfPagName;
    QString m_pdfIndexFile;
    bool m_pdfSaveDoFileNameInsert = false;
};
