/*
 * Answers Qt's text lookups from one gettext catalogue, which must be loaded first.
 */
#include "TMoTranslator.h"

#include <QDir>
#include <QFileInfo>

TMoTranslator::TMoTranslator(QObject* parent) : QTranslator(parent) {}

bool TMoTranslator::LoadCatalogue(const QString& fileName, QString* error) {
    // Both are cleared before loading, so a failed load leaves no file or language of an earlier
    // catalogue behind. For locale/de/LC_MESSAGES/quillan.mo the language becomes "de".
    m_filePath.clear();
    m_language.clear();
    if (!m_catalogue.Load(fileName, error))
        return false;
    m_filePath = fileName;
    // locale/<code>/LC_MESSAGES/<domain>.mo: the code is the folder two levels up.
    m_language = QFileInfo(fileName).dir().absolutePath().section(QLatin1Char('/'), -2, -2);
    return true;
}

QString TMoTranslator::translate(const char*, const char* sourceText, const char*, int n) const {
    if (!sourceText)
        return {};
    return m_catalogue.Translate(QByteArray(sourceText), n);
}

bool TMoTranslator::isEmpty() const {
    return m_catalogue.IsEmpty();
}
