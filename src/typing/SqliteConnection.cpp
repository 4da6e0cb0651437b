// The SQLite connection behind the autoreplacement store.
#include "SqliteConnection.h"

#include "AnsiNoCase.h"

#include <sqlite3.h>

// Wraps one SQLite handle: it opens and closes the file, runs statements with bound values and
// hands result rows to a callback. Exec is the way through for queries, taking its statement from
// a cache that lives as long as the connection. Rows read straight from the running statement, so
// they are of use only inside the callback. The last error text is kept for failures. Collations
// and cached statements belong to the handle and are gone after Close.
int SqliteRow::Int(int column) const {
    return sqlite3_column_int(m_stmt, column);
}

qint64 SqliteRow::Int64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

QString SqliteRow::Text(int column) const {
    const void* text = sqlite3_column_text16(m_stmt, column);
    if (!text) {
        return {};
    }
    // Asked after the text, because that call converts the value to UTF-16 and the size must be
    // that of the converted form. Bytes are halved to get characters, and QString copies them
    // before SQLite reuses the buffer.
    const int bytes = sqlite3_column_bytes16(m_stmt, column);
    return QString(reinterpret_cast<const QChar*>(text), bytes / 2);
}

SqliteConnection::~SqliteConnection() {
    Close();
}

bool SqliteConnection::Open(const QString& fileName) {
    Close();
    // Kept even if opening fails, and by Close as well; only Forget clears it. That is what lets a
    // store reconnect later.
    m_fileName = fileName;
    const QByteArray path = fileName.toUtf8();
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite usually hands out a handle even when opening fails, and it must still be closed.
        // The message is therefore read first, and closing a null handle does nothing.
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    // Another instance of the program may hold the file for a moment.
    sqlite3_busy_timeout(m_db, 2000);
    // Room for a large list in memory (16 MB at most), so that filling the list window again
    // does not read the whole file through the system each time.
    sqlite3_exec(m_db, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    return true;
}

void SqliteConnection::finalizeAll() {
    for (auto& [sql, stmt] : m_statements) {
        sqlite3_finalize(stmt);
    }
    m_statements.clear();
}

void SqliteConnection::Close() {
    // Comes first because sqlite3_close refuses to close a handle that still has unfinalized
    // statements.
    finalizeAll();
    if (m_db && m_restoreRollbackJournal) {
        // Needs the file to itself; another connection still on it switches it back later.
        sqlite3_busy_timeout(m_db, 0);
        sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    m_restoreRollbackJournal = false;
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

void SqliteConnection::Forget() {
    Close();
    m_fileName.clear();
}

// Compiles each statement once per connection and reuses it. A statement that fails to compile is
// not stored, so it is tried again next time.
sqlite3_stmt* SqliteConnection::prepared(const char* sql) {
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) {
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return nullptr;
    }
    m_statements.emplace(sql, stmt);
    return stmt;
}

// Binds the values in order, steps to the end and reports whether SQLite finished without an
// error. Rows delivered before a failure have already reached the handler. The handler must not
// run the same sql again, since it would get the very statement still being stepped.
bool SqliteConnection::Exec(const char* sql, std::initializer_list<Value> values,
                            const RowHandler& onRow) {
    if (!m_db) {
        m_lastError = QStringLiteral("no database open");
        return false;
    }
    sqlite3_stmt* stmt = prepared(sql);
    if (!stmt) {
        return false;
    }
    // SQLite numbers parameters from 1.
    int index = 1;
    for (const Value& value : values) {
        if (const auto* number = std::get_if<qint64>(&value)) {
            sqlite3_bind_int64(stmt, index, *number);
        } else {
            const QString& text = std::get<QString>(value);
            // The length is given in bytes, and SQLITE_TRANSIENT makes SQLite take its own copy of
            // the text.
            sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * sizeof(char16_t)),
                                SQLITE_TRANSIENT);
        }
        ++index;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (onRow) {
            onRow(SqliteRow(stmt));
        }
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    // The statement stays in the cache, so it is reset to end its read of the database and to be
    // ready for the next call. Clearing the bindings keeps old values out of that call.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

bool SqliteConnection::InTransaction() const {
    return m_db && !sqlite3_get_autocommit(m_db);
}

bool SqliteConnection::Commit() {
    // Outside a transaction each statement has already committed itself and COMMIT would be an
    // error, so callers may call this after any change.
    if (!InTransaction()) {
        return true;
    }
    return Exec("COMMIT");
}

bool SqliteConnection::Rollback() {
    if (!InTransaction()) {
        return true;
    }
    return Exec("ROLLBACK");
}

bool SqliteConnection::UseWriteAheadLog() {
    if (!m_db) {
        return false;
    }
    QString mode;
    // Where the log cannot be made (a read-only folder) the mode stays as it was.
    Exec("PRAGMA journal_mode=WAL", {}, [&](const SqliteRow& row) { mode = row.Text(0); });
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    // Tells Close to switch the file back to the rollback journal.
    m_restoreRollbackJournal = true;
    return true;
}

namespace {
// SQLite passes lengths in bytes and does not end the strings with a zero, so both lengths must go
// along.
int ansiNoCaseCollation(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return AnsiNoCaseCompareUtf8(static_cast<const char*>(a), lengthA, static_cast<const char*>(b),
                                 lengthB);
}
}  // namespace

// Must be repeated after each Open, because SQLite keeps a collation per connection. Without it,
// statements that sort by AnsiNoCase or change an index built on it fail.
bool SqliteConnection::RegisterAnsiNoCase() {
    if (!m_db) {
        return false;
    }
    const int rc = sqlite3_create_collation_v2(m_db, "AnsiNoCase", SQLITE_UTF8, nullptr,
                                               ansiNoCaseCollation, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    return rc == SQLITE_OK;
}
