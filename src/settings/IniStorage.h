// Typed access by path to the settings file held in memory. A path is names joined by
// "\": the last is the key, the rest the section (itself free to hold "\"); a path without
// "\" addresses the default section [TMainForm]. Writes change only the copy in memory;
// the file is written at a flush.
#pragma once

#include "IniFile.h"

#include <QString>
#include <QStringList>
#include <optional>

class IniStorage {
public:
    static constexpr const char* DefaultSection = "TMainForm";

    explicit IniStorage(QString fileName);

    // Reads the file. A file that could not be read whole is first kept aside as
    // "<name>.damaged", so that the next flush does not replace it unseen.
    IniFile::LoadResult Load();
    // Where a damaged file was kept by Load, empty when nothing was kept.
    QString DamagedCopy() const { return m_damagedCopy; }

    bool Flush(QString* error = nullptr);
    QString FileName() const { return m_fileName; }
    IniFile& File() { return m_file; }
    const IniFile& File() const { return m_file; }

    static std::pair<QString, QString> SplitPath(const QString& path);

    std::optional<QString> ReadRaw(const QString& path) const;
    bool ValueExists(const QString& path) const;
    QString ReadString(const QString& path, const QString& defaultValue = {}) const;
    void WriteString(const QString& path, const QString& value);
    // Decimal integers; a present but empty value reads as 0, anything else unreadable as
    // the default.
    int ReadInteger(const QString& path, int defaultValue) const;
    void WriteInteger(const QString& path, int value);
    // The two Boolean rules of the file: only 1 is true, or anything but 0 is true.
    bool ReadBool1(const QString& path, bool defaultValue) const;
    bool ReadBoolNonZero(const QString& path, bool defaultValue) const;
    void WriteBool(const QString& path, bool value);
    double ReadDateTime(const QString& path, double defaultValue) const;
    void WriteDateTime(const QString& path, double value);
    void WriteDateTimeString(const QString& path, double value);
    // Lists: the section at `path` holds Count and <itemName>0, <itemName>1, ...
    QStringList ReadStringList(const QString& path,
                               const QString& itemName = QStringLiteral("Item")) const;
    void WriteStringList(const QString& path, const QStringList& items,
                         const QString& itemName = QStringLiteral("Item"));
    void DeleteValue(const QString& path);
    // Deletes the section named by `path` and every section below it ("path\...").
    void DeleteSubtree(const QString& path);
    // The keys stored in the section named by `path`.
    QStringList ValueNames(const QString& path) const;

private:
    QString m_fileName;
    IniFile m_file;
    QString m_damagedCopy;
};
