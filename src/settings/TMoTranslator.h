// A Qt translator over one gettext catalogue: every tr(), QT_TR_NOOP and translate() text of
// the program is looked up by its English words alone, whatever the Qt context, since the
// catalogues carry no contexts. Counts (tr(text, nullptr, n)) pick the catalogue's plural
// form; Qt then puts the number in place of %n.
#pragma once

#include "MoCatalog.h"

#include <QTranslator>

class TMoTranslator : public QTranslator {
    Q_OBJECT
public:
    explicit TMoTranslator(QObject* parent = nullptr);

    // Reads the catalogue; on failure the translator stays empty and `error` says why.
    bool LoadCatalogue(const QString& fileName, QString* error = nullptr);
    const MoCatalog& Catalogue() const { return m_catalogue; }

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;
    // The catalogue's language code (its folder's name) and file.
    QString Language() const { return m_language; }
    QString FilePath() const { return m_filePath; }

private:
    MoCatalog m_catalogue;
    QString m_language;
    QString m_filePath;
};
