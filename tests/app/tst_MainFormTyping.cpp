// The typing aids as the main window wires them: corrections while typing, the
// autoreplacement store handed its database by the settings store, the quick texts, undo
// over all of them, and a read-only text that none of them may change.
#include "PellAutoReplaceBase.h"
#include "QuilIniConverter.h"
#include "TMainForm.h"
#include "TestIniLocation.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

class tst_MainFormTyping : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Each window gets a settings file of its own.
    IniLocation locate(const QByteArray& extra) {
        return LocateTestIni(m_dir.filePath(QString("config%1").arg(++m_configs)),
                             m_dir.filePath("program"), extra);
    }

    // A window with an autoreplacement database holding teh -> the and quick text 1.
    std::unique_ptr<TMainForm> typingWindow(const QByteArray& extra = {}) {
        const QString db = m_dir.filePath(QString("words%1.qad").arg(++m_windows));
        auto w =
            std::make_unique<TMainForm>(locate("AutoReplace=1\nAutoReplaceFile=" + db.toUtf8() +
                                               "\nText1=Anno Domini\n" + extra),
                                        CommandLineOptions{});
        w->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
        [&] { QVERIFY(store(*w)->AddItem("teh", "the")); }();
        w->Editor()->setFocus();
        return w;
    }
    static TPellAutoReplaceBase* store(const TMainForm& w) {
        return static_cast<TPellAutoReplaceBase*>(w.GlobalSettings()->AutoReplaceManager());
    }
    static int uses(const TMainForm& w, const QString& source) {
        TAutoReplaceInfo info;
        return store(w)->GetInfo(source, info) ? info.ariCount : -1;
    }
    static void closeUnsaved(TMainForm& w) {
        w.Editor()->document()->setModified(false);
        w.close();
    }
    int m_windows = 0;
    int m_configs = 0;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void correctionsAndReplacementsWhileTyping() {
        const QString db = m_dir.filePath("words.qad");
        const IniLocation where =
            locate("AutoReplace=1\nAutoReplaceFile=" + db.toUtf8() + "\nText1=Anno Domini\n");
        TMainForm w(where, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* store = static_cast<TPellAutoReplaceBase*>(w.GlobalSettings()->AutoReplaceManager());
        QVERIFY(store);
        QVERIFY(store->Active());
        QCOMPARE(store->Filename(), db);
        QVERIFY(QFile::exists(db));
        QVERIFY(store->AddItem("ao", "anno"));

        w.Editor()->setFocus();
        QTest::keyClicks(w.Editor(), "THe ao ");
        QCOMPARE(w.Editor()->toPlainText(), QString("The anno "));
        QTest::keyClick(w.Editor(), Qt::Key_1, Qt::AltModifier);
        QCOMPARE(w.Editor()->toPlainText(), QString("The anno Anno Domini"));
    }

    void everyKeystrokeReachesTheText() {
        TMainForm w(locate({}), {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Editor()->setFocus();
        QTest::keyClicks(w.Editor(), "first");
        QTest::keyClick(w.Editor(), Qt::Key_Return);
        QTest::keyClick(w.Editor(), Qt::Key_Return);
        QTest::keyClicks(w.Editor(), "third  word");
        QTest::keyClick(w.Editor(), Qt::Key_Enter);
        QCOMPARE(w.Editor()->toPlainText(), QString("first\n\nthird  word\n"));
    }

    // Each thing that writes into the text is one undo step of its own, and redo brings
    // the steps back in order.
    void undoTakesBackEachStep_data() {
        QTest::addColumn<QString>("before");      // typed first
        QTest::addColumn<QString>("step");        // what the step does
        QTest::addColumn<QStringList>("undone");  // the text after each Ctrl+Z
        QTest::newRow("typing") << ""
                                << "type:xyz" << QStringList{""};
        // the space after the word, then the replacement, then the typed word
        QTest::newRow("autoreplacement") << ""
                                         << "type:teh " << QStringList{"the", "teh", ""};
        QTest::newRow("autocorrection") << ""
                                        << "type:TWo " << QStringList{"Two", "TWo", ""};
        QTest::newRow("quick text") << "a "
                                    << "key:Alt+1" << QStringList{"a "};
        QTest::newRow("autotext") << "a "
                                  << "key:Ctrl+Alt+F" << QStringList{"a "};
        QTest::newRow("paste") << "a "
                               << "key:Ctrl+V" << QStringList{"a "};
    }
    void undoTakesBackEachStep() {
        QFETCH(QString, before);
        QFETCH(QString, step);
        QFETCH(QStringList, undone);
        auto w = typingWindow();
        QTextEdit* editor = w->Editor();
        QApplication::clipboard()->setText("pasted");
        QTest::keyClicks(editor, before);
        const QString action = step.section(':', 1);
        if (step.startsWith("type:"))
            QTest::keyClicks(editor, action);
        else
            QTest::keySequence(editor, QKeySequence(action));
        const QString done = editor->toPlainText();
        QVERIFY(done != before);
        for (const QString& expected : undone) {
            QTest::keySequence(editor, QKeySequence::Undo);
            QCOMPARE(editor->toPlainText(), expected);
        }
        for (qsizetype i = 0; i < undone.size(); ++i)
            QTest::keySequence(editor, QKeySequence::Redo);
        QCOMPARE(editor->toPlainText(), done);
        closeUnsaved(*w);
    }

    // The case: select all, one key, and the page's text is gone unless undo works.
    void undoBringsBackTextReplacedByAKeystroke() {
        auto w = typingWindow();
        QTextEdit* editor = w->Editor();
        QTest::keyClicks(editor, "The page's real text");
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QTest::keyClicks(editor, "x");
        QCOMPARE(editor->toPlainText(), QString("x"));
        QTest::keySequence(editor, QKeySequence::Undo);
        QCOMPARE(editor->toPlainText(), QString("The page's real text"));
        closeUnsaved(*w);
    }

    // Nothing writes into a read-only text: no correction, no counted use, no quick text,
    // no autotext (whose counter stays put), and no "(Modified)".
    void readOnlyTextIsNeverWritten() {
        auto w = typingWindow("EditorReadOnly=1\nInsertFileDefinition=Folio %c\n");
        QTextEdit* editor = w->Editor();
        QVERIFY(editor->isReadOnly());
        editor->setPlainText("teh");
        editor->document()->setModified(false);
        editor->moveCursor(QTextCursor::End);
        const QString caption = w->windowTitle();
        const int counter = w->GlobalSettings()->CounterValue();

        QTest::keyClicks(editor, " TWo ");
        QTest::keySequence(editor, QKeySequence("Alt+1"));
        QTest::keySequence(editor, QKeySequence("Ctrl+Alt+F"));
        QCOMPARE(editor->toPlainText(), QString("teh"));
        QCOMPARE(uses(*w, "teh"), 0);
        QCOMPARE(w->GlobalSettings()->CounterValue(), counter);
        QVERIFY(!editor->document()->isModified());
        QCOMPARE(w->windowTitle(), caption);
        closeUnsaved(*w);
    }

    // The pop-up menu hides the entry of an empty slot; Alt+N still inserts the slot's text
    // once Alt+Shift+N has stored one, and never types the digit.
    void quickTextWorksAfterThePopUpMenuShowedItsSlotEmpty() {
        auto w = typingWindow();
        QTextEdit* editor = w->Editor();
        QStringList entries;
        QTimer::singleShot(50, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions()) {
                    if (a->menu() && a->text() == "&Insert quick text") {
                        for (QAction* entry : a->menu()->actions())
                            if (entry->isVisible())
                                entries << entry->text();
                    }
                }
                menu->close();
            }
        });
        emit editor->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(entries, QStringList{"&1 Anno Domini"});

        QTest::keyClicks(editor, "Folio");
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QTest::keySequence(editor, QKeySequence("Alt+Shift+2"));
        QCOMPARE(w->GlobalSettings()->GetQuickText(2), QString("Folio"));
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, " ");
        QTest::keySequence(editor, QKeySequence("Alt+2"));
        QCOMPARE(editor->toPlainText(), QString("Folio Folio"));
        closeUnsaved(*w);
    }
};

QTEST_MAIN(tst_MainFormTyping)
#include "tst_MainFormTyping.moc"
