// Reader of the ".qac" list. Section names compare without case as in any ini file; keys
// are case-sensitive, so "Teh" and "teh" are two entries.
#include "LegacyAutoReplaceList.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace {
// The old lists were written in the Windows code page; UTF-8 is taken when it decodes cleanly.
QString decode(const QByteArray& content) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(content);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder windows1252("windows-1252");
    if (windows1252.isValid()) {
        return windows1252(content);
    }
    return QString::fromLatin1(content);
}
}  // namespace

std::vector<LegacyAutoReplaceEntry> ParseLegacyAutoReplaceList(const QByteArray& content) {
    std::vector<LegacyAutoReplaceEntry> entries;
    QHash<QString, QString> firstValue;
    bool inSection = false;
    const QString text = decode(content);
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.sliced(1, line.size() - 2)
                            .trimmed()
                            .compare(QLatin1String("AutoReplace"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) {
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        LegacyAutoReplaceEntry entry;
        if (eq > 0) {
            entry.source = line.first(eq).trimmed().toString();
            const QString value = line.sliced(eq + 1).trimmed().toString();
            // A repeated name reads the value of its first line, as an ini lookup would.
            entry.replacement = firstValue.value(entry.source, value);
            firstValue.insert(entry.source, entry.replacement);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<LegacyAutoReplaceEntry> ReadLegacyAutoReplaceList(const QString& fileName) {
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return ParseLegacyAutoReplaceList(file.readAll());
}
