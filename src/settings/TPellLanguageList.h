// The languages the program can be shown in: English, which needs no catalogue, and every
// language whose catalogue lies in the locale folder (locale/<code>/LC_MESSAGES/<domain>.mo)
// and reads cleanly. Each is named in its own language ("Nederlands", "Deutsch").
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TPellLanguageList {
public:
    struct Entry {
        QString code;
        QString name;
        QString version;     // Project-Id-Version of the catalogue
        QString translator;  // Original-Translator, else Last-Translator
        QString date;        // PO-Revision-Date
    };

    explicit TPellLanguageList(QString localeFolder, QString domain = QStringLiteral("quillan"));

    // English first, then the installed languages by code. Catalogues that cannot be read
    // are left out; Problems() names each with the reason.
    void LoadLanguages();

    const QList<Entry>& Entries() const { return m_entries; }
    QStringList Names() const;
    QStringList Codes() const;
    const QStringList& Problems() const { return m_problems; }

    bool InstalledOnly() const { return m_installedOnly; }
    // Only the installed languages can be listed: turning this off leaves the list empty and
    // gives the reason as a problem.
    void SetInstalledOnly(bool value);

    // The code of a listed name; empty when the name is not listed.
    QString GetCode(const QString& name) const;
    // The name of a listed code; else the name of its first two letters; else the code.
    QString GetName(const QString& code) const;

    // The catalogue file of `code` in `localeFolder` ("" for none).
    static QString CatalogueFile(const QString& localeFolder, const QString& code,
                                 const QString& domain = QStringLiteral("quillan"));
    // The codes that have a catalogue file, sorted.
    static QStringList InstalledCodes(const QString& localeFolder,
                                      const QString& domain = QStringLiteral("quillan"));
    // The language's own name for `code` ("pt_BR" gives the language and, in brackets, the
    // country); the code itself when the system knows no name for it.
    static QString DisplayName(const QString& code);

private:
    QString m_localeFolder;
    QString m_domain;
    bool m_installedOnly = true;
    QList<Entry> m_entries;
    QStringList m_problems;
};
