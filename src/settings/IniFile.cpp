// In-memory ini file: parsing, lookup and atomic writing.
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Windows-1252 code points for the bytes 0x80 to 0x9F; the rest equals Latin-1. The five
// bytes that code page leaves undefined keep their C1 control code, as Windows does.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString lower(const QString& s) {
    return s.toLower();
}

// The blanks that do not count around keys, values and section names: ASCII ones only, so
// that a value keeps a no-break space or an ideographic space at either end.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

QString blanksTrimmed(QStringView text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from).toString();
}

}  // namespace

QString IniFile::decode(const QByteArray& data) {
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(cp1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

void IniFile::Section::reindex() {
    index.clear();
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].kind == Line::Value && !index.contains(lower(lines[i].key)))
            index.insert(lower(lines[i].key), i);
    }
}

void IniFile::reindexSections() {
    m_sectionIndex.clear();
    for (int i = 0; i < static_cast<int>(m_sections.size()); ++i) {
        if (!m_sections[i].preamble && !m_sectionIndex.contains(lower(m_sections[i].name)))
            m_sectionIndex.insert(lower(m_sections[i].name), i);
    }
}

IniFile::LoadResult IniFile::load(const QString& path) {
    m_sections.clear();
    m_sectionIndex.clear();
    QFile file(path);
    if (!file.exists())
        return {LoadStatus::Missing, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {LoadStatus::Unreadable, file.errorString()};
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {LoadStatus::Unreadable, file.errorString()};
    if (!parse(data))
        return {LoadStatus::Damaged, QObject::tr("The file holds lines that are not settings.")};
    return {LoadStatus::Ok, {}};
}

bool IniFile::parse(const QByteArray& data) {
    m_sections.clear();
    bool clean = !data.contains('\0');
    QByteArray bytes = data;
    bytes.replace('\0', "");
    const QString text = decode(bytes);

    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString raw = lines[n];
        // Every carriage return at the end goes, not only the one of a CRLF: a line kept
        // as it was (a comment) must not lose one more of them at each save.
        while (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // A byte-order mark starts a line of files pasted together from several; it is no
        // part of the line (among the blanks that start it), or a key would change its name
        // once the lines before it go and the mark starts the file.
        for (qsizetype i = 0; i < raw.size() && (isBlank(raw[i]) || raw[i] == QChar(0xFEFF));) {
            if (raw[i] == QChar(0xFEFF))
                raw.remove(i, 1);
            else
                ++i;
        }
        if (n == lines.size() - 1 && raw.isEmpty())
            break;  // the final newline
        const QString trimmed = blanksTrimmed(raw);
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            m_sections.push_back(Section{
                blanksTrimmed(QStringView(trimmed).mid(1, trimmed.size() - 2)), false, {}, {}});
            current = &m_sections.back();
            continue;
        }
        Line line;
        if (trimmed.isEmpty()) {
            line.kind = Line::Blank;
        } else if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'))) {
            line.kind = Line::Comment;
            line.text = raw;
        } else if (const int eq = raw.indexOf(QLatin1Char('='));
                   eq > 0 && current && !current->preamble) {
            // A key before the first section belongs to none: not a setting, wherever it is.
            line.kind = Line::Value;
            line.key = blanksTrimmed(QStringView(raw).left(eq));
            line.text = blanksTrimmed(QStringView(raw).mid(eq + 1));
            if (line.key.isEmpty()) {
                line.kind = Line::Other;
                line.text = raw;
                clean = false;
            }
        } else {
            line.kind = Line::Other;
            line.text = raw;
            clean = false;
        }
        if (!current) {
            m_sections.push_back(Section{{}, true, {}, {}});
            current = &m_sections.back();
        }
        current->lines.push_back(line);
    }
    for (auto& s : m_sections)
        s.reindex();
    reindexSections();
    return clean;
}

QByteArray IniFile::serialise() const {
    QString out;
    for (const auto& s : m_sections) {
        if (!s.preamble)
            out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const auto& l : s.lines) {
            switch (l.kind) {
                case Line::Value:
                    out += l.key + QLatin1Char('=') + l.text + QLatin1Char('\n');
                    break;
                case Line::Blank:
                    out += QLatin1Char('\n');
                    break;
                default:
                    out += l.text + QLatin1Char('\n');
                    break;
            }
        }
    }
    return out.toUtf8();
}

bool IniFile::save(const QString& path, QString* error) const {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QObject::tr("Cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray data = serialise();
    if (file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

IniFile::Section* IniFile::findSection(const QString& name) {
    const auto it = m_sectionIndex.constFind(lower(name));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    const auto it = m_sectionIndex.constFind(lower(name));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

IniFile::Section& IniFile::ensureSection(const QString& name) {
    if (Section* s = findSection(name))
        return *s;
    // Keep a blank line between sections, as hand-written files have.
    if (!m_sections.empty() && !m_sections.back().lines.empty() &&
        m_sections.back().lines.back().kind != Line::Blank) {
        m_sections.back().lines.push_back(Line{Line::Blank, {}, {}});
    }
    m_sections.push_back(Section{name, false, {}, {}});
    m_sectionIndex.insert(lower(name), static_cast<int>(m_sections.size()) - 1);
    return m_sections.back();
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto it = s->index.constFind(lower(key));
    if (it == s->index.cend())
        return std::nullopt;
    return s->lines[*it].text;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    Section& s = ensureSection(section);
    if (const auto it = s.index.constFind(lower(key)); it != s.index.cend()) {
        s.lines[*it].text = value;
        return;
    }
    // New keys go after the last value line, before trailing blank lines.
    int pos = static_cast<int>(s.lines.size());
    while (pos > 0 && s.lines[pos - 1].kind == Line::Blank)
        --pos;
    s.lines.insert(s.lines.begin() + pos, Line{Line::Value, key, value});
    if (pos == static_cast<int>(s.lines.size()) - 1)
        s.index.insert(lower(key), pos);
    else
        s.reindex();
}

bool IniFile::removeKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    if (!s)
        return false;
    const auto it = s->index.constFind(lower(key));
    if (it == s->index.cend())
        return false;
    s->lines.erase(s->lines.begin() + *it);
    s->reindex();
    return true;
}

void IniFile::removeSection(const QString& section) {
    const QString name = lower(section);
    const auto before = m_sections.size();
    std::erase_if(m_sections,
                  [&](const Section& s) { return !s.preamble && lower(s.name) == name; });
    if (m_sections.size() != before)
        reindexSections();
}

void IniFile::dropUnparsedLines() {
    for (auto& s : m_sections) {
        std::erase_if(s.lines, [](const Line& l) { return l.kind == Line::Other; });
        s.reindex();
    }
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) != nullptr;
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const auto& s : m_sections) {
        if (!s.preamble)
            names << s.name;
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* s = findSection(section)) {
        for (const auto& l : s->lines) {
            if (l.kind == Line::Value)
                names << l.key;
        }
    }
    return names;
}
