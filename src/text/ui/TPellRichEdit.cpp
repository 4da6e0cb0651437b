// Loading and saving the editor's document through the converters; the zoomed view with its
// own drawing; links; RTF on the clipboard.
#include "TPellRichEdit.h"

#include "ConversionProgress.h"
#include "EditBarRules.h"
#include "RtfFormat.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "UrlDetection.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTemporaryFile>
#include <QTextLayout>
#include <QTextList>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <memory>

namespace {

// The text area in the viewport: 13 pixels from the left edge, 3 from the right, whatever
// the zoom and whether the ruler is shown.
constexpr int kLeftInset = 13;
constexpr int kRightInset = 3;
// The insets are screen pixels, added after scaling, so the zoom does not change them.
constexpr int kTopInset = 2;
constexpr int kBottomInset = 2;
// Default tab stops every half inch, as in RTF (\deftab720).
constexpr double kDefaultTabDistance = 48;

// The order is the order of preference: rtfOf takes the first type that is present.
const QStringList& rtfMimeTypes() {
    static const QStringList types = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                      QStringLiteral("text/richtext")};
    return types;
}

// An empty result means there is no RTF to use. The search stops at the first type present, even
// when its data is empty.
QByteArray rtfOf(const QMimeData* data) {
    for (const QString& type : rtfMimeTypes()) {
        if (data->hasFormat(type))
            return data->data(type);
    }
    return {};
}

}  // namespace

// Addresses drawn as links; only the view changes, never the document.
class TLinkHighlighter : public QSyntaxHighlighter {
public:
    explicit TLinkHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {}

protected:
    // The formats go to the block's layout, so they reach neither the undo history nor a saved
    // file. LinkAt searches the block text with the same LinksIn, which keeps the drawn links and
    // the clickable ones the same.
    void highlightBlock(const QString& text) override {
        for (const UrlDetection::Link& link : UrlDetection::LinksIn(text)) {
            QTextCharFormat format;
            format.setForeground(QGuiApplication::palette().link());
            format.setFontUnderline(true);
            setFormat(link.Start, link.Length, format);
        }
    }
};

TPellRichEdit::TPellRichEdit(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("Editor"));
    setAcceptRichText(true);
    // The Tab key types a tab character instead of moving on to the next control.
    setTabChangesFocus(false);
    // With the bar permanently shown, the viewport's width, and with it the line wrapping, does
    // not depend on how long the text is.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No maximum block count: setting one, even 0, switches undo off for good.
    document()->setUndoRedoEnabled(true);
    // The word-processor formats wait for LibreOffice under a progress dialog.
    m_converters.SetConversionRunner(
        [this](const TOfficeConversionJob& job) { return ConversionProgress::Run(window(), job); });
    // The space around the text comes from the insets in the coordinate conversions. A document
    // margin would be scaled with the zoom and added on top of them.
    document()->setDocumentMargin(0);
    QTextOption option = document()->defaultTextOption();
    // The option is changed on a copy and set again, which keeps its other settings.
    option.setTabStopDistance(kDefaultTabDistance);
    document()->setDefaultTextOption(option);
    // The wrap width is set by updateWrapWidth in document pixels. Wrapping at the widget's width
    // would ignore the zoom and break lines at the wrong place.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    viewport()->setMouseTracking(true);

    // The document becomes the highlighter's parent and deletes it.
    m_links = new TLinkHighlighter(document());
    m_openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    takeOverGeometry();
    // Moving the caret makes it visible at once, so it does not vanish in the middle of a
    // movement.
    connect(this, &QTextEdit::cursorPositionChanged, this, &TPellRichEdit::restartCaretBlink);
    // The selection is drawn by this class's paintEvent, so a change of it repaints the whole
    // viewport.
    connect(this, &QTextEdit::selectionChanged, viewport(), qOverload<>(&QWidget::update));
}

// ---------------------------------------------------------------------------------------
// Files

void TPellRichEdit::SetExportExtension(int index) {
    // An index the list does not know is stored as -1. The value stays until the next call and
    // goes into each choice made by GetConverter, so a caller that sets it for one export has to
    // reset it.
    m_exportExtension = m_converters.At(index) ? index : -1;
}

// On loading, head is the content of the file, so the choice can rest on more than its name; on
// writing there is no content to look at.
const TTextConverter* TPellRichEdit::GetConverter(const QString& fileName, TConverterKind kind,
                                                  const QByteArray& head) const {
    return m_converters.Choose(fileName, kind, head, m_exportExtension);
}

bool TPellRichEdit::TestFileInUse(const QString& fileName) const {
    return TTextFileLock::IsInUse(fileName, &m_lock);
}

// Reads into the given document and leaves the lock, the undo history and the modified flag to
// LoadFromFile, so it also serves documents other than the editor's own.
TConvertResult TPellRichEdit::ReadFile(const QString& fileName, QTextDocument* doc,
                                       bool plainTextFallback, bool* readAsPlain) const {
    // Set before the first return, so the caller finds a defined value even when the file cannot
    // be opened.
    if (readAsPlain)
        *readAsPlain = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {false, QCoreApplication::translate("TPellRichEdit", "It cannot be read: %1")
                           .arg(file.errorString())};
    }
    const QByteArray data = file.readAll();
    const TTextConverter* converter = GetConverter(fileName, TConverterKind::Import, data);
    // A file whose content does not fit the converter chosen for it, such as plain words under an
    // RTF name, is read as plain text and reported through readAsPlain. Without the fallback the
    // chosen converter gets the content anyway and its result decides.
    if (plainTextFallback && !data.isEmpty() && !converter->IsFormat(data)) {
        converter = m_converters.PlainText();
        if (readAsPlain)
            *readAsPlain = true;
    }
    if (!data.isEmpty())
        return converter->Read(data, doc);
    // Nothing to convert: an empty file is an empty text in any format.
    const bool undo = doc->isUndoRedoEnabled();
    // Switching undo off drops the recorded steps and keeps the clearing from becoming one. The
    // former setting is put back afterwards.
    doc->setUndoRedoEnabled(false);
    doc->clear();
    doc->setUndoRedoEnabled(undo);
    return {true, {}};
}

TConvertResult TPellRichEdit::LoadFromFile(const QString& fileName, bool plainTextFallback,
                                           bool* readAsPlain) {
    const TConvertResult result = ReadFile(fileName, document(), plainTextFallback, readAsPlain);
    // A failed load leaves the lock, the history and the modified flag as they were, so the editor
    // still holds its former file.
    if (result.Ok) {
        // When the file being loaded is already held, as on reading it again, the lock is not
        // taken a second time.
        if (!m_lock.Holds(fileName))
            m_lock.Hold(fileName);
        // Undo must not lead from the new text back into the one before it. The modified flag
        // comes after, because filling the document counts as a change.
        StartFreshHistory();
        SetModified(false);
    }
    return result;
}

// The text is converted completely in memory before the file is touched, so a failed conversion
// leaves an existing file as it was. The lock may be null, for a file the editor does not hold.
TextSaveResult TPellRichEdit::writeThrough(const QString& fileName, bool makeBackup,
                                           TTextFileLock* lock) {
    const TTextConverter* converter = GetConverter(fileName, TConverterKind::Export);
    const TWriteResult written = converter->Write(document());
    if (!written.Ok)
        return {TextSaveResult::ConvertFailed, written.Error};
    return TextFileSaver::Save(fileName, written.Data, makeBackup, lock);
}

// Writes with the editor's own lock and leaves the modified flag unchanged.
TextSaveResult TPellRichEdit::SaveToFile(const QString& fileName, bool makeBackup) {
    return writeThrough(fileName, makeBackup, &m_lock);
}

TextSaveResult TPellRichEdit::ExportToFile(const QString& fileName, bool adopt) {
    // A conversion takes seconds: a folder that refuses new files is told at once.
    {
        // The probe creates a real file in the target folder, with the X characters replaced to
        // make its name unique. It is removed at the end of this block, before the conversion
        // starts.
        QTemporaryFile probe(QFileInfo(fileName).absolutePath() +
                             QStringLiteral("/.quillan-export-XXXXXX"));
        if (!probe.open())
            return {TextSaveResult::CreateFailed, probe.errorString()};
    }
    // The editor's lock is passed on when the text takes over the exported file or when the export
    // overwrites the file already held. For other files it stays out of the export, and the hold
    // on the text's own file is not disturbed. An export makes no backup.
    return writeThrough(fileName, false, adopt || m_lock.Holds(fileName) ? &m_lock : nullptr);
}

bool TPellRichEdit::Modified() const {
    return document()->isModified();
}

void TPellRichEdit::SetModified(bool modified) {
    document()->setModified(modified);
}

void TPellRichEdit::StartFreshHistory() {
    document()->clearUndoRedoStacks();
}

// ---------------------------------------------------------------------------------------
// The zoomed view

void TPellRichEdit::takeOverGeometry() {
    // QTextEdit's text control reports repaints, scrolling into view and size changes in
    // document coordinates; its own handlers know nothing of the zoom, so ours take them.
    QObject* control = nullptr;
    // The control is a private class of Qt, so it is found by its class name at run time. It
    // already exists here, since QTextEdit's constructor made it.
    for (QObject* child : children()) {
        if (child->inherits("QWidgetTextControl"))
            control = child;
    }
    // A debug build stops here if the control is not found; a release build goes on with
    // QTextEdit's own unzoomed handling.
    Q_ASSERT(control);
    if (!control)
        return;
    // Just these three signals are cut off from the editor; the control's other connections are
    // still needed.
    disconnect(control, SIGNAL(updateRequest(QRectF)), this, nullptr);
    disconnect(control, SIGNAL(visibilityRequest(QRectF)), this, nullptr);
    disconnect(control, SIGNAL(documentSizeChanged(QSizeF)), this, nullptr);
    // Connections by name are not checked by the compiler. Renaming one of these slots or changing
    // its parameters shows up as no more than a warning at run time.
    connect(control, SIGNAL(updateRequest(QRectF)), this, SLOT(onUpdateRequest(QRectF)));
    connect(control, SIGNAL(visibilityRequest(QRectF)), this, SLOT(onVisibilityRequest(QRectF)));
    connect(control, SIGNAL(documentSizeChanged(QSizeF)), this, SLOT(onDocumentSizeChanged()));
}

void TPellRichEdit::onUpdateRequest(const QRectF& rect) {
    repaintDocumentRect(rect);
}

void TPellRichEdit::onVisibilityRequest(const QRectF& rect) {
    ensureDocumentRectVisible(rect);
}

// The size sent with the signal is left out, because adjustScrollBars asks the layout for it
// again.
void TPellRichEdit::onDocumentSizeChanged() {
    adjustScrollBars();
}

// The bars count zoomed pixels, while QTextEdit takes the same values for document pixels. The
// conversions in this class make up for that difference.
QPointF TPellRichEdit::scrollOffset() const {
    return {double(horizontalScrollBar()->value()), double(verticalScrollBar()->value())};
}

// The viewport x of document x 0. It becomes negative once the view is scrolled sideways by more
// than the inset.
double TPellRichEdit::TextLeft() const {
    return kLeftInset - horizontalScrollBar()->value();
}

// The width is in document pixels, before zooming; multiply by the zoom to get the width on the
// screen.
double TPellRichEdit::TextAreaWidth() const {
    return std::max(1, lineWrapColumnOrWidth());
}

// Scales first, then adds the inset and takes off the scroll value. At 200 percent, scrolled down
// by 100, the document point (10, 60) appears at (20 + 13, 120 + 2 - 100) = (33, 22).
QPointF TPellRichEdit::DocumentToViewport(const QPointF& p) const {
    const double z = m_zoom / 100.0;
    return {p.x() * z + kLeftInset - horizontalScrollBar()->value(),
            p.y() * z + kTopInset - verticalScrollBar()->value()};
}

// The exact inverse of DocumentToViewport, so the two must be changed together: the viewport point
// (33, 22) in that example gives (10, 60) again.
QPointF TPellRichEdit::ViewportToDocument(const QPointF& p) const {
    const double z = m_zoom / 100.0;
    return {(p.x() - kLeftInset + horizontalScrollBar()->value()) / z,
            (p.y() - kTopInset + verticalScrollBar()->value()) / z};
}

// QTextEdit adds the scroll values to a mouse position to get a document point, so they are taken
// off here beforehand. In the same example (10, 60) becomes (10, -40), and QTextEdit's addition of
// 100 arrives at 60 again.
QPointF TPellRichEdit::toControl(const QPointF& viewportPos) const {
    return ViewportToDocument(viewportPos) - scrollOffset();
}

// The fuzzy hit test finds the nearest text position for a point beside or below the text. The -1
// of a failed test becomes position 0, the start of the text.
QTextCursor TPellRichEdit::CursorAtViewport(const QPoint& pos) const {
    const int hit = document()->documentLayout()->hitTest(ViewportToDocument(pos), Qt::FuzzyHit);
    QTextCursor cursor(document());
    cursor.setPosition(std::max(hit, 0));
    return cursor;
}

QRect TPellRichEdit::CaretRect() const {
    // QTextEdit's rectangle is the document's, moved by the scroll offset.
    const QRectF doc = QRectF(cursorRect()).translated(scrollOffset());
    const double z = m_zoom / 100.0;
    // Rounding outwards keeps the whole caret inside the rectangle, which is also used for
    // repainting it.
    return QRectF(DocumentToViewport(doc.topLeft()), doc.size() * z).toAlignedRect();
}

// Returns false, with nothing changed, for a zoom the rules refuse. The zoom already in force
// counts as success but sends no signals.
bool TPellRichEdit::SetZoom(int percent) {
    if (!EditBarRules::IsAcceptedZoom(percent))
        return false;
    if (percent == m_zoom)
        return true;
    m_zoom = percent;
    // The order matters. The new wrap width changes the height of the document, the scroll ranges
    // depend on that height, and scrolling to the caret is limited by those ranges.
    updateWrapWidth();
    adjustScrollBars();
    ensureCursorVisible();
    viewport()->update();
    emit zoomChanged(m_zoom);
    emit textAreaChanged();
    return true;
}

// The width left between the insets, converted to document pixels. A viewport of 816 leaves 800,
// which gives 400 at 200 percent and 533 at 150 percent. Rounding down keeps a full line from
// growing past the right inset once it is scaled.
void TPellRichEdit::updateWrapWidth() {
    const double z = m_zoom / 100.0;
    const int width = std::max(
        1, static_cast<int>(std::floor((viewport()->width() - kLeftInset - kRightInset) / z)));
    // A new width lays out the whole document again, so an unchanged one is not set.
    if (lineWrapColumnOrWidth() != width)
        setLineWrapColumnOrWidth(width);
}

// Sets the ranges in zoomed pixels. A document 1000 high at 150 percent needs 1500 + 4 pixels; in
// a viewport 600 high the bar ends at 904. Rounding up keeps the last line within reach.
void TPellRichEdit::adjustScrollBars() {
    const QSizeF size = document()->documentLayout()->documentSize();
    const double z = m_zoom / 100.0;
    const int height = static_cast<int>(std::ceil(size.height() * z)) + kTopInset + kBottomInset;
    const int width = static_cast<int>(std::ceil(size.width() * z)) + kLeftInset + kRightInset;
    QScrollBar* v = verticalScrollBar();
    // A shorter range also pulls the current value back into it, which scrolls the view.
    v->setRange(0, std::max(0, height - viewport()->height()));
    v->setPageStep(viewport()->height());
    v->setSingleStep(std::max(1, static_cast<int>(std::lround(fontMetrics().lineSpacing() * z))));
    // This bar is hidden, but its value is part of the coordinate conversions, so its range has to
    // be right as well.
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, width - viewport()->width()));
    h->setPageStep(viewport()->width());
}

void TPellRichEdit::repaintDocumentRect(const QRectF& rect) {
    // An empty rectangle from the control is taken as a request to repaint everything.
    if (rect.isNull() || rect.isEmpty()) {
        viewport()->update();
        return;
    }
    const double z = m_zoom / 100.0;
    const QRectF shown(DocumentToViewport(rect.topLeft()), rect.size() * z);
    // Two extra pixels on each side cover rounding and strokes that reach slightly past the
    // rectangle.
    viewport()->update(shown.toAlignedRect().adjusted(-2, -2, 2, 2));
}

void TPellRichEdit::ensureDocumentRectVisible(const QRectF& rect) {
    QScrollBar* v = verticalScrollBar();
    const double z = m_zoom / 100.0;
    const double top = rect.top() * z + kTopInset;
    const double bottom = rect.bottom() * z + kTopInset;
    const int height = viewport()->height();
    if (bottom > v->value() + height)
        v->setValue(static_cast<int>(std::ceil(bottom)) - height);
    // Checked after the lower edge, so the top wins when the rectangle is taller than the
    // viewport.
    if (top < v->value())
        v->setValue(static_cast<int>(std::floor(top)));
}

void TPellRichEdit::resizeEvent(QResizeEvent* event) {
    // QTextEdit's handler runs first, because it sets the bars without regard to the zoom; the
    // lines below then replace its values.
    QTextEdit::resizeEvent(event);
    updateWrapWidth();
    adjustScrollBars();
    emit textAreaChanged();
}

void TPellRichEdit::scrollContentsBy(int dx, int dy) {
    QTextEdit::scrollContentsBy(dx, dy);
    // Scrolling moves the place TextLeft reports, so listeners are told here as well as on
    // resizing and zooming.
    emit textAreaChanged();
}

void TPellRichEdit::paintEvent(QPaintEvent* event) {
    // QTextEdit adjusts the scroll bars for an unzoomed document in some of its own steps
    // (a font change, a new document); put ours back once it is done.
    const QSizeF size = document()->documentLayout()->documentSize();
    // The same sum as in adjustScrollBars. If the two formulas differed, the comparison below
    // would fail at each paint and start a timer again and again.
    const int wanted = std::max(0, static_cast<int>(std::ceil(size.height() * m_zoom / 100.0)) +
                                       kTopInset + kBottomInset - viewport()->height());
    // Put off until control is back in the event loop, since a new range can scroll the view while
    // it is being painted.
    if (verticalScrollBar()->maximum() != wanted)
        QTimer::singleShot(0, this, &TPellRichEdit::adjustScrollBars);

    QPainter painter(viewport());
    const double z = m_zoom / 100.0;
    const QPointF offset = scrollOffset();
    // Translating before scaling keeps the inset and the scroll offset in screen pixels. The
    // painter then maps points in the same way as DocumentToViewport.
    painter.translate(kLeftInset - offset.x(), kTopInset - offset.y());
    painter.scale(z, z);
    const QRectF area = event->rect();
    // The area to repaint, converted to document coordinates and widened by 1 on each side against
    // rounding; hence 2 more in width and height.
    const QRectF clip((area.x() - kLeftInset + offset.x()) / z - 1,
                      (area.y() - kTopInset + offset.y()) / z - 1, area.width() / z + 2,
                      area.height() / z + 2);

    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette = palette();
    // The selection stays visible when the editor loses the focus.
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    // The extra selections come first, so the user's own selection is drawn over them where they
    // overlap.
    for (const ExtraSelection& extra : extraSelections())
        context.selections.append({extra.cursor, extra.format});
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(palette().brush(group, QPalette::Highlight));
        selection.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        context.selections.append(selection);
    }
    // The caret is drawn when the editor has the focus, the blink is in its visible half and the
    // text can be edited or selected with the keyboard.
    const bool caretShown =
        hasFocus() && m_caretOn &&
        (textInteractionFlags() & (Qt::TextEditable | Qt::TextSelectableByKeyboard));
    // Position -1 makes the layout draw no caret.
    context.cursorPosition = caretShown ? cursor.position() : -1;
    document()->documentLayout()->draw(&painter, context);
    drawDecorations(painter, clip);
}

// Double underlines, tab leaders and bar tabs, over the text the layout drew.
void TPellRichEdit::drawDecorations(QPainter& painter, const QRectF& clip) const {
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    // The blocks run from top to bottom, so those above the clip are skipped and the first one
    // below it ends the loop.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QRectF blockRect = layout->blockBoundingRect(block);
        if (blockRect.bottom() < clip.top())
            continue;
        if (blockRect.top() > clip.bottom())
            break;
        const QTextLayout* text = block.layout();
        if (!text)
            continue;
        const QTextBlockFormat format = block.blockFormat();
        // The layout gives line positions relative to the block, so this corner is added to them
        // throughout.
        const QPointF origin = blockRect.topLeft();

        // Bar tabs: a vertical line through the paragraph at the stop's place on the page.
        for (const RtfFormat::TabStop& stop : RtfFormat::TabStopsOf(format)) {
            if (!stop.Bar)
                continue;
            const double x = origin.x() + RtfFormat::TwipsToPixels(stop.Twips);
            // The pen is 0.75 document pixels wide, and the painter's scale makes it thicker as
            // the zoom grows.
            painter.setPen(QPen(palette().color(QPalette::Text), 0.75));
            painter.drawLine(QPointF(x, blockRect.top()), QPointF(x, blockRect.bottom()));
        }

        const QString content = block.text();
        const QList<QTextOption::Tab> tabs = format.tabPositions();
        // Leader number t belongs to tab stop number t. The list may be shorter than the stops,
        // and a stop without an entry has no leader.
        const QList<int> leaders = RtfFormat::LeadersOfTabPositions(format);
        for (int l = 0; l < text->lineCount(); ++l) {
            const QTextLine line = text->lineAt(l);
            const int lineStart = line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const double baseline = origin.y() + line.y() + line.ascent();

            // Tab leaders: the space a tab jumps across is filled up to the text it reaches.
            for (int i = lineStart; i < lineEnd; ++i) {
                if (content[i] != QLatin1Char('\t'))
                    continue;
                // The tab character covers the space from x0 to x1, and that is the gap to be
                // filled.
                const double x0 = line.cursorToX(i);
                const double x1 = line.cursorToX(i + 1);
                const double relative = x0 - line.x();
                int leader = RtfFormat::tlNone;
                for (qsizetype t = 0; t < tabs.size(); ++t) {
                    // The first stop beyond the tab's start is the one it jumps to, which relies
                    // on the stops being in rising order. Half a pixel absorbs rounding: with
                    // stops at 48 and 96, a tab starting at 48.2 belongs to 96. A tab beyond the
                    // last stop finds none and gets no leader.
                    if (tabs[t].position > relative + 0.5) {
                        leader = t < leaders.size() ? leaders[t] : RtfFormat::tlNone;
                        break;
                    }
                }
                // Two pixels are kept free at both ends, so a gap under 4 has no room for a
                // leader.
                if (leader == RtfFormat::tlNone || x1 - x0 < 4)
                    continue;
                // QTextCursor accepts no const document. The cast is for reading the format;
                // nothing is changed through this cursor.
                QTextCursor at(const_cast<QTextDocument*>(document()));
                // A cursor reports the format of the character before it, so it is placed just
                // after the tab.
                at.setPosition(block.position() + i + 1);
                const QTextCharFormat charFormat = at.charFormat();
                const QFont font = charFormat.font();
                const QFontMetricsF metrics(font);
                // Text without a colour of its own follows the palette. Its unset brush would give
                // black, which is hard to see on a dark background.
                const QColor color = charFormat.hasProperty(QTextFormat::ForegroundBrush)
                                         ? charFormat.foreground().color()
                                         : palette().color(QPalette::Text);
                const double left = origin.x() + x0 + 2;
                const double right = origin.x() + x1 - 2;
                // Line leaders are drawn as one stroke at the underline's height, the thick one
                // 2.5 times as wide. The remaining leaders are rows of characters, where "="
                // stands for whatever is neither dots nor hyphens.
                if (leader == RtfFormat::tlUnderline || leader == RtfFormat::tlThick) {
                    const double width = leader == RtfFormat::tlThick ? metrics.lineWidth() * 2.5
                                                                      : metrics.lineWidth();
                    const double y = baseline + metrics.underlinePos();
                    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
                    painter.drawLine(QPointF(left, y), QPointF(right, y));
                    continue;
                }
                const QString mark = leader == RtfFormat::tlDots      ? QStringLiteral(".")
                                     : leader == RtfFormat::tlHyphens ? QStringLiteral("-")
                                                                      : QStringLiteral("=");
                // A mark 5 pixels wide repeats every 8 pixels. If the gap starts 21 pixels from
                // the block's left edge, the first mark stands at 24, the next multiple of 8.
                const double step = metrics.horizontalAdvance(mark) * 1.6;
                // A step of zero would keep the loop below from ever ending.
                if (step <= 0)
                    continue;
                painter.setPen(color);
                painter.setFont(font);
                // Marks on a grid of the page, so the leaders of lines below line up.
                for (double x = std::ceil((left - origin.x()) / step) * step + origin.x();
                     x + metrics.horizontalAdvance(mark) <= right; x += step)
                    painter.drawText(QPointF(x, baseline), mark);
            }

            // Double underline: Qt draws the first line; the second goes below it.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat charFormat = fragment.charFormat();
                // The property counts only together with the normal underline, because Qt draws
                // the first of the two lines from that.
                if (!charFormat.fontUnderline() ||
                    !charFormat.boolProperty(RtfFormat::DoubleUnderline))
                    continue;
                // A fragment can run over several lines, so it is cut to the current one:
                // characters 10 to 30 on a line holding 20 to 40 give 20 to 30. No overlap leaves
                // from at or past to.
                const int from = std::max(fragment.position() - block.position(), lineStart);
                const int to =
                    std::min(fragment.position() - block.position() + fragment.length(), lineEnd);
                if (from >= to)
                    continue;
                const QFontMetricsF metrics(charFormat.font());
                const double width = std::max(metrics.lineWidth(), 1.0);
                // Two line widths below the first underline, which leaves a gap between the two.
                // The width is at least 1 so that the gap stays visible with thin fonts.
                const double y = baseline + metrics.underlinePos() + width * 2;
                const QColor color = charFormat.hasProperty(QTextFormat::ForegroundBrush)
                                         ? charFormat.foreground().color()
                                         : palette().color(QPalette::Text);
                painter.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(QPointF(origin.x() + line.cursorToX(from), y),
                                 QPointF(origin.x() + line.cursorToX(to), y));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Mouse, keys and the caret

void TPellRichEdit::mousePressEvent(QMouseEvent* event) {
    // The place and the link state of the press are kept for the release, which decides whether
    // this was a click on a link.
    m_pressPos = event->position().toPoint();
    m_pressOnLink = event->button() == Qt::LeftButton && !LinkAt(m_pressPos).isEmpty();
    // No dragging of text: a press inside the selection starts a new selection instead.
    const QTextCursor current = textCursor();
    // QTextEdit would start dragging the text when pressed inside the selection. Shift is left out
    // because it extends the selection from its anchor.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier) &&
        current.hasSelection()) {
        const QTextCursor at = CursorAtViewport(m_pressPos);
        // Setting a cursor without a selection removes the old one before QTextEdit sees the
        // press. Both ends of the selection count as inside.
        if (at.position() >= current.selectionStart() && at.position() <= current.selectionEnd())
            setTextCursor(at);
    }
    // QTextEdit gets a copy of the event at the place it expects; see toControl. The global
    // position stays the real one.
    QMouseEvent moved(event->type(), toControl(event->position()), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers(),
                      event->pointingDevice());
    QTextEdit::mousePressEvent(&moved);
    // Whether the copy was accepted is handed back to the original, because Qt looks at that one
    // when it decides on passing the event to the parent.
    event->setAccepted(moved.isAccepted());
}

void TPellRichEdit::mouseMoveEvent(QMouseEvent* event) {
    QMouseEvent moved(event->type(), toControl(event->position()), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers(),
                      event->pointingDevice());
    QTextEdit::mouseMoveEvent(&moved);
    event->setAccepted(moved.isAccepted());
    // The pointer's shape follows the links while no button is down; it does not change during a
    // selection by dragging.
    if (event->buttons() == Qt::NoButton) {
        viewport()->setCursor(LinkAt(event->position().toPoint()).isEmpty()
                                  ? Qt::IBeamCursor
                                  : Qt::PointingHandCursor);
    }
}

void TPellRichEdit::mouseReleaseEvent(QMouseEvent* event) {
    QMouseEvent moved(event->type(), toControl(event->position()), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers(),
                      event->pointingDevice());
    QTextEdit::mouseReleaseEvent(&moved);
    event->setAccepted(moved.isAccepted());
    const QPoint pos = event->position().toPoint();
    // Counts as a click when the press was on a link and the pointer has moved less than the drag
    // distance, horizontal and vertical way added together. A longer movement is a selection and
    // opens nothing.
    if (m_pressOnLink && event->button() == Qt::LeftButton &&
        (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance()) {
        // The link is looked up again at the place of the release, and its address has to pass
        // IsAllowed before it is opened.
        const QUrl url = LinkAt(pos);
        if (!url.isEmpty() && UrlDetection::IsAllowed(url) && m_openLink)
            m_openLink(url);
    }
    // Cleared for whichever button was released, so a later release cannot use an old press.
    m_pressOnLink = false;
}

void TPellRichEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    // Without the conversion the word selected at another zoom would not be the one under the
    // pointer.
    QMouseEvent moved(event->type(), toControl(event->position()), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers(),
                      event->pointingDevice());
    QTextEdit::mouseDoubleClickEvent(&moved);
    event->setAccepted(moved.isAccepted());
}

void TPellRichEdit::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl with the wheel zooms in steps of 10; past the limits nothing happens.
        const int delta = event->angleDelta().y();
        if (delta != 0) {
            if (const auto zoom = EditBarRules::WheelZoom(m_zoom, delta > 0))
                SetZoom(*zoom);
        }
        // Accepted even when the zoom stays as it is, so that Ctrl with the wheel neither scrolls
        // the text nor reaches the parent.
        event->accept();
        return;
    }
    QTextEdit::wheelEvent(event);
}

void TPellRichEdit::pageUpDown(bool down, bool select) {
    // A page is the viewport's height, which is less of the document at a larger zoom: the
    // caret keeps its place on the screen while the text moves by a page.
    const QPoint at = CaretRect().center();
    QScrollBar* v = verticalScrollBar();
    const int before = v->value();
    // The bar stops at its ends, so the step can be shorter than a page, or nothing at all.
    v->setValue(before + (down ? v->pageStep() : -v->pageStep()));
    QTextCursor cursor = textCursor();
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    // A bar that did not move is already at its end, and the caret goes to the very start or end
    // of the text. Otherwise the same screen point, taken before scrolling, now lies over other
    // text and gives the new position.
    if (v->value() == before)
        cursor.movePosition(down ? QTextCursor::End : QTextCursor::Start, mode);
    else
        cursor.setPosition(CursorAtViewport(at).position(), mode);
    setTextCursor(cursor);
}

void TPellRichEdit::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::ZoomIn || event == QKeySequence::ZoomOut) {
        // Qt's own zoom would change the fonts; ours scales the view.
        if (const auto zoom = EditBarRules::WheelZoom(m_zoom, event == QKeySequence::ZoomIn))
            SetZoom(*zoom);
        event->accept();
        return;
    }
    // Keys on the numeric keypad carry a modifier of their own. It is left out so that their page
    // keys and Enter behave like the main ones.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // With Ctrl or Alt the page keys go on to QTextEdit.
    if ((event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) &&
        (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        pageUpDown(event->key() == Qt::Key_PageDown, mods == Qt::ShiftModifier);
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Covers plain Enter outside a list; in a list, with a modifier or in a read-only text,
    // QTextEdit handles the key.
    if (enter && !isReadOnly() && mods == Qt::NoModifier && !textCursor().currentList()) {
        QTextCursor cursor = textCursor();
        // Removing the selection and starting the paragraph become one undo step. The new
        // paragraph takes over the block and character formats at the cursor.
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertBlock();
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// Starts with the caret visible. The flash time is a full cycle of on and off, so 1000
// milliseconds toggle it every 500. A time of 0 stops the timer and leaves a steady caret.
void TPellRichEdit::restartCaretBlink() {
    m_caretOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_caretTimer.start(flash / 2, this);
    else
        m_caretTimer.stop();
    viewport()->update(CaretRect().adjusted(-2, -2, 2, 2));
}

void TPellRichEdit::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    restartCaretBlink();
    // The selection has other colours with the focus than without it, so the caret's area alone is
    // not enough.
    viewport()->update();
}

void TPellRichEdit::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    // The caret disappears through the focus check in paintEvent; the timer has nothing left to
    // do.
    m_caretTimer.stop();
    viewport()->update();
}

void TPellRichEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_caretTimer.timerId()) {
        m_caretOn = !m_caretOn;
        viewport()->update(CaretRect().adjusted(-2, -2, 2, 2));
        return;
    }
    // Timers that are not the caret's belong to QTextEdit and must reach it, or its scrolling
    // during a selection by mouse would stop working.
    QTextEdit::timerEvent(event);
}

QVariant TPellRichEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    const QVariant value = QTextEdit::inputMethodQuery(query);
    // Input methods place their windows by these rectangles. They arrive unzoomed and moved by the
    // scroll offset, as in CaretRect, and are converted in the same way.
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
        const QRectF doc = value.toRectF().translated(scrollOffset());
        const double z = m_zoom / 100.0;
        return QRectF(DocumentToViewport(doc.topLeft()), doc.size() * z);
    }
    return value;
}

// Text is not dragged in or out of the editor; dropped files are the window's business.
void TPellRichEdit::dragEnterEvent(QDragEnterEvent* event) {
    // An ignored drag is offered to the parent widget, which is how files dropped on the editor
    // can reach the window.
    event->ignore();
}

void TPellRichEdit::dragMoveEvent(QDragMoveEvent* event) {
    event->ignore();
}

void TPellRichEdit::dropEvent(QDropEvent* event) {
    event->ignore();
}

// ---------------------------------------------------------------------------------------
// Links

QUrl TPellRichEdit::LinkAt(const QPoint& pos) const {
    // The exact hit test gives -1 beside the text, so empty space after a link at the end of a
    // line does not count as the link.
    const int hit = document()->documentLayout()->hitTest(ViewportToDocument(pos), Qt::ExactHit);
    if (hit < 0)
        return {};
    const QTextBlock block = document()->findBlock(hit);
    const int offset = hit - block.position();
    for (const UrlDetection::Link& link : UrlDetection::LinksIn(block.text())) {
        // The end is exclusive: a link starting at 5 with length 10 covers the offsets 5 to 14.
        if (offset >= link.Start && offset < link.Start + link.Length)
            return link.Url;
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// The clipboard: RTF in and out, besides Qt's HTML and plain text

bool TPellRichEdit::canInsertFromMimeData(const QMimeData* source) const {
    // Here the presence of RTF data is enough; whether it looks like RTF is tested in PasteKinds.
    return !rtfOf(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void TPellRichEdit::insertFromMimeData(const QMimeData* source) {
    // The first kind is the preferred one. Without any usable kind nothing is inserted.
    const QList<PasteKind> kinds = PasteKinds(source);
    if (!kinds.isEmpty())
        PasteAs(source, kinds.first());
}

// The order decides what an ordinary paste takes: formatted text before plain text, and a picture
// only when the data holds no text in any form.
QList<TPellRichEdit::PasteKind> TPellRichEdit::PasteKinds(const QMimeData* data) const {
    QList<PasteKind> kinds;
    if (!data)
        return kinds;
    if (!rtfOf(data).isEmpty() && RtfReader::LooksLikeRtf(rtfOf(data)))
        kinds.append(PasteKind::RichText);
    if (data->hasHtml())
        kinds.append(PasteKind::Html);
    if (data->hasText())
        kinds.append(PasteKind::PlainText);
    if (data->hasImage())
        kinds.append(PasteKind::Picture);
    return kinds;
}

void TPellRichEdit::PasteAs(const QMimeData* data, PasteKind kind) {
    if (isReadOnly() || !data)
        return;
    // One undo step of its own, never merged with the typing before it.
    QTextCursor step = textCursor();
    // An edit block belongs to the document, so the insertions below fall into this one step
    // although they use other cursors.
    step.beginEditBlock();
    switch (kind) {
        case PasteKind::RichText:
            insertRtf(rtfOf(data));
            break;
        case PasteKind::Html: {
            // The data is reduced to its HTML, so QTextEdit cannot pick another format from it.
            // The call names the base class because this class's own insertFromMimeData would lead
            // back here.
            QMimeData html;
            html.setHtml(data->html());
            QTextEdit::insertFromMimeData(&html);
            break;
        }
        case PasteKind::PlainText:
            // Plain text takes on the character format at the caret.
            textCursor().insertText(data->text());
            break;
        case PasteKind::Picture: {
            // Reduced to the picture for the same reason as the HTML above.
            QMimeData image;
            image.setImageData(data->imageData());
            QTextEdit::insertFromMimeData(&image);
            break;
        }
    }
    step.endEditBlock();
    ensureCursorVisible();
}

void TPellRichEdit::insertRtf(const QByteArray& rtf) {
    // The RTF is read into a document of its own, so data that cannot be read leaves the text
    // unchanged.
    QTextDocument pasted;
    if (!RtfReader::Read(rtf, &pasted).Ok)
        return;
    // A paragraph mark at the end of the copied text is no new line in the text.
    if (pasted.blockCount() > 1 && pasted.lastBlock().length() <= 1) {
        QTextCursor end(&pasted);
        end.movePosition(QTextCursor::End);
        end.deletePreviousChar();
    }
    // The pictures get names of this document's own.
    QTextCursor rename(&pasted);
    for (QTextBlock block = pasted.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            // An image format holds a name, while the picture's data is a resource of its
            // document. Both have to be carried over, or the pasted picture would point to
            // nothing.
            const QVariant data = pasted.resource(QTextDocument::ImageResource, QUrl(image.name()));
            const QString name =
                QStringLiteral("pasted-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            document()->addResource(QTextDocument::ImageResource, QUrl(name), data);
            image.setName(name);
            // The cursor selects exactly the fragment of the picture, so the new name goes to no
            // other text.
            rename.setPosition(fragment.position());
            rename.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            rename.setCharFormat(image);
        }
    }
    textCursor().insertFragment(QTextDocumentFragment(&pasted));
}

QMimeData* TPellRichEdit::createMimeDataFromSelection() const {
    // Qt's own mime data lists a fixed set of formats (RTF added to it would be kept but
    // never offered), so its formats are copied into a plain one.
    const std::unique_ptr<QMimeData> qtData(QTextEdit::createMimeDataFromSelection());
    // The caller takes over this object; the one made by QTextEdit is deleted at the end of this
    // method.
    auto* data = new QMimeData;
    for (const QString& format : qtData->formats())
        data->setData(format, qtData->data(format));
    // The writer works on whole documents, so the selection is first copied into one of its own.
    QTextDocument copied;
    QTextCursor(&copied).insertFragment(textCursor().selection());
    for (QTextBlock block = copied.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                const QUrl name(format.toImageFormat().name());
                // The copied selection brings the names of its pictures but not their data, so the
                // data is fetched from the editor's document under the same name before writing.
                copied.addResource(QTextDocument::ImageResource, name,
                                   document()->resource(QTextDocument::ImageResource, name));
            }
        }
    }
    const QByteArray rtf = RtfWriter::Write(&copied);
    // The same RTF is offered under two type names, because programs differ in which one they ask
    // for.
    data->setData(QStringLiteral("text/rtf"), rtf);
    data->setData(QStringLiteral("application/rtf"), rtf);
    return data;
}
