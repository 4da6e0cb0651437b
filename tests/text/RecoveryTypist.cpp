// Runs the real main window on a test folder, types a known text with formatting into it,
// waits until the recovery journal has it on disk, says "ready" and waits to be killed:
//   recovery_typist <test folder> <text file, empty for an untitled text>
// The formatted text it typed is left as <test folder>/expected.rtf for the test to compare.
#include "RtfWriter.h"
#include "TMainForm.h"
#include "TRecoveryJournal.h"
#include "TTextDocumentController.h"
#include "TestIniLocation.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTextEdit>
#include <cstdio>

namespace {

// QTest::keyClicks takes ASCII only; other characters arrive as a key with its text, as an
// input method delivers them.
void typeText(QWidget* editor, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(editor, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, editor, Qt::Key_unknown, QString(c), {});
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString textFile = QString::fromLocal8Bit(argv[2]);

    TMainForm window(LocateTestIni(root), {});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    if (!textFile.isEmpty() && !window.EditorLoadFileOrNew(textFile, false, false, false))
        return 4;

    QTextEdit* editor = window.Editor();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("Typed before the kill, "));
    editor->setFontWeight(QFont::Bold);
    QTest::keyClicks(editor, QStringLiteral("bold"));
    editor->setFontWeight(QFont::Normal);
    editor->setFontItalic(true);
    QTest::keyClicks(editor, QStringLiteral(" and italic"));
    editor->setFontItalic(false);
    QTest::keyClick(editor, Qt::Key_Return);
    typeText(editor, QStringLiteral("\u00e4\u00f6\u00fc at the end"));

    TRecoveryJournal* journal = window.TextDocument()->Journal();
    while (journal->CurrentFile().isEmpty() || !QFileInfo::exists(journal->CurrentFile()))
        QTest::qWait(10);
    QTest::qWait(50);
    if (!journal->WaitUntilWritten())
        return 5;

    QFile expected(root + QStringLiteral("/expected.rtf"));
    if (!expected.open(QIODevice::WriteOnly))
        return 6;
    expected.write(RtfWriter::Write(editor->document()));
    expected.close();
    std::printf("ready %d\n", editor->textCursor().position());
    std::fflush(stdout);
    return app.exec();
}
