// The languages the user interface can be shown in, and switching between them. The options
// dialog lists them and previews a picked language; GettextLanguageCatalog is the program's,
// over the installed gettext catalogues.
#pragma once

#include <QList>
#include <QString>

class LanguageCatalog {
public:
    struct Language {
        QString code;        // e.g. "en", "nl_BE"
        QString name;        // shown in the list, e.g. "English"
        QString version;     // the catalogue's program version
        QString translator;  // who translated it
        QString date;        // when it was last revised
    };

    virtual ~LanguageCatalog() = default;
    // The installed languages.
    virtual QList<Language> Languages() const = 0;
    // The language the user interface uses now.
    virtual QString CurrentLanguage() const = 0;
    // Switches the user interface to `code`; windows translate themselves again.
    virtual void UseLanguage(const QString& code) = 0;
};
