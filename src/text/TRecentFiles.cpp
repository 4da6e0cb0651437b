// Recent files and their section in the settings file.
#include "TRecentFiles.h"

#include "IniStorage.h"

namespace {
const QString kSection = QStringLiteral("TMainForm\\TMainForm.FileHistory");
}

// Since a new name goes in front, the one dropped at the end is the oldest.
void TRecentFiles::Add(const QString& fileName) {
    if (fileName.isEmpty() || m_items.contains(fileName))
        return;
    m_items.prepend(fileName);
    while (m_items.size() > MaxCount)
        m_items.removeLast();
}

void TRecentFiles::Load(const IniStorage& storage) {
    m_items.clear();
    for (int i = 0; i < MaxCount; ++i) {
        const QString name = storage.ReadString(kSection + QStringLiteral("\\Item_%1").arg(i));
        // Gaps and repeated names are skipped, so later entries move up. Appending keeps Item_0
        // newest, where Add would reverse the order.
        if (!name.isEmpty() && !m_items.contains(name))
            m_items.append(name);
    }
}

void TRecentFiles::Save(IniStorage& storage) const {
    // The whole section is emptied first, or a list that became shorter would leave old entries
    // behind for Load to find.
    for (const QString& key : storage.ValueNames(kSection))
        storage.DeleteValue(kSection + QLatin1Char('\\') + key);
    for (qsizetype i = 0; i < m_items.size(); ++i)
        storage.WriteString(kSection + QStringLiteral("\\Item_%1").arg(i), m_items[i]);
}
