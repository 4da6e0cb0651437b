#include "GettextLanguageCatalog.h"

#include "ProgramFiles.h"
#include "TMoTranslator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

GettextLanguageCatalog::GettextLanguageCatalog(QString localeFolder, QString qtTranslations)
    : m_localeFolder(std::move(localeFolder)),
      m_qtTranslations(std::move(qtTranslations)),
      m_list(m_localeFolder),
      m_current(QStringLiteral("en")) {}

GettextLanguageCatalog::~GettextLanguageCatalog() {
    removeTranslators();
}

QString GettextLanguageCatalog::FindLocaleFolder(const QString& programFolder) {
    const QDir program(programFolder);
    QStringList candidates;
    // A folder of one's own catalogues, e.g. to try a translation before it is installed.
    const QString own = qEnvironmentVariable("QUILLAN_LOCALE_DIR");
    if (!own.isEmpty())
        candidates << own;
    // Installed: <prefix>/share/locale (also the build folder's shape); else a "locale"
    // folder beside the program.
    candidates << ProgramFiles::LocaleFolder(programFolder)
               << program.filePath(QStringLiteral("locale"));
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return {};
}

QList<LanguageCatalog::Language> GettextLanguageCatalog::Languages() const {
    QList<Language> languages;
    for (const TPellLanguageList::Entry& e : m_list.Entries())
        languages.append({e.code, e.name, e.version, e.translator, e.date});
    return languages;
}

void GettextLanguageCatalog::removeTranslators() {
    // Each removal makes Qt send the windows a LanguageChange.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
    m_translator.reset();
    m_qtTranslator.reset();
}

void GettextLanguageCatalog::UseLanguage(const QString& code) {
    removeTranslators();
    // The language shown: English until a catalogue is in place.
    m_current = QStringLiteral("en");
    if (code.isEmpty() || code.left(2) == QLatin1String("en"))
        return;

    // The catalogue of the code, else of its language without the region.
    QString file;
    for (const QString& c : {code, code.left(2)}) {
        const QString candidate = TPellLanguageList::CatalogueFile(m_localeFolder, c);
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
            file = candidate;
            break;
        }
    }
    if (file.isEmpty())
        return;  // no catalogue: the program's own English texts

    auto translator = std::make_unique<TMoTranslator>();
    QString error;
    if (!translator->LoadCatalogue(file, &error)) {
        if (m_report)
            m_report(QCoreApplication::translate(
                         "GettextLanguageCatalog",
                         "The translation %1 cannot be used and is skipped:\n%2\n\nQuillan "
                         "carries on in English.")
                         .arg(QDir::toNativeSeparators(file), error));
        return;
    }

    // Qt's own texts (standard buttons, the file dialog, key names) in the same language.
    if (!m_qtTranslations.isEmpty()) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                     m_qtTranslations)) {
            QCoreApplication::installTranslator(qt.get());
            m_qtTranslator = std::move(qt);
        }
    }
    // Installed last, so searched first.
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    m_current = code;
}

void GettextLanguageCatalog::UseStartLanguage(const QString& setting,
                                              const QString& systemLanguage) {
    UseLanguage(setting.isEmpty() ? systemLanguage : setting);
}
