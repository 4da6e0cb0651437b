// The autoreplacement store on real database files: schema, naming rules, escaping, order,
// counters, clean-ups, the legacy list import and the failure paths.
#include "AutoReplaceCountWriter.h"
#include "LegacyAutoReplaceList.h"
#include "PellAutoReplaceSql.h"
#include "SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The days are taken off the date before it becomes a number. Stored dates look like 20120304, and
// subtracting from such a number would go wrong across the end of a month.
int daysAgo(int days) {
    return TPellAutoReplaceSql::DateToInt(QDate::currentDate().addDays(-days));
}

int todayInt() {
    return daysAgo(0);
}

// Reads one integer cell straight from the file, past the store.
qint64 rawInt(const QString& file, const char* sql, const QString& source) {
    // A connection of its own shows what is really in the file, not what the store remembers. The
    // -1 stays when no row matches, so a missing entry differs from a count of 0.
    SqliteConnection db;
    qint64 value = -1;
    db.Open(file);
    db.Exec(sql, {source}, [&](const SqliteRow& row) { value = row.Int64(0); });
    return value;
}

// The text twin of rawInt: the key is bound to the statement's one parameter, and the result stays
// empty when no row matches.
QString rawText(const QString& file, const char* sql, const QString& key) {
    SqliteConnection db;
    QString value;
    db.Open(file);
    db.Exec(sql, {key}, [&](const SqliteRow& row) { value = row.Text(0); });
    return value;
}

// Walks the store's own cursor from GetFirst to the first failing GetNext, so the list shows the
// order the store gives, not one sorted here.
QStringList listing(TPellAutoReplaceSql& store) {
    QStringList sources;
    TAutoReplaceInfo info;
    for (bool ok = store.GetFirst(info); ok; ok = store.GetNext(info)) {
        sources << info.ariReplace;
    }
    return sources;
}

QByteArray fileBytes(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
}  // namespace

// Most tests work on a store through its public calls and then check the file with a second
// connection or a newly opened store. Database names differ from test to test, because they share
// one folder.
class tst_AutoReplaceStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Counts the beeps, the store's signal for a refused change or file. watchBeeps() starts it
    // again from zero.
    int m_beeps = 0;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The callback holds this object's address, which is fine because the watched stores are
    // locals of the tests and go first.
    void watchBeeps(TPellAutoReplaceSql& store) {
        m_beeps = 0;
        store.SetBeeper([this] { ++m_beeps; });
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void newDatabaseHasTheSchemaAndInfoRows() {
        TPellAutoReplaceSql store;
        QVERIFY(!store.Active());
        const QString file = path("new.qad");
        store.SetFilename(file);
        // Made active by creating it, whatever the AutoReplace setting said.
        QVERIFY(store.Active());
        QCOMPARE(store.Filename(), file);
        QVERIFY(QFile::exists(file));

        SqliteConnection db;
        QVERIFY(db.Open(file));
        QStringList schema;
        // Ordering by rowid gives the order of creation. The index SQLite makes itself for a
        // primary key has no sql text, so the condition leaves it out.
        db.Exec("select sql from sqlite_master where sql is not null order by rowid", {},
                [&](const SqliteRow& row) { schema << row.Text(0); });
        const QStringList expected = {
            "CREATE TABLE Info (iname varchar(255) primary key, ivalue varchar(255))",
            "CREATE TABLE AutoReplace (source varchar(255) primary key, replace_with "
            "varchar(255), can_remove int, date_added int, last_used int, usage_count int)",
            "CREATE INDEX CollatedSourceIdx on AutoReplace (source COLLATE AnsiNoCase)",
            "CREATE INDEX UsageCountIdx on AutoReplace (usage_count DESC)",
            "CREATE INDEX LastUsedIdx on AutoReplace (last_used)",
            "CREATE INDEX DateAddedIdx on AutoReplace (date_added)",
        };
        // Compared as exact text, so a change in spelling, column order or collation of the schema
        // shows here.
        QCOMPARE(schema, expected);
        const char* info = "select ivalue from Info where iname=?";
        QCOMPARE(rawText(file, info, "Version"), QString("1.0"));
        QCOMPARE(rawText(file, info, "Created"), QString::number(todayInt()));
        QCOMPARE(store.Count(), 0);
    }

    void opensAndListsADatabaseMadeByTheCommandLineTool() {
        const QString file = path("cli.qad");
        // The test works on a copy, because opening and counting may write. A copy takes over the
        // permissions of its source, which may be read-only, so write access is set next.
        QVERIFY(QFile::copy(QUILLAN_TEST_DATA "/typing/cli-made.qad", file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        TPellAutoReplaceSql store;
        store.SetFilename(file);
        QVERIFY(store.Active());
        QCOMPARE(store.Filename(), file);
        QCOMPARE(store.Count(), 4);
        // "Teh" and "teh" are two entries: the key tells case apart, while the listing order puts
        // them side by side.
        QCOMPARE(listing(store), QStringList({"Abt", "dont", "Teh", "teh"}));

        TAutoReplaceInfo info;
        QVERIFY(store.GetInfo("dont", info));
        QCOMPARE(info.ariWith, QString("don't"));
        QCOMPARE(info.ariCanRemove, 1);
        QVERIFY(store.GetInfo("teh", info));
        QCOMPARE(info.ariCount, 7);
        QCOMPARE(info.ariLastUsed, 20120310);
        QCOMPARE(info.ariDateAdded, 20120304);
    }

    void textValuesRoundTripInTheirStoredEscapedForm() {
        TPellAutoReplaceSql store(path("escape.qad"));
        // One value with every kind of character the escaping treats: both quotes, backslash, a
        // zero character and 0x14, with SQL at the end. The zero character is added as a QChar,
        // since a literal would end there.
        const QString value = QString("it's \"quoted\" C:\\dir\\ ") + QChar(0) + QChar(0x14) +
                              QString(" end'); drop table AutoReplace; --");
        QVERIFY(store.AddItem("odd", value));
        // A source with SQL in it is only a value: nothing runs, and it is found again.
        const QString hostile = "x'); delete from AutoReplace; --";
        QVERIFY(store.AddItem(hostile, "y"));
        QVERIFY(store.Exists(hostile));

        // The value is read in three ways, by lookup, by GetInfo and by the cursor, and each must
        // undo the escaping. "odd" comes first in the cursor because it sorts before "x".
        QCOMPARE(store.GetAutoreplaceString("odd", false), value);
        TAutoReplaceInfo info;
        QVERIFY(store.GetInfo("odd", info));
        QCOMPARE(info.ariWith, value);
        QVERIFY(store.GetFirst(info));
        QCOMPARE(info.ariWith, value);
        QCOMPARE(store.Count(), 2);

        const QString stored =
            rawText(store.Filename(), "select replace_with from AutoReplace where source=?", "odd");
        QCOMPARE(stored, QString("it\\'s \\\"quoted\\\" C:\\\\dir\\\\ \\0\\") + QChar(0x14) +
                             QString(" end\\'); drop table AutoReplace; --"));
    }

    // Case is ignored first and only decides between equals, capital before small: "A", "a", then
    // "Ab", "ab". "b" comes before "B1" because it is the shorter one. The names go in unsorted,
    // so insertion order cannot pass for the right one.
    void listsInAnsiNoCaseOrder() {
        TPellAutoReplaceSql store(path("order.qad"));
        for (const char* source : {"b", "teh", "A", "Teh", "ab", "a", "Ab", "B1"}) {
            QVERIFY(store.AddItem(source, "x"));
        }
        QCOMPARE(listing(store), QStringList({"A", "a", "Ab", "ab", "b", "B1", "Teh", "teh"}));
    }

    // The second argument of the lookup says whether a hit counts as a use. A miss counts nothing,
    // whether the case differs or a space follows.
    void lookupIsExactAndCountsItsUse() {
        TPellAutoReplaceSql store(path("lookup.qad"));
        QVERIFY(store.AddItem("teh", "the"));
        QCOMPARE(store.GetAutoreplaceString("Teh", true), QString());
        QCOMPARE(store.GetAutoreplaceString("teh ", true), QString());
        QCOMPARE(store.GetAutoreplaceString("teh", true), QString("the"));
        QCOMPARE(store.GetAutoreplaceString("teh", false), QString("the"));
        // Uses are queued first, so the file is sure to hold them only after a flush. Of the four
        // lookups so far one was both a hit and counted, hence 1.
        QVERIFY(store.FlushCounts());
        const char* count = "select usage_count from AutoReplace where source=?";
        const char* used = "select last_used from AutoReplace where source=?";
        QCOMPARE(rawInt(store.Filename(), count, "teh"), 1);
        QCOMPARE(rawInt(store.Filename(), used, "teh"), todayInt());

        // An inactive store answers with nothing and counts nothing, but keeps its file, so
        // switching it on again is enough to go on.
        store.SetActive(false);
        QCOMPARE(store.GetAutoreplaceString("teh", true), QString());
        QCOMPARE(rawInt(store.Filename(), count, "teh"), 1);
        store.SetActive(true);
        QCOMPARE(store.GetAutoreplaceString("teh", true), QString("the"));
        QVERIFY(store.FlushCounts());
        QCOMPARE(rawInt(store.Filename(), count, "teh"), 2);
    }

    // Counts are written by a thread of their own; none may be lost on the ways a store lets
    // go of its file: destroyed, closed at the window's close, or pointed at another file.
    void queuedCountsSurviveACloseAndAReopen() {
        const char* count = "select usage_count from AutoReplace where source=?";
        const QString file = path("queued.qad");
        const QString other = path("queued-other.qad");
        {
            TPellAutoReplaceSql store(file);
            QVERIFY(store.AddItem("teh", "the"));
            QVERIFY(store.AddItem("it's", "it is"));  // stored escaped: it\'s
            QVERIFY(store.AddItem("adn", "and"));
        }
        // Each round lets go of the file in another way: round 0 by destruction alone, round 1 by
        // CloseCounts first, round 2 by a change to another file. The counts add up over the
        // rounds, to 40, 80 and 120.
        for (int round = 0; round < 3; ++round) {
            {
                TPellAutoReplaceSql store(file);
                watchBeeps(store);
                for (int i = 0; i < 40; ++i) {
                    QCOMPARE(store.GetAutoreplaceString("teh", true), QString("the"));
                    // The source is stored escaped, so the writer must match it in that form;
                    // otherwise its 40 uses would update no row.
                    QCOMPARE(store.GetAutoreplaceString("it's", true), QString("it is"));
                }
                store.GetAutoreplaceString("adn", true);
                if (round == 1) {
                    QString error;
                    // The result is the number of uses that could not be written, so 0 means that
                    // all of them reached the file.
                    QCOMPARE(store.CloseCounts(&error), 0);
                    QVERIFY(error.isEmpty());
                } else if (round == 2) {
                    store.SetFilename(other);
                    QCOMPARE(store.Filename(), other);
                }
                QCOMPARE(m_beeps, 0);
            }
            // Back in the rollback journal once nobody holds the file.
            QVERIFY(!QFile::exists(file + "-wal"));
            // Byte 18 of an SQLite header is the write version: 1 for the rollback journal, 2 for
            // write-ahead logging. This is checked before the file is opened again, since a new
            // store may change the mode.
            QCOMPARE(int(fileBytes(file).at(18)), 1);

            TPellAutoReplaceSql reopened(file);
            TAutoReplaceInfo info;
            QVERIFY(reopened.GetInfo("teh", info));
            QCOMPARE(info.ariCount, 40 * (round + 1));
            QCOMPARE(info.ariLastUsed, todayInt());
            QVERIFY(reopened.GetInfo("it's", info));
            QCOMPARE(info.ariCount, 40 * (round + 1));
            // A single use beside the many: the rarely used entry must get its one count per round
            // too.
            QCOMPARE(rawInt(file, count, "adn"), round + 1);
        }
    }

    // The count writer on its own: it commits unasked within its period (so a kill loses at
    // most that), and a file it cannot write keeps the counts queued for the next attempt.
    void countWriterRetriesAndReportsWhatItCouldNotWrite() {
        const char* count = "select usage_count from AutoReplace where source=?";
        const QString file = path("writer.qad");
        {
            TPellAutoReplaceSql store(file);
            QVERIFY(store.AddItem("teh", "the"));
        }
        // The store that made the file is gone by now, so this writer alone adds counts. A period
        // of 20 milliseconds keeps the wait below short.
        AutoReplaceCountWriter writer(file, std::chrono::milliseconds(20));
        writer.Count("teh", todayInt());
        writer.Count("teh", todayInt());
        // No flush is asked for: the macro looks again and again until the writer's own period has
        // brought both uses into the file.
        QTRY_COMPARE(rawInt(file, count, "teh"), 2);

        // Another program holds the file for writing.
        SqliteConnection holder;
        QVERIFY(holder.Open(file));
        QVERIFY(holder.Exec("BEGIN EXCLUSIVE"));
        writer.Count("teh", todayInt());
        QString error;
        // The failed flush must keep its use in the queue. With the one added next, two are
        // waiting when the lock is gone, and 2 + 2 gives the 4 read below.
        QVERIFY(!writer.Flush(&error));
        QVERIFY2(error.contains("locked"), qPrintable(error));
        writer.Count("teh", todayInt());
        QVERIFY(holder.Rollback());
        QVERIFY(writer.Flush(&error));
        // The same string held the "locked" message, so a successful flush has to empty it.
        QVERIFY(error.isEmpty());
        QCOMPARE(rawInt(file, count, "teh"), 4);

        // Still held at the close: the uses that never reached the file are counted once.
        QVERIFY(holder.Exec("BEGIN EXCLUSIVE"));
        writer.Count("teh", todayInt());
        writer.Count("teh", todayInt());
        // Close makes the last attempt and reports what stayed behind. Uses are counted, not
        // entries: "teh" twice gives 2.
        const AutoReplaceCountWriter::Lost lost = writer.Close();
        QCOMPARE(lost.uses, 2);
        QVERIFY(!lost.error.isEmpty());
        // After the close a use is dropped without being queued, and a second Close does not
        // report the earlier loss again.
        writer.Count("teh", todayInt());
        QCOMPARE(writer.Close().uses, 0);
        QVERIFY(holder.Rollback());
        QCOMPARE(rawInt(file, count, "teh"), 4);
    }

    // The store remembers its number of entries between calls, so each change must either adjust
    // that number or have it counted again.
    void changesKeepTheCountRight() {
        TPellAutoReplaceSql store(path("changes.qad"));
        watchBeeps(store);
        QVERIFY(store.AddItem("one", "1"));
        QVERIFY(store.AddItem("two", "2"));
        QCOMPARE(store.Count(), 2);
        // A duplicate fails with a beep and the count is taken afresh.
        QVERIFY(!store.AddItem("one", "again"));
        QCOMPARE(m_beeps, 1);
        QCOMPARE(store.Count(), 2);

        // Adding before the count was ever taken must not make it 0 or 1.
        TPellAutoReplaceSql reopened;
        reopened.SetFilename(store.Filename());
        // Nothing has asked this store for its count yet. The two entries already in the file must
        // be included, so the answer is 3.
        QVERIFY(reopened.AddItem("three", "3"));
        QCOMPARE(reopened.Count(), 3);
        QVERIFY(reopened.DeleteItem("two"));
        QCOMPARE(reopened.Count(), 2);
        QVERIFY(!reopened.Exists("two"));
    }

    void updateItemResetsTheCountOnlyWhenAsked() {
        TPellAutoReplaceSql store(path("update.qad"));
        QVERIFY(store.AddItem("teh", "the"));
        store.GetAutoreplaceString("teh", true);
        {
            SqliteConnection db;
            db.Open(store.Filename());
            // An old date is written past the store, so that keeping it and resetting it to today
            // can be told apart.
            db.Exec("update AutoReplace set date_added=20000101 where source='teh'");
        }
        TAutoReplaceInfo info;
        QVERIFY(store.UpdateItem("teh", "THE"));
        QVERIFY(store.GetInfo("teh", info));
        QCOMPARE(info.ariWith, QString("THE"));
        // The text has changed but the one use and the old date stay, because resetting is off
        // unless it is switched on.
        QCOMPARE(info.ariCount, 1);
        QCOMPARE(info.ariDateAdded, 20000101);

        store.SetResetCountWhenChanging(true);
        QVERIFY(store.UpdateItem("teh", "the"));
        QVERIFY(store.GetInfo("teh", info));
        QCOMPARE(info.ariCount, 0);
        QCOMPARE(info.ariDateAdded, todayInt());
        QCOMPARE(info.ariLastUsed, todayInt());
    }

    // Each clean-up gets an entry exactly on its limit and one a day beyond it. The limits are
    // given in weeks.
    void cleanUpsStopAtTheirBoundary() {
        TPellAutoReplaceSql store(path("cleanup.qad"));
        for (const char* source : {"used28", "used29", "never", "neverOld", "neverKept"}) {
            QVERIFY(store.AddItem(source, "x"));
        }
        {
            SqliteConnection db;
            db.Open(store.Filename());
            // The store sets dates and counts by itself, so past ones can only be written
            // directly. The values are bound in the order of the question marks, with the source
            // last.
            auto set = [&](const char* source, int added, int used, int count, int canRemove) {
                QVERIFY(
                    db.Exec("update AutoReplace set date_added=?, last_used=?, "
                            "usage_count=?, can_remove=? where source=?",
                            {qint64(added), qint64(used), qint64(count), qint64(canRemove),
                             QString(source)}));
            };
            set("used28", daysAgo(400), daysAgo(28), 3, 0);
            set("used29", daysAgo(400), daysAgo(29), 3, 0);
            set("never", daysAgo(14), 0, 0, 0);
            set("neverOld", daysAgo(15), 0, 0, 0);
            set("neverKept", daysAgo(400), 0, 0, 1);
        }
        // Taking the count now makes the store remember it, so the last check shows that the
        // clean-ups correct it.
        QCOMPARE(store.Count(), 5);
        // Four weeks are 28 days: "used28" stays and "used29" goes. Entries never used have 0 as
        // their last use, which is lower than any date, yet they must not be taken for long
        // unused.
        store.DeleteUnusedItems(4);
        QCOMPARE(listing(store), QStringList({"never", "neverKept", "neverOld", "used28"}));
        // Two weeks are 14 days since the entry was added: "never" stays and "neverOld", at 15,
        // goes. "neverKept" is far older but its can_remove of 1 protects it, and "used28" has
        // been used.
        store.DeleteNeverusedItems(2);
        QCOMPARE(listing(store), QStringList({"never", "neverKept", "used28"}));
        QCOMPARE(store.Count(), 3);
    }

    void legacyListIsImportedOnceIntoItsOwnDatabase() {
        const QString list = path("list.qac");
        {
            QFile f(list);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The text has a foreign section, an empty source and a repeated one. The literal is
            // broken before "en" because the e would be read as part of the hexadecimal escape.
            f.write(
                "[Other]\nskip=me\n[AutoReplace]\nteh=the\nTeh=The\nmfg=mit freundlichen "
                "Gr\xc3\xbc\xc3\x9f"
                "en\n=empty source\nteh=duplicate\nqt=it's \"q\"\n");
        }
        TPellAutoReplaceSql store;
        watchBeeps(store);
        // Naming a .qac list makes the store create a .qad of the same name beside it and work on
        // that.
        store.SetFilename(list);
        QCOMPARE(store.Filename(), path("list.qad"));
        QVERIFY(store.Active());
        QCOMPARE(listing(store), QStringList({"mfg", "qt", "Teh", "teh"}));
        QCOMPARE(store.GetAutoreplaceString("mfg", false),
                 QString::fromUtf8("mit freundlichen Grüßen"));
        QCOMPARE(store.GetAutoreplaceString("qt", false), QString("it's \"q\""));
        TAutoReplaceInfo info;
        QVERIFY(store.GetInfo("teh", info));
        // Of two lines with the same source the first wins; the second is refused as a duplicate.
        QCOMPARE(info.ariWith, QString("the"));
        QCOMPARE(info.ariDateAdded, todayInt());
        QCOMPARE(info.ariCount, 0);
        // Imported entries start unused, with 0 as the last use, but carry today as the date
        // added.
        QCOMPARE(info.ariLastUsed, 0);
        QCOMPARE(m_beeps, 1);  // one for the empty source and the duplicate together

        // A later new database (another project's) starts empty.
        store.SetFilename(path("other.qad"));
        QVERIFY(store.Active());
        QCOMPARE(store.Count(), 0);

        // Naming the list again opens its database without importing a second time.
        store.SetFilename(list);
        QCOMPARE(store.Filename(), path("list.qad"));
        QVERIFY(store.Active());
        // Still the four entries and no more: the database exists already, so it is opened and the
        // list is not read into it again.
        QCOMPARE(store.Count(), 4);
    }

    void legacyListReading_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("entries");  // source=replacement
        QTest::newRow("section name in any case, spaces trimmed, comments skipped")
            << QByteArray("[autoreplace]\r\n ; note\r\n teh = the \r\n\r\nabt=about\r\n")
            << QStringList({"teh=the", "abt=about"});
        QTest::newRow("only its own section")
            << QByteArray("[A]\nx=1\n[AutoReplace]\ny=2\n[B]\nz=3\n") << QStringList({"y=2"});
        QTest::newRow("no section") << QByteArray("teh=the\n") << QStringList();
        // Both lines give an entry with an empty source and an empty replacement, even "=x". The
        // parser keeps them, and the refusal comes at the import.
        QTest::newRow("line without a name")
            << QByteArray("[AutoReplace]\nnoequals\n=x\n") << QStringList({"=", "="});
        // The value is looked up by name, so both lines yield the first one. The entry still
        // appears twice, and the import meets the second as a duplicate.
        QTest::newRow("repeated name reads its first value")
            << QByteArray("[AutoReplace]\na=1\na=2\n") << QStringList({"a=1", "a=1"});
        // These bytes are not valid UTF-8, so the text is read in the Windows code page, where
        // they are curly quotes and the euro sign.
        QTest::newRow("Windows code page") << QByteArray("[AutoReplace]\nq=\x93x\x94 \x80\n")
                                           << QStringList({"q=\u201cx\u201d \u20ac"});
        // The byte order mark stands before the bracket and must be dropped, or the section's name
        // would not be recognised.
        QTest::newRow("UTF-8 with BOM") << QByteArray(
                                               "\xef\xbb\xbf[AutoReplace]\ngr=Gr\xc3\xbc\xc3\x9f"
                                               "e\n")
                                        << QStringList({"gr=Grüße"});
    }
    void legacyListReading() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, entries);
        QStringList read;
        for (const auto& entry : ParseLegacyAutoReplaceList(content)) {
            read << entry.source + "=" + entry.replacement;
        }
        QCOMPARE(read, entries);
    }

    // Only the extension decides, and it is compared with its case: "LIST.QAD" is refused although
    // "list.qad" would do.
    void refusedNamesLeaveTheStoreInactive_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("capital extension") << "LIST.QAD";
        QTest::newRow("other extension") << "list.txt";
        QTest::newRow("no extension") << "list";
        QTest::newRow("empty") << "";
    }
    void refusedNamesLeaveTheStoreInactive() {
        QFETCH(QString, name);
        // The store starts on a good file, so the test shows that a refused name also lets go of
        // the earlier one.
        TPellAutoReplaceSql store(path("refuse.qad"));
        QVERIFY(store.Active());
        // An empty name is passed as it is; through path() it would turn into the folder's own
        // path.
        store.SetFilename(name.isEmpty() ? name : path(name));
        QVERIFY(!store.Active());
        QCOMPARE(store.Filename(), QString());
        QCOMPARE(store.GetAutoreplaceString("x", true), QString());
    }

    void oldVersionGetsItsIndexRebuilt() {
        const QString file = path("old.qad");
        {
            TPellAutoReplaceSql store(file);
            QVERIFY(store.AddItem("b", "x"));
            QVERIFY(store.AddItem("A", "x"));
        }
        {
            SqliteConnection db;
            db.Open(file);
            // The age is only simulated by the version row. Opening the file must then bring it
            // back to 1.0 and leave a listing in the right order.
            QVERIFY(db.Exec("update Info set ivalue='0.9' where iname='Version'"));
        }
        TPellAutoReplaceSql store(file);
        QVERIFY(store.Active());
        QCOMPARE(rawText(file, "select ivalue from Info where iname=?", "Version"), QString("1.0"));
        QCOMPARE(listing(store), QStringList({"A", "b"}));
    }

    void unreadableDatabasesAreRefusedAndKept_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("dropVersion");
        QTest::newRow("corrupt file") << "corrupt.qad" << false;
        // Without Version and without the collated index the upgrade cannot drop it.
        QTest::newRow("no version, no index") << "cli-made.qad" << true;
    }
    void unreadableDatabasesAreRefusedAndKept() {
        QFETCH(QString, fixture);
        QFETCH(bool, dropVersion);
        const QString file = path("refused-" + fixture);
        // QFile::copy does not overwrite, so a file of that name has to go first.
        QFile::remove(file);
        QVERIFY(QFile::copy(QUILLAN_TEST_DATA "/typing/" + fixture, file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        if (dropVersion) {
            SqliteConnection db;
            db.Open(file);
            QVERIFY(db.Exec("delete from Info where iname='Version'"));
        }
        // Taken after the version row is deleted and that connection closed, so the comparison at
        // the end covers only what the store itself does.
        const QByteArray before = fileBytes(file);

        TPellAutoReplaceSql store(path("working.qad"));
        watchBeeps(store);
        store.SetFilename(file);
        QVERIFY(!store.Active());
        QCOMPARE(store.Filename(), QString());
        QCOMPARE(m_beeps, 1);
        // The store gives up its working file too: it counts 0 entries and refuses new ones
        // instead of going on with the old database.
        QCOMPARE(store.Count(), 0);
        QVERIFY(!store.AddItem("a", "b"));
        // Byte for byte the same, so a failed upgrade leaves no half-made change behind.
        QCOMPARE(fileBytes(file), before);
    }

    // SQLite creates a missing file but not a missing folder, so this creation must fail. Unlike a
    // refused name, the name stays set.
    void creationFailureKeepsTheNameAndStoresNothing() {
        TPellAutoReplaceSql store(path("before.qad"));
        QVERIFY(store.AddItem("teh", "the"));
        const QString file = path("missing-folder/new.qad");
        store.SetFilename(file);
        QCOMPARE(store.Filename(), file);
        QVERIFY(!store.AddItem("a", "b"));
        // "teh" was in the earlier database, which must no longer answer once another file has
        // been named.
        QCOMPARE(store.GetAutoreplaceString("teh", true), QString());
        QCOMPARE(store.Count(), 0);
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(tst_AutoReplaceStore)
#include "tst_AutoReplaceStore.moc"
