// The autoreplacement list dialog on a real database: finding while typing, where Add puts a
// row, refusals, deleting, and paging through the grid.
#include "SettingsWithStore.h"
#include "TEditAutoCorrectionsForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

// Each test calls open() with the source words it needs, which builds a fresh database, fills the
// store and shows the window. The test then types into the fields or calls the form's handlers
// directly, and compares the grid model, the labels and the store with what it expects. The
// settings and store pointers lead into the fixture, so they hold only from open() until
// cleanup(), which the test framework runs after each test and each data row.
class tst_EditAutoCorrectionsForm : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SettingsWithStore> m_fixture;
    TSettingsManager* m_settings = nullptr;
    TPellAutoReplaceSql* m_store = nullptr;
    std::unique_ptr<QTextEdit> m_editor;
    // Goes null by itself if the window is destroyed elsewhere, so the delete in cleanup() then
    // does nothing.
    QPointer<TEditAutoCorrectionsForm> m_form;
    // The directory outlives the single test, so each open() takes a new file name (list1.qad,
    // list2.qad) and starts with an empty list.
    int m_database = 0;

    // Each source gets "with " and itself as replacement, which lets a test tell the two columns
    // apart. The entries are stored before the form is built, so the form starts with a filled
    // list.
    void open(const QStringList& sources) {
        m_fixture = std::make_unique<SettingsWithStore>(m_dir.path(),
                                                        QString("list%1.qad").arg(++m_database));
        m_settings = m_fixture->settings.get();
        m_store = m_fixture->store;
        for (const QString& source : sources) {
            QVERIFY(m_store->AddItem(source, "with " + source));
        }
        m_editor = std::make_unique<QTextEdit>();
        m_form = new TEditAutoCorrectionsForm(*m_settings, m_store, m_editor.get(), nullptr);
        m_form->show();
        m_form->FormActivate();
    }

    QLineEdit* source() const { return m_form->findChild<QLineEdit*>("edAutoText"); }
    QLineEdit* replacement() const { return m_form->findChild<QLineEdit*>("edReplaceText"); }
    QAbstractItemModel* grid() const {
        return m_form->findChild<QTableView*>("sgAutoCorrect")->model();
    }
    QString count() const { return m_form->findChild<QLabel*>("lblCount")->text(); }
    // Reads the first column from top to bottom, so comparing the result checks the order as well
    // as the contents.
    QStringList rows() const {
        QStringList list;
        for (int row = 0; row < grid()->rowCount(); ++row) {
            list << grid()->index(row, 0).data().toString();
        }
        return list;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cleanup() {
        // The form was given the settings, the store and the editor, so it has to go before them.
        delete m_form;
        m_editor.reset();
        m_fixture.reset();
    }

    void typingASourceSelectsTheNearestRow() {
        open({"apple", "teh", "tree", "yacht"});
        QCOMPARE(rows(), QStringList({"apple", "teh", "tree", "yacht"}));
        QCOMPARE(count(), QString("4"));
        source()->clear();
        // "te" sorts after "apple" and before "teh", so row 1 is the first that isn't smaller.
        // Selecting it must leave the typed text alone, or the next key would land in a completed
        // word.
        QTest::keyClicks(source(), "te");
        QCOMPARE(m_form->CurrentRow(), 1);
        QCOMPARE(source()->text(), QString("te"));
        // "tex" lies between "teh" and "tree", which moves the selection on to row 2.
        QTest::keyClicks(source(), "x");
        QCOMPARE(m_form->CurrentRow(), 2);
        // Nothing sorts after "zz", so the last row is taken. Setting the text without keys shows
        // that the search follows the field's contents.
        source()->setText("zz");
        QCOMPARE(m_form->CurrentRow(), 3);

        // Moving through the grid from the field copies the row into the fields.
        QTest::keyClick(source(), Qt::Key_Up);
        QCOMPARE(m_form->CurrentRow(), 2);
        QCOMPARE(source()->text(), QString("tree"));
        QCOMPARE(replacement()->text(), QString("with tree"));
        QTest::keyClick(source(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(source()->text(), QString("apple"));
    }

    void addPutsTheRowInItsPlace_data() {
        QTest::addColumn<QString>("added");
        QTest::addColumn<QStringList>("expected");
        // Letter case is ignored at first: by character code "Z" would come before "banana".
        QTest::newRow("after the last row")
            << "Zebra" << QStringList({"banana", "teh", "yacht", "Zebra"});
        QTest::newRow("at the top") << "apple" << QStringList({"apple", "banana", "teh", "yacht"});
        // Two sources that differ only in case are separate entries, with the capital one first.
        QTest::newRow("capital before small")
            << "Teh" << QStringList({"banana", "Teh", "teh", "yacht"});
        // "ü" sorts behind "y" here, where a dictionary order would put it with "u", between "teh"
        // and "yacht".
        QTest::newRow("accented letters")
            << "über" << QStringList({"banana", "teh", "yacht", "über"});
        // The list stays at three rows; only the replacement of "teh" becomes "new".
        QTest::newRow("existing source changes")
            << "teh" << QStringList({"banana", "teh", "yacht"});
    }
    void addPutsTheRowInItsPlace() {
        QFETCH(QString, added);
        QFETCH(QStringList, expected);
        open({"banana", "teh", "yacht"});
        source()->setText(added);
        replacement()->setText("new");
        QTest::keyClick(replacement(), Qt::Key_Return);  // Add is the default button
        QCOMPARE(rows(), expected);
        QCOMPARE(count(), QString::number(expected.size()));
        QCOMPARE(m_store->Count(), expected.size());
        // indexOf() is case-sensitive, so for "Teh" it gives row 1 and not the "teh" in row 2.
        const int row = expected.indexOf(added);
        QCOMPARE(grid()->index(row, 1).data().toString(), QString("new"));
        QCOMPARE(m_form->CurrentRow(), row);
        QCOMPARE(m_store->GetAutoreplaceString(added, false), QString("new"));
    }

    void sourceWithOtherCharactersIsRefused() {
        open({"teh"});
        QString shown;
        // The message box blocks btnAddClick() in its own event loop, so the answer has to be
        // queued beforehand; the timer fires inside that loop, notes the text and closes the box.
        QTimer::singleShot(0, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        source()->setText("can't");
        replacement()->setText("cannot");
        m_form->btnAddClick();
        QCOMPARE(shown, QString("The replacement source should only contain alphanumeric "
                                "characters!"));
        QCOMPARE(rows(), QStringList({"teh"}));
        QVERIFY(!m_store->Exists("can't"));
    }

    void deletingTheLastEntryEmptiesTheList() {
        open({"teh"});
        // Setting the text selects the matching row, which is what the delete handler works on.
        source()->setText("teh");
        QVERIFY(m_form->findChild<QPushButton*>("btnDelete")->isEnabled());
        m_form->btnDeleteClick();
        QCOMPARE(grid()->rowCount(), 0);
        QCOMPARE(count(), QString("0"));
        QCOMPARE(m_store->Count(), 0);
        QVERIFY(!m_form->findChild<QPushButton*>("btnDelete")->isEnabled());
    }

    void pageDownMovesByAScreen() {
        QStringList sources;
        for (int i = 0; i < 100; ++i) {
            // Padding to three digits (w000 to w099) makes the alphabetical order equal the
            // numeric one, so sources[n] is the text of row n.
            sources << QString("w%1").arg(i, 3, 10, QChar('0'));
        }
        open(sources);
        m_form->resize(500, 400);
        // Lets the new size reach the grid before the visible rows are counted.
        QApplication::processEvents();
        const int page = m_form->MaxVisibleRows();
        // The page size depends on font and style, so it is measured. Two pages must fit into the
        // 100 rows, or Page Down and Page Up would run into an end of the list.
        QVERIFY(page > 1 && 2 * page < 100);
        QTest::keyClick(source(), Qt::Key_PageDown);
        QCOMPARE(m_form->CurrentRow(), page);
        QCOMPARE(m_form->TopRow(), page);
        QCOMPARE(source()->text(), sources[page]);
        // The copied text is selected, so typing replaces it.
        QCOMPARE(source()->selectedText(), sources[page]);
        QTest::keyClick(source(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(m_form->CurrentRow(), 99);
        // The last screen is full: with 12 visible rows it would start at row 88, and Page Up
        // would then lead from row 99 to 87.
        QCOMPARE(m_form->TopRow(), 100 - page);
        QTest::keyClick(source(), Qt::Key_PageUp);
        QCOMPARE(m_form->CurrentRow(), 99 - page);
    }

    void storeIsWriteEnabledWhileTheWindowIsOpen() {
        open({"teh"});
        QVERIFY(m_store->WriteEnabled());
        m_form->close();
        QVERIFY(!m_store->WriteEnabled());
    }

    void openingFillsTheFieldsFromTheEditorSelection() {
        open({"teh"});
        m_editor->setPlainText("Dear Sir");
        m_editor->selectAll();
        // The window was already activated in open(), before there was a selection, so it is
        // activated again to pick the text up.
        m_form->FormActivate();
        QCOMPARE(source()->text(), QString("Dear Sir"));
        QCOMPARE(replacement()->text(), QString("Dear Sir"));
    }
};

QTEST_MAIN(tst_EditAutoCorrectionsForm)
#include "tst_EditAutoCorrectionsForm.moc"
