// Path-addressed typed reads and writes over the in-memory settings file.
#include "IniStorage.h"

#include "DateTimeCodec.h"

#include <QFile>

IniStorage::IniStorage(QString fileName) : m_fileName(std::move(fileName)) {}

// Clearing m_damagedCopy first keeps DamagedCopy from reporting a copy made by an earlier call.
// When neither the copy nor the rename works, the unparsed lines stay in m_file, since no other
// place holds them.
IniFile::LoadResult IniStorage::Load() {
    m_damagedCopy.clear();
    const IniFile::LoadResult result = m_file.load(m_fileName);
    if (result.status == IniFile::LoadStatus::Damaged ||
        result.status == IniFile::LoadStatus::Unreadable) {
        const QString copy = m_fileName + QStringLiteral(".damaged");
        // QFile::copy and QFile::rename both refuse to overwrite an existing target, so the
        // previous copy has to go first; only the latest one is kept.
        QFile::remove(copy);
        // A copy keeps the original in place for anyone else reading it; an unreadable file
        // may refuse to be copied, and is then moved aside instead.
        if (QFile::copy(m_fileName, copy) || QFile::rename(m_fileName, copy)) {
            m_damagedCopy = copy;
            m_file.dropUnparsedLines();
        }
    }
    return result;
}

bool IniStorage::Flush(QString* error) {
    return m_file.save(m_fileName, error);
}

// Cuts at the last backslash: "A\B\C" has it at index 3 and gives section "A\B" and key "C", while
// "Left" gives section "TMainForm" and key "Left". A path ending in a backslash gives an empty
// key.
std::pair<QString, QString> IniStorage::SplitPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0)
        return {QString::fromLatin1(DefaultSection), path};
    return {path.left(slash), path.mid(slash + 1)};
}

std::optional<QString> IniStorage::ReadRaw(const QString& path) const {
    const auto [section, key] = SplitPath(path);
    return m_file.value(section, key);
}

bool IniStorage::ValueExists(const QString& path) const {
    return ReadRaw(path).has_value();
}

// The default stands in only for a missing value; one stored as empty comes back empty.
QString IniStorage::ReadString(const QString& path, const QString& defaultValue) const {
    return ReadRaw(path).value_or(defaultValue);
}

void IniStorage::WriteString(const QString& path, const QString& value) {
    const auto [section, key] = SplitPath(path);
    m_file.setValue(section, key, value);
}

int IniStorage::ReadInteger(const QString& path, int defaultValue) const {
    const auto raw = ReadRaw(path);
    if (!raw)
        return defaultValue;
    // Spaces around the number are ignored, so " 7 " reads as 7; "7x" or a number too large for
    // int gives the default.
    const QString text = raw->trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void IniStorage::WriteInteger(const QString& path, int value) {
    WriteString(path, QString::number(value));
}

// A stored 2 is false here but true in ReadBoolNonZero. A blank value reads as 0, so it is false
// in both, even when the default is true.
bool IniStorage::ReadBool1(const QString& path, bool defaultValue) const {
    return ReadInteger(path, defaultValue ? 1 : 0) == 1;
}

bool IniStorage::ReadBoolNonZero(const QString& path, bool defaultValue) const {
    return ReadInteger(path, defaultValue ? 1 : 0) != 0;
}

void IniStorage::WriteBool(const QString& path, bool value) {
    WriteInteger(path, value ? 1 : 0);
}

double IniStorage::ReadDateTime(const QString& path, double defaultValue) const {
    const auto raw = ReadRaw(path);
    if (!raw)
        return defaultValue;
    return DateTimeCodec::Decode(raw->trimmed()).value_or(defaultValue);
}

void IniStorage::WriteDateTime(const QString& path, double value) {
    WriteString(path, DateTimeCodec::EncodeFloat(value));
}

void IniStorage::WriteDateTimeString(const QString& path, double value) {
    WriteString(path, DateTimeCodec::EncodeString(value));
}

// An item missing below Count is read as an empty string, so the later items keep their positions.
// A missing, zero or negative Count gives an empty list.
QStringList IniStorage::ReadStringList(const QString& path, const QString& itemName) const {
    QStringList items;
    const int count = ReadInteger(path + QStringLiteral("\\Count"), 0);
    for (int i = 0; i < count; ++i)
        items << ReadString(path + QLatin1Char('\\') + itemName + QString::number(i));
    return items;
}

void IniStorage::WriteStringList(const QString& path, const QStringList& items,
                                 const QString& itemName) {
    const QString countPath = path + QStringLiteral("\\Count");
    // The old count must be read before the new one replaces it, as it tells which items are left
    // over: going from 5 items to 3 deletes Item3 and Item4.
    const int oldCount = ReadInteger(countPath, 0);
    for (int i = 0; i < items.size(); ++i)
        WriteString(path + QLatin1Char('\\') + itemName + QString::number(i), items[i]);
    for (int i = static_cast<int>(items.size()); i < oldCount; ++i)
        DeleteValue(path + QLatin1Char('\\') + itemName + QString::number(i));
    WriteInteger(countPath, static_cast<int>(items.size()));
}

void IniStorage::DeleteValue(const QString& path) {
    const auto [section, key] = SplitPath(path);
    m_file.removeKey(section, key);
}

void IniStorage::DeleteSubtree(const QString& path) {
    // The closing backslash limits the match to real children: "Forms" takes "Forms\A" with it but
    // leaves "Forms2".
    const QString prefix = path.toLower() + QLatin1Char('\\');
    // sections() returns a list of its own, so removing sections inside the loop does not disturb
    // the iteration.
    for (const QString& section : m_file.sections()) {
        if (section.compare(path, Qt::CaseInsensitive) == 0 || section.toLower().startsWith(prefix))
            m_file.removeSection(section);
    }
}

// The whole path is the section name here and is not split, so a path without a backslash does not
// lead to the default section.
QStringList IniStorage::ValueNames(const QString& path) const {
    return m_file.keys(path);
}
