// Autotext expansion.
#include "AutoText.h"

#include <QFileInfo>

// Copies the definition into the result character by character, and each percent sign makes the
// character after it a placeholder code. A code with no case of its own yields itself, so %% gives
// one percent sign, and a lone percent at the very end is dropped. With /pics/cat.tar.gz open,
// %p%f%e joins "/pics/", "cat.tar" and ".gz", because the base name runs to the last dot. An empty
// nextCounter makes %c expand to nothing.
QString ExpandAutoText(QStringView definition, const QString& imageFile,
                       const std::function<QString()>& nextCounter) {
    const QFileInfo image(imageFile);
    const bool hasImage = !imageFile.isEmpty();
    const QString suffix = image.suffix();
    QString out;
    for (qsizetype i = 0; i < definition.size(); ++i) {
        const QChar c = definition[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (++i >= definition.size()) {
            break;
        }
        switch (definition[i].unicode()) {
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
                out += definition[i];
                break;
        }
    }
    return out;
}
