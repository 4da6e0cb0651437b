// The autoreplacement store on an SQLite database file (".qad"), which also takes the older
// plain list (".qac") by making a database beside it and importing the list once.
#pragma once

#include "AutoReplaceCountWriter.h"
#include "PellAutoReplaceBase.h"
#include "SqliteConnection.h"

#include <QDate>

#include <memory>
#include <vector>

class TPellAutoReplaceSql : public TPellAutoReplaceBase {
public:
    explicit TPellAutoReplaceSql(const QString& fileName = {});
    ~TPellAutoReplaceSql() override;

    void SetFilename(const QString& fileName) override;

    int GetCount() override;
    void CreateAutoReplaceFile() override;
    void ReadAutoReplaceList() override;
    void RemoveAutoReplaceList() override;
    QString GetAutoreplaceString(const QString& source, bool incCounter) override;
    bool Exists(const QString& source) override;
    bool GetFirst(TAutoReplaceInfo& info) override;
    bool GetNext(TAutoReplaceInfo& info) override;
    bool GetInfo(const QString& source, TAutoReplaceInfo& info) override;
    bool DeleteItem(const QString& source) override;
    bool AddItem(const QString& replace, const QString& with) override;
    bool UpdateItem(const QString& replace, const QString& newWith) override;
    void DeleteUnusedItems(int weeks) override;
    void DeleteNeverusedItems(int weeks) override;

    bool dbInsertOption(const QString& name, const QString& value);
    QString dbReadOptionString(const QString& name, const QString& defaultValue);
    bool Check_db_version();
    void ImportLegacyList();

    // Counted uses are queued and written by a thread of their own, at most a second late.
    // Flush writes them now and waits; false while some could not be written (they stay
    // queued). CloseCounts makes the last attempt and says what was lost.
    bool FlushCounts(QString* error = nullptr);
    int CloseCounts(QString* error) override;

    // Dates as the store writes them: the eight digits yyyymmdd read as a number.
    static int DateToInt(const QDate& date);

private:
    bool openChecked(const QString& fileName);
    // Before anything that reads or changes counts: the queued ones are written first.
    void settleCounts();
    // Before the store lets go of its file.
    void closeCountsQuietly();
    bool selectSource(const QString& source, std::vector<TAutoReplaceInfo>& rows);
    bool selectAll(std::vector<TAutoReplaceInfo>& rows);
    void deleteBefore(const char* sql, int weeks);
    // Adjusts the cached count after an add or delete, or forgets it after a failure.
    bool countedChange(bool ok, int delta);

    SqliteConnection m_db;
    std::unique_ptr<AutoReplaceCountWriter> m_counts;
    QString m_legacyListFile;
    int m_cachedCount = -1;
    int m_iterationRow = -1;
    std::vector<TAutoReplaceInfo> m_listing;
};
