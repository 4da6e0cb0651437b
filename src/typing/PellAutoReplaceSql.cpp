// The SQLite autoreplacement store. Every value reaches SQLite as a bound parameter; text is
// still stored in the escaped form that existing databases use.
#include "PellAutoReplaceSql.h"

#include "LegacyAutoReplaceList.h"
#include "StoredTextEscaping.h"

#include <QFileInfo>

namespace {
// Keeps the autoreplacement entries in a database table and answers lookups, listings and edits
// with SQL run through one connection. Naming a file opens and checks an existing database, or
// creates one and, for a plain list, fills it from that list. Entry texts are escaped on the way
// in, and the same escaping is applied to a source before it is looked up. The number of entries
// is cached, with -1 meaning unknown, and a listing is a snapshot that GetFirst takes and GetNext
// walks. The order of these statements matters: the indexes need their table, and Check_db_version
// picks the collated index by its position.
const char* const kCreateStatements[] = {
    "CREATE TABLE Info (iname varchar(255) primary key, ivalue varchar(255))",
    ("CREATE TABLE AutoReplace (source varchar(255) primary key, replace_with varchar(255), "
     "can_remove int, date_added int, last_used int, usage_count int)"),
    "CREATE INDEX CollatedSourceIdx on AutoReplace (source COLLATE AnsiNoCase)",
    "CREATE INDEX UsageCountIdx on AutoReplace (usage_count DESC)",
    "CREATE INDEX LastUsedIdx on AutoReplace (last_used)",
    "CREATE INDEX DateAddedIdx on AutoReplace (date_added)",
};
// The values are bound by position, so the lists in ImportLegacyList and AddItem must follow this
// column order.
const char kInsert[] =
    "insert into AutoReplace(source, replace_with, can_remove, date_added, last_used, "
    "usage_count) values(?, ?, ?, ?, ?, ?)";
// The column has no collation of its own, so the match is exact and case-sensitive, and the
// primary key limits it to one row.
const char kSelectSource[] = "select * from AutoReplace where source=?";
const char kSelectAll[] = "select * from AutoReplace order by source COLLATE AnsiNoCase";
const char kCurrentVersion[] = "1.0";

// The extension with its dot, compared exactly: "LIST.QAD" is no database name.
QString extensionOf(const QString& fileName) {
    // Only the last path component is searched, so a dot in a folder name does not count:
    // "my.lists/words" has no extension.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.sliced(dot);
}

QString withExtension(const QString& fileName, const QString& extension) {
    // Cuts the old extension off by its length and appends the new one: "words.qac" loses 4 of its
    // 9 characters and becomes "words.qad". A name without an extension just gains one.
    return fileName.first(fileName.size() - extensionOf(fileName).size()) + extension;
}

int today() {
    return TPellAutoReplaceSql::DateToInt(QDate::currentDate());
}

// Reads columns by number from a "select *", so it depends on the column order of the CREATE TABLE
// statement.
TAutoReplaceInfo infoFromRow(const SqliteRow& row) {
    TAutoReplaceInfo info;
    info.ariReplace = row.Text(0);
    info.ariWith = UnescapeStoredText(row.Text(1));
    info.ariCanRemove = row.Int(2);
    info.ariDateAdded = row.Int(3);
    info.ariLastUsed = row.Int(4);
    info.ariCount = row.Int(5);
    return info;
}
}  // namespace

// Month 3 and day 7 add 300 + 7 to the year times 10000. Since the year weighs most and the day
// least, comparing two such numbers compares the dates, which the cleanup queries rely on.
int TPellAutoReplaceSql::DateToInt(const QDate& date) {
    return date.year() * 10000 + date.month() * 100 + date.day();
}

TPellAutoReplaceSql::TPellAutoReplaceSql(const QString& fileName) {
    if (!fileName.isEmpty()) {
        // During construction this virtual call, and those it leads to, reach this class's
        // versions and not those of a class derived from it.
        SetFilename(fileName);
    }
}

TPellAutoReplaceSql::~TPellAutoReplaceSql() {
    m_db.Close();
}

bool TPellAutoReplaceSql::openChecked(const QString& fileName) {
    // The order matters: the version check may rebuild an index that uses the AnsiNoCase
    // collation, so the collation must be registered on the connection first.
    if (m_db.Open(fileName) && m_db.RegisterAnsiNoCase() && Check_db_version()) {
        return true;
    }
    m_db.Close();
    return false;
}

// Settles which database a name stands for, opens it if it exists, and leaves the rest to
// applyFilename, which calls CreateAutoReplaceFile for a missing one. After "words.qac" the stored
// name is "words.qad", so naming the list again passes the first test and reopens the database. A
// name with any other extension, or one whose database fails its check, ends as an empty file name
// and an inactive store.
void TPellAutoReplaceSql::SetFilename(const QString& fileName) {
    if (fileName == m_fileName) {
        if (fileName.isEmpty()) {
            SetActive(false);
        }
        return;
    }
    // The connection, count and listing belong to the previous file and must go before another one
    // is opened.
    m_db.Forget();
    m_cachedCount = -1;
    m_iterationRow = -1;
    m_listing.clear();
    // A legacy list is imported only into the database made from it, never into a later one.
    m_legacyListFile.clear();

    QString use;
    const QString extension = extensionOf(fileName);
    if (extension == QLatin1String(".qad")) {
        use = fileName;
        if (QFileInfo::exists(fileName)) {
            if (openChecked(fileName)) {
                // The connection is already open here, so the ReadAutoReplaceList this triggers
                // does not open it a second time.
                SetActive(true);
            } else {
                use.clear();
                SetActive(false);
            }
        }
    } else if (extension == QLatin1String(".qac")) {
        use = withExtension(fileName, QStringLiteral(".qad"));
        if (QFileInfo::exists(use)) {
            // The database made from this list earlier: open and check it as if named directly.
            if (openChecked(use)) {
                SetActive(true);
            } else {
                use.clear();
                SetActive(false);
            }
        } else {
            // Only remembered here; CreateAutoReplaceFile does the import once the new tables
            // exist.
            m_legacyListFile = fileName;
        }
    } else {
        SetActive(false);
    }
    applyFilename(use);
    m_legacyListFile.clear();
}

void TPellAutoReplaceSql::CreateAutoReplaceFile() {
    // On failure the connection also forgets the file, so nothing reconnects to a half-made
    // database until a file is named again.
    if (!m_db.Open(m_fileName) || !m_db.RegisterAnsiNoCase()) {
        m_db.Forget();
        return;
    }
    for (const char* statement : kCreateStatements) {
        if (!m_db.Exec(statement)) {
            m_db.Forget();
            return;
        }
    }
    SetActive(true);
    dbInsertOption(QStringLiteral("Created"), QString::number(today()));
    dbInsertOption(QStringLiteral("Version"), QLatin1String(kCurrentVersion));
    m_db.Commit();
    // The list is imported only if its own name leads to the database just created.
    if (!m_legacyListFile.isEmpty() &&
        withExtension(m_legacyListFile, QStringLiteral(".qad")) == m_fileName) {
        ImportLegacyList();
    }
}

bool TPellAutoReplaceSql::dbInsertOption(const QString& name, const QString& value) {
    return m_db.Exec("insert or replace into Info (iname, ivalue) values(?, ?)",
                     {EscapeStoredText(name), EscapeStoredText(value)});
}

QString TPellAutoReplaceSql::dbReadOptionString(const QString& name, const QString& defaultValue) {
    QStringList values;
    const bool ok = m_db.Exec("select * from Info where iname=?", {EscapeStoredText(name)},
                              [&](const SqliteRow& row) { values << row.Text(1); });
    // The default also covers a failed query and a missing name.
    if (!ok || values.size() != 1) {
        return defaultValue;
    }
    return UnescapeStoredText(values.first());
}

// Accepts a database at the current version or above and brings an older one up to date by
// rebuilding its collated index. A database without a version entry counts as "0.0" and is
// therefore rebuilt.
bool TPellAutoReplaceSql::Check_db_version() {
    const QString version = dbReadOptionString(QStringLiteral("Version"), QStringLiteral("0.0"));
    if (QString::localeAwareCompare(version, QLatin1String(kCurrentVersion)) >= 0) {
        return true;
    }
    // Dropping and recreating form one transaction, so a failure brings the old index back. The
    // version is written only after success, so a failed rebuild is tried again at the next
    // opening.
    m_db.Begin();
    if (m_db.Exec("DROP INDEX CollatedSourceIdx") && m_db.Exec(kCreateStatements[2])) {
        m_db.Commit();
        dbInsertOption(QStringLiteral("Version"), QLatin1String(kCurrentVersion));
        return true;
    }
    m_db.Rollback();
    beep();
    return false;
}

void TPellAutoReplaceSql::ImportLegacyList() {
    const auto entries = ReadLegacyAutoReplaceList(m_legacyListFile);
    if (entries.empty()) {
        return;
    }
    const qint64 date = today();
    bool failed = false;
    // One transaction for the whole list spares a separate disk write for each entry.
    m_db.Begin();
    for (const LegacyAutoReplaceEntry& entry : entries) {
        if (entry.source.isEmpty()) {
            failed = true;
            continue;
        }
        // A source that occurs twice violates the primary key. Only that insert fails; the loop
        // goes on and the earlier entry stays.
        if (!m_db.Exec(kInsert, {EscapeStoredText(entry.source),
                                 EscapeStoredText(entry.replacement), 0, date, 0, 0})) {
            failed = true;
        }
    }
    m_db.Commit();
    m_cachedCount = -1;
    // One beep stands for all the failed entries together.
    if (failed) {
        beep();
    }
}

// Loads no entries, since queries go to the database directly. It only reconnects an active store
// whose connection is closed but still knows its file; after Forget there is no name and nothing
// happens.
void TPellAutoReplaceSql::ReadAutoReplaceList() {
    if (m_active && !m_db.IsOpen() && !m_db.FileName().isEmpty()) {
        if (m_db.Open(m_db.FileName())) {
            m_db.RegisterAnsiNoCase();
        }
    }
}

void TPellAutoReplaceSql::RemoveAutoReplaceList() {
    m_cachedCount = -1;
    m_iterationRow = -1;
    m_listing.clear();
}

int TPellAutoReplaceSql::GetCount() {
    if (m_cachedCount < 0) {
        std::vector<int> counts;
        m_db.Exec("select count(*) from AutoReplace", {},
                  [&](const SqliteRow& row) { counts.push_back(row.Int(0)); });
        if (counts.size() == 1) {
            m_cachedCount = counts.front();
        }
    }
    // A failed query reports 0 but leaves the cache unknown, so the next call asks again.
    return m_cachedCount < 0 ? 0 : m_cachedCount;
}

// Shared end of AddItem and DeleteItem, whose statement has already run when this is called. With
// 10 cached, an add gives 11, while a failure makes the next GetCount query the table.
bool TPellAutoReplaceSql::countedChange(bool ok, int delta) {
    if (!ok) {
        beep();
        m_cachedCount = -1;
    } else if (m_cachedCount >= 0) {
        // A count not taken yet stays so and is taken afresh when asked for.
        m_cachedCount += delta;
    }
    m_db.Commit();
    return ok;
}

bool TPellAutoReplaceSql::selectSource(const QString& source, std::vector<TAutoReplaceInfo>& rows) {
    rows.clear();
    return m_db.Exec(kSelectSource, {EscapeStoredText(source)},
                     [&](const SqliteRow& row) { rows.push_back(infoFromRow(row)); });
}

bool TPellAutoReplaceSql::selectAll(std::vector<TAutoReplaceInfo>& rows) {
    rows.clear();
    return m_db.Exec(kSelectAll, {},
                     [&](const SqliteRow& row) { rows.push_back(infoFromRow(row)); });
}

QString TPellAutoReplaceSql::GetAutoreplaceString(const QString& source, bool incCounter) {
    if (!m_active) {
        return {};
    }
    std::vector<TAutoReplaceInfo> rows;
    if (!selectSource(source, rows) || rows.size() != 1) {
        return {};
    }
    // Counting a use also sets last_used, which DeleteUnusedItems goes by. The new count is the
    // one just read plus 1.
    if (incCounter && !m_db.Exec("update AutoReplace set last_used=?, usage_count=? where source=?",
                                 {qint64(today()), qint64(rows.front().ariCount) + 1,
                                  EscapeStoredText(source)})) {
        beep();
        return {};
    }
    return rows.front().ariWith;
}

bool TPellAutoReplaceSql::Exists(const QString& source) {
    std::vector<TAutoReplaceInfo> rows;
    return selectSource(source, rows) && rows.size() == 1;
}

bool TPellAutoReplaceSql::GetInfo(const QString& source, TAutoReplaceInfo& info) {
    std::vector<TAutoReplaceInfo> rows;
    if (!selectSource(source, rows) || rows.size() != 1) {
        return false;
    }
    info = rows.front();
    return true;
}

// Takes the snapshot that GetNext walks, so entries changed afterwards do not show until GetFirst
// runs again. A listing whose size differs from the count has the collated indexes rebuilt and is
// read once more.
bool TPellAutoReplaceSql::GetFirst(TAutoReplaceInfo& info) {
    const int count = GetCount();
    selectAll(m_listing);
    if (int(m_listing.size()) != count) {
        // A database last written without our collation can hold its index out of order.
        m_db.Exec("REINDEX AnsiNoCase");
        selectAll(m_listing);
    }
    if (m_listing.empty()) {
        m_iterationRow = -1;
        return false;
    }
    info = m_listing.front();
    // Holds the index of the next entry to give. With three entries, GetNext returns those at 1
    // and 2, then finds 3 past the end, sets -1 and returns false until GetFirst starts anew.
    m_iterationRow = 1;
    return true;
}

bool TPellAutoReplaceSql::GetNext(TAutoReplaceInfo& info) {
    if (m_iterationRow <= 0 || m_iterationRow >= int(m_listing.size())) {
        m_iterationRow = -1;
        return false;
    }
    info = m_listing[m_iterationRow++];
    return true;
}

bool TPellAutoReplaceSql::AddItem(const QString& replace, const QString& with) {
    return countedChange(m_db.Exec(kInsert, {EscapeStoredText(replace), EscapeStoredText(with), 0,
                                             qint64(today()), 0, 0}),
                         1);
}

bool TPellAutoReplaceSql::UpdateItem(const QString& replace, const QString& newWith) {
    // With the reset option the entry starts over as added today and unused, which postpones its
    // removal by DeleteNeverusedItems. Its last_used stays, so DeleteUnusedItems still judges it
    // by the old date.
    const bool ok =
        m_resetCountWhenChanging
            ? m_db.Exec(
                  "update AutoReplace set replace_with=?, date_added=?, usage_count=? "
                  "where source=?",
                  {EscapeStoredText(newWith), qint64(today()), 0, EscapeStoredText(replace)})
            : m_db.Exec("update AutoReplace set replace_with=? where source=?",
                        {EscapeStoredText(newWith), EscapeStoredText(replace)});
    if (!ok) {
        beep();
        m_cachedCount = -1;
        return false;
    }
    m_db.Commit();
    return true;
}

bool TPellAutoReplaceSql::DeleteItem(const QString& source) {
    return countedChange(
        m_db.Exec("delete from AutoReplace where source=?", {EscapeStoredText(source)}), -1);
}

void TPellAutoReplaceSql::deleteBefore(const char* sql, int weeks) {
    // Two weeks give the date 14 days ago. The queries compare with "less than", so an entry dated
    // exactly on the cut-off day is kept. The product is formed in 64 bits so that a large week
    // count cannot overflow an int.
    const int cutOff = DateToInt(QDate::currentDate().addDays(-7 * qint64(weeks)));
    if (!m_db.Exec(sql, {qint64(cutOff)})) {
        beep();
    }
    // The number of deleted rows is not known here, so the count is taken afresh when next needed.
    m_cachedCount = -1;
    m_db.Commit();
}

void TPellAutoReplaceSql::DeleteUnusedItems(int weeks) {
    // Entries never used hold 0 in last_used, which is below every cut-off; the first condition
    // keeps them out of this cleanup.
    deleteBefore("delete from AutoReplace where last_used > 0 and last_used < ? and can_remove=0",
                 weeks);
}

void TPellAutoReplaceSql::DeleteNeverusedItems(int weeks) {
    deleteBefore("delete from AutoReplace where date_added < ? and usage_count=0 and can_remove=0",
                 weeks);
}
