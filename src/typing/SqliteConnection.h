// A thin RAII handle on one SQLite connection: opening and closing a file, statements with
// bound values only (prepared once and kept), transactions and the AnsiNoCase collation.
// Nothing above this class sees a sqlite3 type.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

// One cell of the row being read, by column number.
class SqliteRow {
public:
    explicit SqliteRow(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    int Int(int column) const;
    qint64 Int64(int column) const;
    QString Text(int column) const;

private:
    sqlite3_stmt* m_stmt;
};

class SqliteConnection {
public:
    using Value = std::variant<qint64, QString>;
    using RowHandler = std::function<void(const SqliteRow&)>;

    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens the file read-write, creating it when missing; closes any previous one.
    bool Open(const QString& fileName);
    void Close();
    // Closes and drops the file name, so nothing reconnects to it.
    void Forget();
    bool IsOpen() const { return m_db != nullptr; }
    // The file named by the last Open, kept after Close so the connection can reconnect.
    QString FileName() const { return m_fileName; }

    // Runs one statement; `?` placeholders take the values in order. Each result row is handed
    // to onRow while the statement steps. Returns false (and keeps the error text) on failure.
    bool Exec(const char* sql, std::initializer_list<Value> values = {},
              const RowHandler& onRow = {});

    bool InTransaction() const;
    bool Begin() { return Exec("BEGIN"); }
    // COMMIT outside a transaction is a harmless no-op here rather than an error.
    bool Commit();
    bool Rollback();

    // Switches the file to the write-ahead log, so that reading on one connection never waits
    // for another one's commit, nor a commit for the disk's sync of the database file. Close
    // switches it back to the rollback journal when no other connection holds the file, so the
    // file on disk stays as older versions of the program wrote it.
    bool UseWriteAheadLog();

    // Compares with A-Z folded to a-z first, then exactly; the order of the listing.
    bool RegisterAnsiNoCase();

    QString LastError() const { return m_lastError; }

private:
    sqlite3_stmt* prepared(const char* sql);
    void finalizeAll();

    sqlite3* m_db = nullptr;
    QString m_fileName;
    QString m_lastError;
    bool m_restoreRollbackJournal = false;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};
