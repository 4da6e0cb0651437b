// What the office-letter fixtures hold, and a check of a document against it: two
// paragraphs, a name in Polish and Swedish letters, one bold and one italic run.
#pragma once

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

namespace OfficeLetter {

inline QString firstParagraph() {
    return QStringLiteral(
        "Dear Mr Åke Świętosław, thank you for the register of baptisms and "
        "the copy of the deed.");
}
inline QString secondParagraph() {
    return QStringLiteral("Yours faithfully, Jan Kowalski");
}

// The format of the run holding `text` (the first fragment that contains it).
inline QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    return {};
}

// Builds the letter in a document, as a user would type it.
inline void fill(QTextDocument& doc) {
    QTextCursor cursor(&doc);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.insertText(QStringLiteral("Dear Mr Åke Świętosław, thank you for the "), plain);
    cursor.insertText(QStringLiteral("register of baptisms"), bold);
    cursor.insertText(QStringLiteral(" and the "), plain);
    cursor.insertText(QStringLiteral("copy of the deed"), italic);
    cursor.insertText(QStringLiteral("."), plain);
    cursor.insertBlock();
    cursor.insertText(secondParagraph(), plain);
}

// Fails the calling test when the document is not the letter with its styles.
inline void verify(const QTextDocument& doc) {
    QStringList paragraphs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (!block.text().trimmed().isEmpty())
            paragraphs.append(block.text());
    QCOMPARE(paragraphs, QStringList({firstParagraph(), secondParagraph()}));
    QVERIFY(formatOf(doc, QStringLiteral("register of baptisms")).fontWeight() >= QFont::Bold);
    QVERIFY(!formatOf(doc, QStringLiteral("register of baptisms")).fontItalic());
    QVERIFY(formatOf(doc, QStringLiteral("copy of the deed")).fontItalic());
    QVERIFY(formatOf(doc, QStringLiteral("copy of the deed")).fontWeight() < QFont::Bold);
    QVERIFY(formatOf(doc, QStringLiteral("Świętosław")).fontWeight() < QFont::Bold);
}

}  // namespace OfficeLetter
