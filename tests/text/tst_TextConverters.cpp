// The converter chosen for a file, and plain text in the encodings files arrive in.
#include "TPlainTextConverter.h"
#include "TTextConverterList.h"

#include <QTextDocument>
#include <QtTest>

// Drives the converter list and the plain text converter from tables of rows. Qt Test calls a
// _data function first, then runs the test of the same name once for each row, where QFETCH reads
// the columns by name and type. Rows share no state, since the list, converter and document are
// built anew in the test body.
class tst_TextConverters : public QObject {
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
    void filters();
    void plainTextEncodings_data();
    void plainTextEncodings();
};

void tst_TextConverters::choose_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("exportIndex");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("rtf by extension") << "a.rtf" << false << QByteArray("{\\rtf1}") << -1 << "rtf";
    QTest::newRow("upper-case extension")
        << "A.RTF" << false << QByteArray("{\\rtf1}") << -1 << "rtf";
    QTest::newRow("txt by extension") << "notes.txt" << false << QByteArray("hi") << -1 << "txt";
    QTest::newRow("unknown extension: the default")
        << "x.doc" << false << QByteArray() << -1 << "rtf";
    QTest::newRow("rtf name, other content: the default reports it")
        << "a.rtf" << false << QByteArray("plain") << -1 << "rtf";
    QTest::newRow("export by extension") << "n.txt" << true << QByteArray() << -1 << "txt";
    // Index 1 is the second converter in the order that filters() expects, plain text, and it
    // overrules the .rtf name. The -1 in the rows above leaves the choice to the file.
    QTest::newRow("explicit export converter wins")
        << "n.rtf" << true << QByteArray() << 1 << "txt";
    // 7 lies past the end of the list, and the result is the default, not the txt that the name
    // alone would give.
    QTest::newRow("export index out of range: default")
        << "n.txt" << true << QByteArray() << 7 << "rtf";
}

void tst_TextConverters::choose() {
    QFETCH(QString, file);
    QFETCH(bool, exporting);
    QFETCH(QByteArray, head);
    QFETCH(int, exportIndex);
    QFETCH(QString, chosen);
    const TTextConverterList list{QString()};
    const TTextConverter* c = list.Choose(
        file, exporting ? TConverterKind::Export : TConverterKind::Import, head, exportIndex);
    QVERIFY(c);
    QCOMPARE(c->Extensions().constFirst(), chosen);
}

void tst_TextConverters::filters() {
    const TTextConverterList list{QString()};
    QCOMPARE(list.Filter(TConverterKind::Import),
             QStringLiteral("Rich Text Format (*.rtf)|*.rtf|Plain text (*.txt)|*.txt"));
}

void tst_TextConverters::plainTextEncodings_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9\r\nline") << QStringLiteral("café\nline");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf\xce\xa9") << QStringLiteral("Ω");
    QTest::newRow("UTF-16LE with mark") << QByteArray("\xff\xfe\xa9\x03", 4) << QStringLiteral("Ω");
    // 0xE9 followed by a space is not valid UTF-8, so the bytes are read as Windows-1252, where
    // 0xE9 is é and 0x80 is €.
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9 \x80") << QStringLiteral("café €");
}

void tst_TextConverters::plainTextEncodings() {
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    TPlainTextConverter plain;
    QTextDocument doc;
    QVERIFY(plain.Read(data, &doc).Ok);
    QCOMPARE(doc.toPlainText(), text);
    // Writing does not restore the source encoding: the result is UTF-8 without a mark and with
    // bare line feeds, whatever the row started from.
    QCOMPARE(plain.Write(&doc).Data, text.toUtf8());
}

QTEST_GUILESS_MAIN(tst_TextConverters)
#include "tst_TextConverters.moc"
