// The languages of the user interface over gettext catalogues: lists them (through the
// language list), switches between them by installing the catalogue's translator and Qt's
// own translations for that language, and reports a catalogue it cannot use. Installing
// or removing a translator makes Qt send every window a LanguageChange, which is how every
// open window translates itself again in place.
#pragma once

#include "LanguageCatalog.h"
#include "TPellLanguageList.h"

#include <QString>

#include <functional>
#include <memory>

class QTranslator;
class TMoTranslator;

class GettextLanguageCatalog : public LanguageCatalog {
public:
    // `localeFolder` holds <code>/LC_MESSAGES/quillan.mo; `qtTranslations` Qt's own .qm files
    // (empty: Qt's texts stay English).
    GettextLanguageCatalog(QString localeFolder, QString qtTranslations);
    ~GettextLanguageCatalog() override;

    // Messages for the user about catalogues that cannot be used (the text names the file).
    void SetProblemReporter(std::function<void(const QString&)> report) {
        m_report = std::move(report);
    }

    QList<Language> Languages() const override;
    QString CurrentLanguage() const override { return m_current; }
    void UseLanguage(const QString& code) override;

    // The language at start-up: the `Language` setting, else the system's, else English.
    void UseStartLanguage(const QString& setting, const QString& systemLanguage);

    const TPellLanguageList& List() const { return m_list; }
    QString LocaleFolder() const { return m_localeFolder; }

    // The folder holding the catalogues: $QUILLAN_LOCALE_DIR when set, else the installed
    // one (<prefix>/share/locale, which the build folder mirrors), else "locale" beside the
    // program; empty when there is none.
    static QString FindLocaleFolder(const QString& programFolder);

private:
    void removeTranslators();

    QString m_localeFolder;
    QString m_qtTranslations;
    TPellLanguageList m_list;
    QString m_current;
    std::unique_ptr<TMoTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
    std::function<void(const QString&)> m_report;
};
