// The list of recently used text files: newest first, at most ten, each name once. Names
// are compared exactly, since "Page.rtf" and "page.rtf" are two files on Linux.
#pragma once

#include <QStringList>

class IniStorage;

class TRecentFiles {
public:
    static constexpr int MaxCount = 10;

    // A name already in the list keeps its place; an eleventh name pushes out the oldest.
    void Add(const QString& fileName);
    const QStringList& Items() const { return m_items; }
    bool IsEmpty() const { return m_items.isEmpty(); }

    // Kept in [TMainForm\TMainForm.FileHistory] as Item_0 ... Item_9.
    void Load(const IniStorage& storage);
    void Save(IniStorage& storage) const;

private:
    QStringList m_items;
};
