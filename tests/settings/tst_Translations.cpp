// Gettext catalogues as the program reads them: catalogues msgfmt writes in either byte
// order, with and without hash table; plural forms by the catalogue's rule; damaged files
// refused with a reason; the list of installed languages; switching languages through Qt's
// translators, with Qt's own texts following.
#include "GettextLanguageCatalog.h"
#include "MoCatalog.h"
#include "TMoTranslator.h"
#include "TPellLanguageList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Small PO texts are compiled by msgfmt, which must be installed, into a temporary folder, and the
// results are read back at three levels: MoCatalog on one file, TPellLanguageList on a folder of
// languages, GettextLanguageCatalog through QCoreApplication::translate. initTestCase has to
// succeed first, because the German catalogue it builds is the raw material of most later tests.
// localeWith copies that catalogue under several language codes, while the damage tests change
// bytes in memory and hand them to LoadData. Qt Test runs the slots in the order they are
// declared, and all of them share one temporary folder.
const char* const germanPo = R"po(msgid ""
msgstr ""
"Project-Id-Version: Quillan 2.6.0\n"
"PO-Revision-Date: 2026-12-01 10:00+0100\n"
"Last-Translator: Anna Beispiel <anna@example.org>\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgid "&File"
msgstr "&Datei"

msgid "%n page(s)"
msgid_plural "%n pages"
msgstr[0] "%n Seite"
msgstr[1] "%n Seiten"

msgid "Untranslated"
msgstr ""

msgctxt "Menu"
msgid "Open"
msgstr "Öffnen"
)po";

// Three forms, as Slavic languages count.
const char* const threeFormsPo = R"po(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"

msgid "%n file"
msgid_plural "%n files"
msgstr[0] "one"
msgstr[1] "few"
msgstr[2] "many"
)po";

// Returns the path written, or an empty string if the file cannot be opened; the folder must exist
// already. The QFile closes as it goes out of scope, so the text is on disk before the caller
// starts msgfmt. Tests also use it to write broken .mo files.
QString writePo(const QString& folder, const QString& name, const QByteArray& text) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return path;
}

// msgfmt --check compiles `po` to `mo`; extra arguments choose byte order and hash table.
bool compile(const QString& po, const QString& mo, const QStringList& extra = {}) {
    // Opening the output file creates no folders, so the target's folder is made first; mkpath
    // also succeeds when it is there already.
    QDir().mkpath(QFileInfo(mo).absolutePath());
    QProcess msgfmt;
    // The arguments go to the program as a list without a shell, so blanks in the temporary path
    // need no quoting.
    msgfmt.start(
        QStringLiteral("msgfmt"),
        QStringList{QStringLiteral("--check"), QStringLiteral("-o"), mo} + extra + QStringList{po});
    // waitForFinished is false when msgfmt could not be started or takes longer than 30 seconds,
    // and the exit code is then not looked at.
    return msgfmt.waitForFinished(30000) && msgfmt.exitCode() == 0;
}

// An unreadable file gives the same empty array as an empty one; a caller that indexes into the
// result has to check its size first.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites four bytes in place, lowest byte first: 0x00020000 becomes 00 00 02 00. That order
// fits the little endian catalogue only, and offset + 4 must not exceed the size of the data.
void putWord(QByteArray& data, int offset, quint32 value) {
    for (int i = 0; i < 4; ++i)
        data[offset + i] = char((value >> (8 * i)) & 0xff);
}

}  // namespace

class tst_Translations : public QObject {
    Q_OBJECT
private:
    // One folder for the whole run, removed with its contents when the test object is destroyed.
    // Tests that need different contents must use different file names.
    QTemporaryDir m_dir;
    QString m_germanMo;  // little endian, with hash table

    // The folder name is built from the codes, so {"nl", "de"} gives "locale-nl-de" and two tests
    // with the same codes share a folder. QFile::copy does not replace an existing file: whatever
    // an earlier test left there stays, so the test that damages "locale-de" has to come after the
    // one that reads it intact.
    QString localeWith(const QStringList& codes) {
        const QString folder =
            QDir(m_dir.path()).filePath(QStringLiteral("locale-") + codes.join(QLatin1Char('-')));
        for (const QString& code : codes) {
            // The program's own function decides where a catalogue lies, so the tests follow if
            // that layout changes.
            const QString target = TPellLanguageList::CatalogueFile(folder, code);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(m_germanMo, target);
        }
        // Without codes the loop has created nothing, and the caller still gets a folder that
        // exists.
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const QString po = writePo(m_dir.path(), QStringLiteral("de.po"), germanPo);
        m_germanMo = QDir(m_dir.path()).filePath(QStringLiteral("de.mo"));
        // If this fails, Qt Test skips the test functions, so they can rely on m_germanMo being a
        // good catalogue.
        QVERIFY(compile(po, m_germanMo));
    }

    void readsEveryLayoutMsgfmtWrites_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("little endian, hash table") << QStringList{};
        QTest::newRow("big endian, hash table") << QStringList{QStringLiteral("--endianness=big")};
        QTest::newRow("little endian, no hash table") << QStringList{QStringLiteral("--no-hash")};
        QTest::newRow("big endian, no hash table")
            << QStringList{QStringLiteral("--endianness=big"), QStringLiteral("--no-hash")};
    }
    // The same checks run for each layout, since neither byte order nor hash table may show in the
    // results. Each row compiles de.po, left by initTestCase, over the same layout.mo.
    void readsEveryLayoutMsgfmtWrites() {
        QFETCH(QStringList, options);
        const QString po = QDir(m_dir.path()).filePath(QStringLiteral("de.po"));
        const QString mo = QDir(m_dir.path()).filePath(QStringLiteral("layout.mo"));
        QVERIFY(compile(po, mo, options));
        MoCatalog catalogue;
        QString error;
        QVERIFY2(catalogue.Load(mo, &error), qPrintable(error));
        QCOMPARE(catalogue.Translate("&File"), QStringLiteral("&Datei"));
        // A message with a context is found by its words alone.
        QCOMPARE(catalogue.Translate("Open"), QStringLiteral("Öffnen"));
        // By the rule n != 1, the number 1 selects form 0 and 5 selects form 1. The catalogue
        // leaves %n in the text; putting in the number is left to Qt.
        QCOMPARE(catalogue.Translate("%n page(s)", 1), QStringLiteral("%n Seite"));
        QCOMPARE(catalogue.Translate("%n page(s)", 5), QStringLiteral("%n Seiten"));
        // Untranslated and unknown texts stay the program's own.
        QVERIFY(catalogue.Translate("Untranslated").isNull());
        QVERIFY(catalogue.Translate("Not in the catalogue").isNull());
        // The header spells the field "Project-Id-Version": field names are matched without regard
        // to case.
        QCOMPARE(catalogue.HeaderField(QStringLiteral("project-id-version")),
                 QStringLiteral("Quillan 2.6.0"));
    }

    void pluralRule_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("form");
        QTest::newRow("1") << 1 << "one";
        QTest::newRow("2") << 2 << "few";
        QTest::newRow("4") << 4 << "few";
        QTest::newRow("5") << 5 << "many";
        // 0 % 10 is 0, below the range 2 to 4, so the last form applies.
        QTest::newRow("0") << 0 << "many";
        // 12 % 10 is 2, which would fit "few", but 12 % 100 is 12, neither below 10 nor at least
        // 20, so form 2 is chosen.
        QTest::newRow("12 (teens)") << 12 << "many";
        // 22 % 10 is 2 and 22 % 100 is 22, at least 20, so both conditions of form 1 hold.
        QTest::newRow("22") << 22 << "few";
        QTest::newRow("111") << 111 << "many";
        // The rule compares n itself with 1, not its last digit, so a number that merely ends in 1
        // does not get the singular.
        QTest::newRow("1000001 -> 1 % 10") << 1000001 << "many";
    }
    void pluralRule() {
        QFETCH(int, n);
        QFETCH(QString, form);
        const QString po = writePo(m_dir.path(), QStringLiteral("three.po"), threeFormsPo);
        const QString mo = QDir(m_dir.path()).filePath(QStringLiteral("three.mo"));
        QVERIFY(compile(po, mo));
        MoCatalog catalogue;
        QVERIFY(catalogue.Load(mo));
        QCOMPARE(catalogue.Translate("%n file", n), form);
    }

    void overlongPluralRuleIsRefused() {
        // Thousands of terms would make evaluating the rule recurse as deep: refused.
        QByteArray rule = "n%3";
        // Each added term is zero, so the rule still yields n % 3, within the three forms
        // declared. msgfmt accepts it, which leaves length as the ground for refusal.
        for (int i = 0; i < 5000; ++i)
            rule += "+n*0";
        // The replaced text must match the rule in threeFormsPo character for character. Otherwise
        // nothing is replaced, the catalogue loads normally and the test fails.
        const QByteArray text =
            QByteArray(threeFormsPo)
                .replace("(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)",
                         rule);
        const QString po = writePo(m_dir.path(), QStringLiteral("long.po"), text);
        const QString mo = QDir(m_dir.path()).filePath(QStringLiteral("long.mo"));
        QVERIFY(compile(po, mo));
        MoCatalog catalogue;
        QString error;
        QVERIFY(!catalogue.Load(mo, &error));
        QCOMPARE(error, QStringLiteral("Its plural rule cannot be read."));
    }

    void damagedCataloguesAreRefused_data() {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = readAll(m_germanMo);
        // The header of a catalogue takes 28 bytes. The rows below overwrite words inside it,
        // which must not happen on the empty array an unreadable file would give.
        QVERIFY(good.size() > 28);
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("a text file") << QByteArray("msgid \"\"\nmsgstr \"\"\n");
        QTest::newRow("cut short") << good.left(good.size() / 2);
        QByteArray revision = good;
        // The word at offset 4 is the format revision with the major number in its upper half, so
        // this value means 2.0.
        putWord(revision, 4, 0x00020000);
        QTest::newRow("unknown major revision") << revision;
        QByteArray count = good;
        // The word at offset 8 is the number of messages. At 8 bytes per table entry this count
        // overflows 32 bits: a table at 28 would seem to end at 20, so the bounds check needs
        // wider arithmetic.
        putWord(count, 8, 0x7fffffff);
        QTest::newRow("message count past the end") << count;
        QByteArray table = good;
        // The word at offset 16 locates the table of translations; here the table would begin just
        // behind the last byte.
        putWord(table, 16, quint32(good.size()));
        QTest::newRow("table past the end") << table;
        // The first translation's offset moved to the last byte: no room for its end.
        QByteArray offset = good;
        // Two bytes are enough for the table's offset, as this catalogue is far smaller than 64
        // KB. A table entry holds the length first and the offset second, hence the + 4 in the
        // next step.
        const quint32 translations = quint32(uchar(good[16])) | quint32(uchar(good[17])) << 8;
        putWord(offset, int(translations) + 4, quint32(good.size() - 1));
        QTest::newRow("string past the end") << offset;
        QByteArray utf8 = good;
        const qsizetype at = utf8.indexOf("Datei");
        // The byte 0xff occurs nowhere in valid UTF-8.
        utf8[at] = char(0xff);
        QTest::newRow("not UTF-8") << utf8;
        QByteArray plural = good;
        const qsizetype rule = plural.indexOf("(n != 1)");
        // Eight characters replace eight, so the offsets and lengths in the tables stay right and
        // the rule is the only thing damaged.
        plural.replace(rule, 8, "(n !! 1)");
        QTest::newRow("unreadable plural rule") << plural;
        QByteArray deep = good;
        deep.replace(rule, 8, "((((((((");  // unbalanced: must fail, not recurse forever
        QTest::newRow("unbalanced plural rule") << deep;
    }
    void damagedCataloguesAreRefused() {
        QFETCH(QByteArray, data);
        MoCatalog catalogue;
        QString error;
        QVERIFY(!catalogue.LoadData(data, &error));
        QVERIFY(!error.isEmpty());
        // A refused catalogue must hold nothing, not even the messages read before the fault was
        // met; lookups then give null and the program keeps its own text.
        QVERIFY(catalogue.IsEmpty());
        QVERIFY(catalogue.Translate("&File").isNull());
    }

    void languageListNamesEachLanguageInItself() {
        // The four catalogues are copies of the German one, so the names expected below can only
        // come from the language codes. The codes are given out of order to show that the list
        // sorts them.
        const QString folder = localeWith({QStringLiteral("nl"), QStringLiteral("de"),
                                           QStringLiteral("fr"), QStringLiteral("pt_BR")});
        // A damaged catalogue and a folder without one are not offered.
        const QString broken = TPellLanguageList::CatalogueFile(folder, QStringLiteral("it"));
        QDir().mkpath(QFileInfo(broken).absolutePath());
        writePo(QFileInfo(broken).absolutePath(), QStringLiteral("quillan.mo"), "garbage");
        // A language folder without a catalogue is passed over silently: the single problem
        // expected below belongs to "it".
        QDir(folder).mkpath(QStringLiteral("es/LC_MESSAGES"));

        TPellLanguageList list(folder);
        QCOMPARE(list.Codes(), (QStringList{"en", "de", "fr", "nl", "pt_BR"}));
        QCOMPARE(list.Names(), (QStringList{"English", "Deutsch", "Français", "Nederlands",
                                            "Português (Brasil)"}));
        QCOMPARE(list.Problems().size(), 1);
        QVERIFY2(list.Problems().first().contains(QDir::toNativeSeparators(broken)),
                 qPrintable(list.Problems().first()));
        // Entry 0 is English, which needs no catalogue, so entry 1 is "de".
        QCOMPARE(list.Entries().at(1).version, QStringLiteral("Quillan 2.6.0"));
        QCOMPARE(list.Entries().at(1).translator,
                 QStringLiteral("Anna Beispiel <anna@example.org>"));

        QCOMPARE(list.GetCode(QStringLiteral("Nederlands")), QStringLiteral("nl"));
        QCOMPARE(list.GetCode(QStringLiteral("Klingon")), QString());
        QCOMPARE(list.GetName(QStringLiteral("nl")), QStringLiteral("Nederlands"));
        // A region that is not listed gets the name of its language; if the language is unknown
        // too, as with sv_SE, the code itself comes back.
        QCOMPARE(list.GetName(QStringLiteral("nl_BE")), QStringLiteral("Nederlands"));
        QCOMPARE(list.GetName(QStringLiteral("sv_SE")), QStringLiteral("sv_SE"));

        list.SetInstalledOnly(false);
        QVERIFY(list.Codes().isEmpty());
        QCOMPARE(list.Problems(),
                 QStringList{QStringLiteral("Adding all languages has not been implemented yet!")});
    }

    void languageListWithoutCataloguesHoldsEnglish() {
        // An empty folder and an empty path are both ordinary cases and must not be reported as
        // problems.
        for (const QString& folder : {localeWith({}), QString()}) {
            TPellLanguageList list(folder);
            QCOMPARE(list.Codes(), QStringList{QStringLiteral("en")});
            QVERIFY(list.Problems().isEmpty());
        }
    }

    void switchingLanguageInstallsTheCatalogue() {
        const QString folder = localeWith({QStringLiteral("de")});
        GettextLanguageCatalog languages(folder,
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        // Asks Qt anew at each call, so the answer reflects the translators installed at that
        // moment. The context is arbitrary because catalogue lookups go by the message text.
        const auto file = [] { return QCoreApplication::translate("AnyContext", "&File"); };
        QCOMPARE(file(), QStringLiteral("&File"));

        // A region without a catalogue of its own uses its language's.
        languages.UseLanguage(QStringLiteral("de_AT"));
        // The code asked for is kept, although the texts come from "de".
        QCOMPARE(languages.CurrentLanguage(), QStringLiteral("de_AT"));
        QCOMPARE(file(), QStringLiteral("&Datei"));
        // 3 selects the plural form "%n Seiten", in which Qt then replaces %n by the number.
        QCOMPARE(QCoreApplication::translate("X", "%n page(s)", nullptr, 3),
                 QStringLiteral("3 Seiten"));
        // Qt's German texts are an optional part of its installation; without them this check is
        // left out.
        if (QFileInfo::exists(QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                  .filePath(QStringLiteral("qtbase_de.qm"))))
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                     QStringLiteral("Abbrechen"));

        // No catalogue: English, for the program's texts and Qt's.
        languages.UseLanguage(QStringLiteral("sv"));
        // The German translators must be gone as well: a leftover one would still answer "&Datei"
        // below.
        QCOMPARE(languages.CurrentLanguage(), QStringLiteral("en"));
        QCOMPARE(file(), QStringLiteral("&File"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

        // An empty first argument leaves the choice to the second; a code in the first wins, as
        // the "en" call shows.
        languages.UseStartLanguage(QString(), QStringLiteral("de_DE"));
        QCOMPARE(file(), QStringLiteral("&Datei"));
        languages.UseStartLanguage(QStringLiteral("en"), QStringLiteral("de_DE"));
        QCOMPARE(file(), QStringLiteral("&File"));
    }

    void damagedCatalogueIsSkippedWithItsMessage() {
        const QString folder = localeWith({QStringLiteral("de")});
        const QString target = TPellLanguageList::CatalogueFile(folder, QStringLiteral("de"));
        QFile::remove(target);
        // Forty bytes keep the whole 28 byte header and lose the strings, so the file starts like
        // a catalogue and fails only when its tables are followed.
        writePo(QFileInfo(target).absolutePath(), QStringLiteral("quillan.mo"),
                readAll(m_germanMo).left(40));

        GettextLanguageCatalog languages(folder, QString());
        QStringList messages;
        // The reporter must be set before UseLanguage, which is where the damaged file is read and
        // reported.
        languages.SetProblemReporter([&](const QString& text) { messages << text; });
        languages.UseLanguage(QStringLiteral("de"));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QDir::toNativeSeparators(target)),
                 qPrintable(messages.first()));
        QCOMPARE(languages.CurrentLanguage(), QStringLiteral("en"));
        QCOMPARE(QCoreApplication::translate("AnyContext", "&File"), QStringLiteral("&File"));
        // Not offered in the list either.
        QCOMPARE(languages.List().Codes(), QStringList{QStringLiteral("en")});
    }
};

// Translators and QProcess need no more than a QCoreApplication, so the test runs without a
// display.
QTEST_GUILESS_MAIN(tst_Translations)
#include "tst_Translations.moc"
