// The special characters window on the real editor: the block box, inserting at the caret
// in the grid's font, and characters from four blocks, one of them above U+FFFF, surviving
// an RTF save and load.
#include "EditorHarness.h"
#include "TCharMapGrid.h"
#include "TSpecialCharsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QtTest>

class tst_SpecialChars : public QObject {
    Q_OBJECT
private slots:
    void blockBox();
    void insertSaveAndLoad();
    void hoverShowsTheCharacter();
};

void tst_SpecialChars::blockBox() {
    EditorHarness h;
    h.trigger("actSpecialCharsDlg");
    TSpecialCharsForm* form = h.dialogs->SpecialChars();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Special characters"));
    QCOMPARE(form->CharMapFontname(), QStringLiteral("DejaVu Serif"));  // the caret's font
    QComboBox* box = form->FilterBox();
    QCOMPARE(box->count(), 31);
    QCOMPARE(box->itemText(0), QStringLiteral("(none)"));
    QCOMPARE(box->currentText(), QStringLiteral("Basic Latin"));

    // Choosing a block scrolls the grid to the row of its first character.
    const int latin1 = box->findText(QStringLiteral("Latin-1 Supplement"));
    box->setCurrentIndex(latin1);
    emit box->activated(latin1);
    QCOMPARE(form->Grid()->TopRow(), (128 - 32) / form->Grid()->Columns());
    // A character of a block the box does not list shows "(none)"; of one it lists, that.
    form->Grid()->SetCurrent(0x0E01);  // Thai
    QCOMPARE(box->currentText(), QStringLiteral("(none)"));
    form->Grid()->SetCurrent(0x05D0);
    QCOMPARE(box->currentText(), QStringLiteral("Hebrew"));
    QVERIFY(form->KeyCode()->text().contains(QStringLiteral("U+05D0")));

    // Closing hides it; it comes back as it was, in the same place.
    const QPoint place = form->pos();
    form->close();
    QVERIFY(!form->isVisible());
    h.trigger("actSpecialCharsDlg");
    QCOMPARE(h.dialogs->SpecialChars(), form);
    QCOMPARE(form->pos(), place);
    QCOMPARE(form->Grid()->Current(), char32_t(0x05D0));
}

void tst_SpecialChars::insertSaveAndLoad() {
    EditorHarness h;
    h.setText(QStringLiteral("ab"));
    QTextCursor c = h.editor->textCursor();
    c.setPosition(1);
    h.editor->setTextCursor(c);
    h.trigger("actSpecialCharsDlg");
    TSpecialCharsForm* form = h.dialogs->SpecialChars();
    form->CloseOnInsert()->setChecked(false);
    form->SetCharMapFontname(QStringLiteral("DejaVu Sans"));
    // U+1D50C stands where Fraktur's capital I would be (that letter is U+2111): an
    // unassigned code point, inserted and kept all the same; U+1D50D is Fraktur's J.
    const char32_t characters[] = {0xFE, 0x17F, 0x5D0, 0x1D50C, 0x1D50D, U'{'};
    for (char32_t ch : characters) {
        form->Grid()->SetCurrent(ch);
        form->InsertCharInEditor();
        QVERIFY(form->isVisible());  // several in a row while it stays open
    }
    const QString inserted = QStringLiteral("þſא\U0001D50C\U0001D50D{");
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("a") + inserted + QStringLiteral("b"));
    QCOMPARE(h.formatAt(1).fontFamilies().toStringList(),
             QStringList{QStringLiteral("DejaVu Sans")});
    QCOMPARE(h.formatAt(1).fontPointSize(), 12.0);  // the rest of the caret's format stays
    QCOMPARE(h.formatAt(0).fontFamilies().toStringList(),
             QStringList{QStringLiteral("DejaVu Serif")});

    // Saved as RTF (the astral letter as a surrogate pair) and read back: all come back.
    const QString file = h.dir.filePath(QStringLiteral("chars.rtf"));
    QVERIFY(h.editor->SaveToFile(file, false).Ok());
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray rtf = saved.readAll();
    QVERIFY(rtf.contains("\\u-10187?\\u-8948?"));
    QVERIFY(rtf.contains("\\{"));
    TPellRichEdit other;
    QVERIFY(other.LoadFromFile(file).Ok);
    QCOMPARE(other.toPlainText(), h.editor->toPlainText());
    QCOMPARE(other.toPlainText().toUcs4().size(), 8);  // each astral character is one

    // With "Close window after inserting" ticked, inserting closes (hides) it.
    form->CloseOnInsert()->setChecked(true);
    form->InsertCharInEditor();
    QVERIFY(!form->isVisible());
}

void tst_SpecialChars::hoverShowsTheCharacter() {
    EditorHarness h;
    h.trigger("actSpecialCharsDlg");
    TSpecialCharsForm* form = h.dialogs->SpecialChars();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    TCharMapGrid* grid = form->Grid();
    grid->SetCurrent(U'A');
    QCOMPARE(form->Preview()->text(), QStringLiteral("A"));
    const QRect cell = grid->CellRect(U'B');
    QMouseEvent move(QEvent::MouseMove, cell.center(), grid->viewport()->mapToGlobal(cell.center()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QCOMPARE(form->Preview()->text(), QStringLiteral("B"));
    QVERIFY(form->KeyCode()->text().contains(QStringLiteral("U+0042")));
    QCOMPARE(grid->Current(), char32_t(U'A'));  // hovering does not choose
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid->Current(), char32_t(U'B'));
}

QTEST_MAIN(tst_SpecialChars)
#include "tst_SpecialChars.moc"
