// One compiled gettext message catalogue (".mo"), read whole into memory and checked before
// it is trusted: either byte order, with or without the hash table, plural forms chosen by
// the catalogue's own "Plural-Forms" expression. Nothing here touches libintl's global
// state, so any number of catalogues can be open at once and a broken one harms nothing.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class PluralExpression;

class MoCatalog {
public:
    MoCatalog();
    ~MoCatalog();
    MoCatalog(MoCatalog&&) noexcept;
    MoCatalog& operator=(MoCatalog&&) noexcept;

    // Reads `fileName`. On failure returns false, sets `error` to a sentence for the user
    // (without the file name) and leaves the catalogue empty.
    bool Load(const QString& fileName, QString* error = nullptr);
    // The same from bytes already in memory.
    bool LoadData(const QByteArray& data, QString* error = nullptr);

    bool IsEmpty() const { return m_messages.isEmpty(); }
    int Count() const { return int(m_messages.size()); }

    // The translation of `msgid` for the count `n` (n < 0: the singular), or a null string
    // when the catalogue has none (or only an empty one).
    QString Translate(const QByteArray& msgid, int n = -1) const;

    // A header field ("Project-Id-Version", "PO-Revision-Date", ...), looked up without
    // regard to case; empty when the header has none.
    QString HeaderField(const QString& name) const;
    // The plural form index for `n` by the catalogue's rule (English's when it has none).
    int PluralIndex(int n) const;

private:
    void parseHeader(const QString& header);

    QHash<QByteArray, QStringList> m_messages;
    QMap<QString, QString> m_header;  // keys in lower case
    int m_pluralCount = 2;
    std::unique_ptr<PluralExpression> m_plural;
};
