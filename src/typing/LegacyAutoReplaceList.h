// The older plain autoreplacement list (".qac"): an ini-style file whose section
// "AutoReplace" holds one source=replacement line per entry. Parsing is kept apart from
// the store so the fuzz target can feed it arbitrary bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct LegacyAutoReplaceEntry {
    QString source;       // empty for a line without a name: the importer counts it as failed
    QString replacement;  // the value the file holds under that source (its first occurrence)
};

// Every line of the section in file order; an absent section gives none.
std::vector<LegacyAutoReplaceEntry> ParseLegacyAutoReplaceList(const QByteArray& content);

// Reads and parses a file; a missing or unreadable file gives none.
std::vector<LegacyAutoReplaceEntry> ReadLegacyAutoReplaceList(const QString& fileName);
