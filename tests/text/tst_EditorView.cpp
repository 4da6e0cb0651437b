// The editor's own view: at any zoom a click lands where the text is drawn and the caret
// stays in view; links open on a click (only web, FTP and mail addresses); double underlines,
// tab leaders and bar tabs are drawn; RTF goes to and comes from the clipboard.
#include "RtfFormat.h"
#include "TPellRichEdit.h"
#include "TextFormatting.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

namespace {

QTextCharFormat base() {
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("DejaVu Serif")});
    f.setFontPointSize(12);
    return f;
}

struct View {
    View() {
        editor.resize(500, 300);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.setFocus();
    }
    void setText(const QString& text) {
        editor.clear();
        editor.textCursor().insertText(text, base());
    }
    // The viewport point in the middle of the character at position.
    QPoint pointOf(int position) {
        QTextCursor c(editor.document());
        c.setPosition(position);
        editor.setTextCursor(c);
        const QRect caret = editor.CaretRect();
        c.setPosition(position + 1);
        editor.setTextCursor(c);
        const QRect next = editor.CaretRect();
        return {(caret.left() + next.left()) / 2, caret.center().y()};
    }
    // Ink (dark pixels) in a band of the drawn text.
    int ink(const QRect& band) {
        const QImage image = editor.viewport()->grab().toImage();
        int count = 0;
        for (int y = std::max(band.top(), 0); y <= std::min(band.bottom(), image.height() - 1); ++y)
            for (int x = std::max(band.left(), 0); x <= std::min(band.right(), image.width() - 1);
                 ++x)
                count += qGray(image.pixel(x, y)) < 128;
        return count;
    }
    TPellRichEdit editor;
};

}  // namespace

class tst_EditorView : public QObject {
    Q_OBJECT
private slots:
    void clickLandsOnTheTextAtEveryZoom_data();
    void clickLandsOnTheTextAtEveryZoom();
    void caretStaysInView();
    void links();
    void doubleUnderlineIsDrawn();
    void tabLeadersAndBarsAreDrawn();
    void rtfOnTheClipboard();
};

void tst_EditorView::clickLandsOnTheTextAtEveryZoom_data() {
    QTest::addColumn<int>("zoom");
    QTest::newRow("50") << 50;
    QTest::newRow("100") << 100;
    QTest::newRow("250") << 250;
}

void tst_EditorView::clickLandsOnTheTextAtEveryZoom() {
    QFETCH(int, zoom);
    View v;
    v.setText(QStringLiteral("The quick brown fox\njumps over the lazy dog"));
    QVERIFY(v.editor.SetZoom(zoom));
    QCOMPARE(v.editor.Zoom(), zoom);
    for (int position : {1, 7, 22, 30}) {
        const QPoint at = v.pointOf(position);
        QTextCursor away(v.editor.document());
        v.editor.setTextCursor(away);
        // Left half of the character: the caret goes before it.
        QTest::mouseClick(v.editor.viewport(), Qt::LeftButton, {}, at - QPoint(1, 0));
        QCOMPARE(v.editor.textCursor().position(), position);
    }
    // A drag selects what lies under it.
    const QPoint from = v.pointOf(4) - QPoint(1, 0);
    const QPoint to = v.pointOf(9) - QPoint(1, 0);
    QTest::mousePress(v.editor.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(v.editor.viewport(), (from + to) / 2);
    QTest::mouseMove(v.editor.viewport(), to);
    QTest::mouseRelease(v.editor.viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(v.editor.textCursor().selectedText(), QStringLiteral("quick"));
    // The text is laid out for the zoom: at 250 % lines break where the window ends.
    QVERIFY(v.editor.TextAreaWidth() * zoom / 100 <= v.editor.viewport()->width());
    QVERIFY(!v.editor.SetZoom(1));  // refused, nothing changes
    QCOMPARE(v.editor.Zoom(), zoom);
}

void tst_EditorView::caretStaysInView() {
    View v;
    QString text;
    for (int i = 0; i < 80; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    v.setText(text);
    v.editor.SetZoom(300);
    QTextCursor end(v.editor.document());
    end.movePosition(QTextCursor::End);
    v.editor.setTextCursor(end);
    v.editor.ensureCursorVisible();
    QVERIFY(v.editor.viewport()->rect().contains(v.editor.CaretRect()));
    QTest::keyClick(&v.editor, Qt::Key_PageUp);
    QVERIFY(v.editor.viewport()->rect().contains(v.editor.CaretRect()));
    QVERIFY(v.editor.textCursor().blockNumber() < 79);
    // The scroll range covers the zoomed text and no more.
    QVERIFY(v.editor.verticalScrollBar()->maximum() >
            v.editor.document()->size().height() * 2.5 - v.editor.viewport()->height());
}

void tst_EditorView::links() {
    View v;
    QList<QUrl> opened;
    v.editor.SetLinkOpener([&opened](const QUrl& url) { opened.append(url); });
    v.setText(QStringLiteral("see https://example.org/page now; file:///etc/passwd no"));
    QTest::mouseClick(v.editor.viewport(), Qt::LeftButton, {}, v.pointOf(10));
    QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/page"))}));
    QTest::mouseClick(v.editor.viewport(), Qt::LeftButton, {}, v.pointOf(1));
    QTest::mouseClick(v.editor.viewport(), Qt::LeftButton, {}, v.pointOf(40));
    QCOMPARE(opened.size(), 1);  // plain text and other schemes open nothing
    // Links are only shown as links: the document's formats are untouched.
    QTextCursor c(v.editor.document());
    c.setPosition(11);
    QVERIFY(!c.charFormat().isAnchor());
    QVERIFY(!c.charFormat().fontUnderline());
}

void tst_EditorView::doubleUnderlineIsDrawn() {
    View v;
    v.setText(QStringLiteral("xxxxxxxxxxxxxxxx"));
    QTextCursor all(v.editor.document());
    all.select(QTextCursor::Document);
    TextFormatting::ToggleCharStyle(all, TextFormatting::CharStyle::Underline);
    v.editor.setTextCursor(QTextCursor(v.editor.document()));
    QApplication::processEvents();
    const QRect caret = v.editor.CaretRect();
    const QRect below(caret.left(), caret.center().y(), 150, caret.height());
    const int single = v.ink(below);
    TextFormatting::ToggleCharStyle(all, TextFormatting::CharStyle::DoubleUnderline);
    QApplication::processEvents();
    const int twice = v.ink(below);
    QVERIFY2(twice > single + 40, qPrintable(QStringLiteral("%1 %2").arg(single).arg(twice)));
}

void tst_EditorView::tabLeadersAndBarsAreDrawn() {
    View v;
    v.setText(QStringLiteral("a\tb"));
    const QPoint a = v.pointOf(0);
    const QPoint b = v.pointOf(2);
    const QRect between(a.x() + 8, a.y() - 8, b.x() - a.x() - 16, 16);
    const int plain = v.ink(between);
    QTextCursor c(v.editor.document());
    TextFormatting::SetTabStops(c, {{2880, QTextOption::LeftTab, RtfFormat::tlDots, false}});
    QApplication::processEvents();
    const QPoint b2 = v.pointOf(2);
    const QRect dotted(a.x() + 8, a.y() - 8, b2.x() - a.x() - 16, 16);
    QVERIFY(b2.x() > b.x() - 2);
    QVERIFY2(v.ink(dotted) > plain + 10, qPrintable(QString::number(v.ink(dotted))));

    // A bar tab is a line through the paragraph, and no tab: "b" does not move to it.
    TextFormatting::SetTabStops(c, {{1440, QTextOption::LeftTab, RtfFormat::tlNone, true}});
    QApplication::processEvents();
    const QPointF bar = v.editor.DocumentToViewport(QPointF(RtfFormat::TwipsToPixels(1440), 0));
    const QRect line(static_cast<int>(bar.x()) - 1, a.y() - 5, 3, 10);
    QVERIFY(v.ink(line) >= 8);
    QVERIFY(qAbs(v.pointOf(2).x() - b.x()) <= 2);
}

void tst_EditorView::rtfOnTheClipboard() {
    View v;
    v.setText(QStringLiteral("plain bold plain"));
    QTextCursor word(v.editor.document());
    word.setPosition(6);
    word.setPosition(10, QTextCursor::KeepAnchor);
    TextFormatting::ToggleCharStyle(word, TextFormatting::CharStyle::DoubleUnderline);
    v.editor.setTextCursor(word);
    const std::unique_ptr<QMimeData> data(v.editor.createMimeDataFromSelection());
    QVERIFY(data->hasFormat(QStringLiteral("text/rtf")));
    QVERIFY(data->data(QStringLiteral("text/rtf")).contains("\\uldb"));
    QVERIFY(data->hasHtml());

    // Pasted back: the double underline (which HTML cannot carry) comes with it.
    QTextCursor end(v.editor.document());
    end.movePosition(QTextCursor::End);
    v.editor.setTextCursor(end);
    const QList<TPellRichEdit::PasteKind> kinds = v.editor.PasteKinds(data.get());
    QCOMPARE(kinds.value(0), TPellRichEdit::PasteKind::RichText);
    v.editor.PasteAs(data.get(), kinds.first());
    QCOMPARE(v.editor.toPlainText(), QStringLiteral("plain bold plainbold"));
    QTextCursor pasted(v.editor.document());
    pasted.setPosition(18);
    QVERIFY(pasted.charFormat().boolProperty(RtfFormat::DoubleUnderline));
    // As unformatted text it takes the format at the caret (here plain).
    QTextCursor start(v.editor.document());
    v.editor.setTextCursor(start);
    v.editor.PasteAs(data.get(), TPellRichEdit::PasteKind::PlainText);
    QVERIFY(v.editor.toPlainText().startsWith(QStringLiteral("boldplain")));
    pasted.setPosition(2);
    QVERIFY(!pasted.charFormat().boolProperty(RtfFormat::DoubleUnderline));
    QCOMPARE(v.editor.document()->blockCount(), 1);  // no paragraph mark added
}

QTEST_MAIN(tst_EditorView)
#include "tst_EditorView.moc"
