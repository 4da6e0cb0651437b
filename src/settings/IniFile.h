// An ini file held in memory: sections in file order, key=value lines, comment and blank
// lines kept as they were. Section and key names compare without regard to case, as the
// files written on other systems expect; the spelling first written is kept.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class IniFile {
public:
    enum class LoadStatus {
        Ok,          // read and understood whole
        Missing,     // no file: every value takes its default
        Unreadable,  // the file exists but could not be read
        Damaged      // read, but parts of it were not ini lines (or held NUL bytes)
    };
    struct LoadResult {
        LoadStatus status = LoadStatus::Missing;
        QString error;
    };

    LoadResult load(const QString& path);
    // Returns false when the text held lines that are not ini syntax; what could be read
    // is kept either way.
    bool parse(const QByteArray& data);
    QByteArray serialise() const;
    // Writes the whole file through a temporary file and a rename, creating the folder.
    bool save(const QString& path, QString* error = nullptr) const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    // Forgets the lines that were not ini syntax, once the file they came from is kept.
    void dropUnparsedLines();

    bool hasSection(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool isEmpty() const { return m_sections.empty(); }

    // Decodes file bytes: UTF-8 (with or without its byte-order mark), or Windows-1252 when
    // the bytes are not valid UTF-8, as older files written on Windows are.
    static QString decode(const QByteArray& data);

private:
    struct Line {
        enum Kind { Value, Comment, Blank, Other };
        Kind kind = Value;
        QString key;   // Value lines
        QString text;  // the value, or the whole line for the other kinds
    };
    struct Section {
        QString name;
        bool preamble = false;  // lines before the first section header
        std::vector<Line> lines;
        QHash<QString, int> index;  // lower-case key -> line
        void reindex();
    };

    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    Section& ensureSection(const QString& name);
    void reindexSections();

    std::vector<Section> m_sections;
    QHash<QString, int> m_sectionIndex;  // lower-case name -> position in m_sections
};
