// The options dialog's rules for the counter notation and the autoreplacement file name.
#include "OptionsRules.h"

#include <QDir>

namespace OptionsRules {

QString CounterValueText(int counterType, int counterValue) {
    if (counterType != 1)
        return QString::number(counterValue);
    if (counterValue < 1)
        return QStringLiteral("1");
    if (counterValue % 2 == 1)
        return QString::number((counterValue - 1) / 2 + 1);
    return QString::number(counterValue / 2) + QLatin1Char('v');
}

int ParseCounterValue(int counterType, const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    if (counterType != 1) {
        const int v = t.toInt(&ok);
        return ok ? v : 1;
    }
    if (t.isEmpty())
        return 1;
    const bool verso = t.endsWith(QLatin1Char('v'), Qt::CaseInsensitive);
    const int leaf = (verso ? t.chopped(1) : t).trimmed().toInt(&ok);
    // Past half the integer range a leaf has no page number.
    if (!ok || leaf < 1 || leaf > INT_MAX / 2)
        return 1;
    return verso ? leaf * 2 : leaf * 2 - 1;
}

QString AutoReplaceFileName(const QString& text, const QString& dataFolder, bool sqliteLoaded) {
    QString name = text;
    // Both separators name a folder: older files were written on Windows.
    const auto lastSeparator = [](const QString& s) {
        return std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\')));
    };
    if (lastSeparator(name) < 0)
        name = QDir(dataFolder).filePath(name);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > lastSeparator(name) && dot > name.lastIndexOf(QLatin1Char(':'));
    const QString extension = hasExtension ? name.mid(dot) : QString();
    if (extension == QLatin1String(".qad") || extension == QLatin1String(".qac"))
        return name;
    if (hasExtension)
        name.truncate(dot);
    return name + (sqliteLoaded ? QStringLiteral(".qad") : QStringLiteral(".qac"));
}

}  // namespace OptionsRules
