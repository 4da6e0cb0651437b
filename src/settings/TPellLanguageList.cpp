/*
 * Builds the list of interface languages by scanning the locale folder and reading the header of
 * each catalogue found there, then translates between names and codes by searching that list. The
 * constructor loads the list at once, and a changed SetInstalledOnly loads it again. Each load
 * starts from empty entries and problems, so a reload neither doubles a language nor keeps an old
 * message.
 */
#include "TPellLanguageList.h"

#include "MoCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

QString capitalised(const QString& name, const QLocale& locale) {
    // Some languages write their own name in lower case ("français"); in a list of
    // choices it starts with a capital like the others.
    return name.isEmpty() ? name : locale.toUpper(name.left(1)) + name.mid(1);
}

}  // namespace

TPellLanguageList::TPellLanguageList(QString localeFolder, QString domain)
    : m_localeFolder(std::move(localeFolder)), m_domain(std::move(domain)) {
    LoadLanguages();
}

QString TPellLanguageList::CatalogueFile(const QString& localeFolder, const QString& code,
                                         const QString& domain) {
    // The code becomes a folder name, so one with a slash or two dots, which could lead out of the
    // locale folder, gives no path.
    if (localeFolder.isEmpty() || code.isEmpty() || code.contains(QLatin1Char('/')) ||
        code.contains(QLatin1String("..")))
        return {};
    return QDir(localeFolder)
        .filePath(code + QStringLiteral("/LC_MESSAGES/") + domain + QStringLiteral(".mo"));
}

QStringList TPellLanguageList::InstalledCodes(const QString& localeFolder, const QString& domain) {
    QStringList codes;
    if (localeFolder.isEmpty())
        return codes;
    const QStringList folders =
        QDir(localeFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A folder alone is not enough: a language counts only when its catalogue file exists, so
    // other folders are passed over.
    for (const QString& code : folders)
        if (QFileInfo(CatalogueFile(localeFolder, code, domain)).isFile())
            codes << code;
    return codes;
}

QString TPellLanguageList::DisplayName(const QString& code) {
    const QLocale locale(code);
    // QLocale falls back to another locale when it does not know a code, so its language must
    // match the part before the underscore: "pt" for "pt_BR". Without an underscore indexOf gives
    // -1, and left(-1) returns the whole code.
    if (locale.language() == QLocale::C ||
        QLocale::languageToCode(locale.language()) != code.left(code.indexOf(QLatin1Char('_'))))
        return code;
    // Qt names English after its default country ("American English"); the list means the
    // language.
    QString name = locale.language() == QLocale::English
                       ? QStringLiteral("English")
                       : capitalised(locale.nativeLanguageName(), locale);
    if (name.isEmpty())
        return code;
    // The country is added only after a two-letter language: "pt_BR" gets one, "pt" and codes with
    // a three-letter language do not.
    if (code.size() > 2 && code[2] == QLatin1Char('_')) {
        const QString country = locale.nativeTerritoryName();
        if (!country.isEmpty())
            name += QStringLiteral(" (") + country + QLatin1Char(')');
    }
    return name;
}

void TPellLanguageList::SetInstalledOnly(bool value) {
    if (value == m_installedOnly)
        return;
    m_installedOnly = value;
    LoadLanguages();
}

void TPellLanguageList::LoadLanguages() {
    m_entries.clear();
    m_problems.clear();
    if (!m_installedOnly) {
        m_problems << QCoreApplication::translate(
            "TPellLanguageList", "Adding all languages has not been implemented yet!");
        return;
    }
    // English goes in before the scan, so it is listed even when the locale folder is empty or
    // missing.
    m_entries.append({QStringLiteral("en"), DisplayName(QStringLiteral("en")), {}, {}, {}});
    for (const QString& code : InstalledCodes(m_localeFolder, m_domain)) {
        // A catalogue folder for English would otherwise list it a second time.
        if (code == QLatin1String("en"))
            continue;
        const QString file = CatalogueFile(m_localeFolder, code, m_domain);
        MoCatalog catalogue;
        QString error;
        // The catalogue is read now rather than when chosen, so one that fails to load becomes a
        // problem and not a choice; the loop goes on with the next.
        if (!catalogue.Load(file, &error)) {
            m_problems << QCoreApplication::translate("TPellLanguageList",
                                                      "The translation %1 is skipped: %2")
                              .arg(QDir::toNativeSeparators(file), error);
            continue;
        }
        QString translator = catalogue.HeaderField(QStringLiteral("Original-Translator"));
        if (translator.isEmpty())
            translator = catalogue.HeaderField(QStringLiteral("Last-Translator"));
        m_entries.append({code, DisplayName(code),
                          catalogue.HeaderField(QStringLiteral("Project-Id-Version")), translator,
                          catalogue.HeaderField(QStringLiteral("PO-Revision-Date"))});
    }
}

QStringList TPellLanguageList::Names() const {
    QStringList names;
    for (const Entry& e : m_entries)
        names << e.name;
    return names;
}

QStringList TPellLanguageList::Codes() const {
    QStringList codes;
    for (const Entry& e : m_entries)
        codes << e.code;
    return codes;
}

QString TPellLanguageList::GetCode(const QString& name) const {
    for (const Entry& e : m_entries)
        if (e.name == name)
            return e.code;
    return {};
}

QString TPellLanguageList::GetName(const QString& code) const {
    // The whole code is tried against all entries before its first two letters: "de_AT" finds "de"
    // when only that is listed. A code of one or two letters makes the second candidate empty, and
    // the test for empty below skips it.
    for (const QString& c : {code, code.size() > 2 ? code.left(2) : QString()}) {
        for (const Entry& e : m_entries)
            if (!c.isEmpty() && e.code == c)
                return e.name;
    }
    return code;
}
