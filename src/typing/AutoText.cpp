// Autotext expansion.
#include "AutoText.h"

#include <QFileInfo>

QString ExpandAutoText(QStringView specification, const QString& imageFile,
                       const std::function<QString()>& nextCounter) {
    const QFileInfo image(imageFile);
    const bool hasImage = !imageFile.isEmpty();
    const QString suffix = image.suffix();
    QString out;
    for (qsizetype i = 0; i < specification.size(); ++i) {
        const QChar c = specification[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (++i >= specification.size()) {
            break;
        }
        switch (specification[i].unicode()) {
            case 'F':
                if (hasImage) {
                    out += imageFile;
                }
                break;
            case 'f':
                if (hasImage) {
                    out += image.completeBaseName();
                }
                break;
            case 'e':
                if (hasImage && !suffix.isEmpty()) {
                    out += QLatin1Char('.') + suffix;
                }
                break;
            case 'p':
                if (hasImage) {
                    out += image.path() + QLatin1Char('/');
                }
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'c':
                if (nextCounter) {
                    out += nextCounter();
                }
                break;
            default:
                out += specification[i];
                break;
        }
    }
    return out;
}
