// The editor: a QTextEdit that loads and saves through the text converters, holds an
// advisory lock on the file it has open, and tells whether a file is in use elsewhere.
//
// It also draws the text itself, for three things QTextEdit cannot do: a zoom that scales
// everything (text, indents, tabs, pictures) the way a word processor's does, the double
// underline, tab leaders and bar tabs of RTF documents, and web and mail addresses shown
// as links. The document is laid out at 100 %; the view scales it, so the ruler, the saved
// file and the layout always agree. QTextEdit's own geometry signals (repaints, scrolling
// into view, the scroll bars' range) are taken over for that.
#pragma once

#include "TTextConverterList.h"
#include "TTextFileLock.h"
#include "TextFileSaver.h"

#include <QBasicTimer>
#include <QTextEdit>
#include <QUrl>

#include <functional>

class TLinkHighlighter;

class TPellRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TPellRichEdit(QWidget* parent = nullptr);

    const TTextConverterList& Converters() const { return m_converters; }
    TTextConverterList& Converters() { return m_converters; }

    // Index of the converter for the next write, -1 for the choice by extension; values
    // outside the list store -1.
    int ExportExtension() const { return m_exportExtension; }
    void SetExportExtension(int index);

    const TTextConverter* GetConverter(const QString& fileName, TConverterKind kind,
                                       const QByteArray& head = {}) const;

    // True when the file cannot be opened for reading and writing or another window or
    // program holds a lock on it; the file this editor holds is not in use to itself.
    bool TestFileInUse(const QString& fileName) const;

    // Reads the file through its import converter. On failure the text stays as it was.
    // On success the editor holds the file's lock (when it can be had) and the undo history
    // starts afresh. An empty file is an empty text. With plainTextFallback, a file whose
    // content is not in the format its extension names is read as plain text, and
    // *readAsPlain says so.
    TConvertResult LoadFromFile(const QString& fileName, bool plainTextFallback = false,
                                bool* readAsPlain = nullptr);
    // Reads a file through its import converter into doc, as LoadFromFile does, without
    // touching the editor.
    TConvertResult ReadFile(const QString& fileName, QTextDocument* doc,
                            bool plainTextFallback = false, bool* readAsPlain = nullptr) const;
    // Writes through the export converter, safely; the lock then holds the new file.
    TextSaveResult SaveToFile(const QString& fileName, bool makeBackup);
    // Writes a copy of the text through the export converter (ExportExtension, else the
    // extension), without a backup. The editor's lock moves to the new file only with
    // `adopt` (the text becomes that file); exporting to the held file keeps it. A folder
    // that takes no new file is found before any conversion is run, and a failed conversion
    // writes nothing.
    TextSaveResult ExportToFile(const QString& fileName, bool adopt);
    // Lets go of the held file (a new text, or a text bound to a file not yet written).
    void ReleaseFile() { m_lock.Release(); }
    QString HeldFile() const { return m_lock.HeldFile(); }

    bool Modified() const;
    void SetModified(bool modified);
    // Forgets what undo and redo could take back (a text loaded or started anew).
    void StartFreshHistory();

    // The zoom in percent; 100 is natural size. Zooms outside 1/64 to 64 are refused
    // (false) and leave the zoom as it was.
    int Zoom() const { return m_zoom; }
    bool SetZoom(int percent);

    // Where the document is in the viewport: its left margin's x (the ruler's 0), and the
    // conversions between document and viewport coordinates.
    double TextLeft() const;
    // The width lines are broken at, in document units (pixels at 100 %).
    double TextAreaWidth() const;
    QPointF DocumentToViewport(const QPointF& p) const;
    QPointF ViewportToDocument(const QPointF& p) const;
    QTextCursor CursorAtViewport(const QPoint& pos) const;
    // The caret's rectangle in the viewport.
    QRect CaretRect() const;

    // The address at a viewport position; empty when there is none.
    QUrl LinkAt(const QPoint& pos) const;
    // What opens a clicked address (the desktop's handler unless tests say otherwise).
    void SetLinkOpener(std::function<void(const QUrl&)> opener) { m_openLink = std::move(opener); }

    // Pasting as one kind only (paste special).
    enum class PasteKind { RichText, Html, PlainText, Picture };
    QList<PasteKind> PasteKinds(const QMimeData* data) const;
    void PasteAs(const QMimeData* data, PasteKind kind);
    // What the clipboard gets for the selection: Qt's formats and RTF.
    QMimeData* createMimeDataFromSelection() const override;

signals:
    void zoomChanged(int percent);
    // The text area moved or changed size in the viewport (resize, zoom, scroll).
    void textAreaChanged();

protected:
    // Enter always starts a new paragraph in the current paragraph's format. Qt's own
    // handling turns Enter in an empty paragraph that has a format of its own into "clear
    // the format" and inserts nothing: a lost keystroke, and a lost line on the page.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private slots:
    void onUpdateRequest(const QRectF& rect);
    void onVisibilityRequest(const QRectF& rect);
    void onDocumentSizeChanged();

private:
    TextSaveResult writeThrough(const QString& fileName, bool makeBackup, TTextFileLock* lock);
    void takeOverGeometry();
    void adjustScrollBars();
    void updateWrapWidth();
    void repaintDocumentRect(const QRectF& rect);
    void ensureDocumentRectVisible(const QRectF& rect);
    QPointF scrollOffset() const;
    // The position QTextEdit expects for a viewport position, given that it adds the scroll
    // offset but knows nothing of the zoom.
    QPointF toControl(const QPointF& viewportPos) const;
    void forwardMouse(QMouseEvent* event, void (QTextEdit::*handler)(QMouseEvent*));
    void restartCaretBlink();
    void pageUpDown(bool down, bool select);
    void drawDecorations(QPainter& painter, const QRectF& clip) const;
    void insertRtf(const QByteArray& rtf);

    TTextConverterList m_converters;
    TTextFileLock m_lock;
    int m_exportExtension = -1;

    int m_zoom = 100;
    QBasicTimer m_caretTimer;
    bool m_caretOn = true;
    TLinkHighlighter* m_links = nullptr;
    std::function<void(const QUrl&)> m_openLink;
    QPoint m_pressPos;
    bool m_pressOnLink = false;
};
