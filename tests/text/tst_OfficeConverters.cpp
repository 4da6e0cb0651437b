// The word-processor converters: the converter list with and without LibreOffice, the
// argument vector, the time limit and cancelling (against a stand-in program), and real
// conversions by LibreOffice: the fixture letters import with their text and styles, and
// a text exported to .docx and .odt reads back the same.
#include "OfficeConversion.h"
#include "OfficeLetter.h"
#include "TTextConverterList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>
#include <thread>

namespace {

// QUILLAN_TEST_DATA must be a string literal set by the build, as the compiler joins it to the
// literal after it.
QString fixture(const QString& name) {
    return QStringLiteral(QUILLAN_TEST_DATA "/text/") + name;
}

// A file that does not open gives empty data, so a missing fixture shows up as a failed choice or
// import in the test that uses it.
QByteArray readAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stand-in for soffice that only sleeps, to meet the time limit and Cancel.
QString sleepingProgram(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("soffice"));
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    // With exec the shell becomes the sleep process itself, so killing the started program leaves
    // no sleeping child behind. The arguments it is given are ignored.
    script.write("#!/bin/sh\nexec sleep 30\n");
    // The script is closed before it is run: this flushes it, and Linux refuses to execute a file
    // that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

}  // namespace

// Three kinds of converter list are used: one without an office program, one with a path that is
// never run (enough to test the choice of converter), and one with the installed LibreOffice,
// whose tests are skipped when it is absent.
class tst_OfficeConverters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Conversions leave their temporary folders here; the test sees that none remain.
        QVERIFY(m_tmp.isValid());
        // On Unix, Qt takes its temporary folder from TMPDIR and child processes inherit it. m_tmp
        // was created before this line, so it lies in the system's own temporary folder and not
        // inside itself.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }
    // Runs after each test function and each data row, so a conversion that failed, timed out or
    // was cancelled must have tidied up as well.
    void cleanup() {
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    void listWithoutSuiteOffersRtfAndPlainText();
    void exportEntriesMapToTheirOwnConverter_data();
    void exportEntriesMapToTheirOwnConverter();
    void importChoiceByExtensionAndContent_data();
    void importChoiceByExtensionAndContent();
    void argumentVectorKeepsNamesWhole();
    void timeLimitAndCancelEndTheConversion();
    void missingProgramIsAnErrorAndLeavesTheText();

    void fixtureLettersImport_data();
    void fixtureLettersImport();
    void exportedTextReadsBack_data();
    void exportedTextReadsBack();

private:
    QTemporaryDir m_tmp;
};

void tst_OfficeConverters::listWithoutSuiteOffersRtfAndPlainText() {
    // Braces are needed: with parentheses this line would declare a function.
    const TTextConverterList list{QString()};
    QCOMPARE(list.Count(), 2);
    QVERIFY(!list.HasOfficeConverters());
    QCOMPARE(list.Filter(TConverterKind::Export),
             QStringLiteral("Rich Text Format (*.rtf)|*.rtf|Plain text (*.txt)|*.txt"));
    // The head fits a .docx, but without office converters the choice falls back to the default
    // one.
    QCOMPARE(list.Choose(QStringLiteral("a.docx"), TConverterKind::Import, "PK\x03\x04"),
             list.Default());
}

void tst_OfficeConverters::exportEntriesMapToTheirOwnConverter_data() {
    // The position among the dialog's export entries, which is not the converter's index in the
    // list.
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("extension");
    QTest::newRow("RTF") << 0 << "rtf";
    QTest::newRow("plain text") << 1 << "txt";
    QTest::newRow(".doc") << 2 << "doc";
    QTest::newRow(".docx") << 3 << "docx";
    QTest::newRow(".odt") << 4 << "odt";
}

// The import converters stand between plain text and the export converters in the list:
// the dialog's entry must still reach its own converter, never its neighbour.
void tst_OfficeConverters::exportEntriesMapToTheirOwnConverter() {
    QFETCH(int, entry);
    QFETCH(QString, extension);
    const TTextConverterList list{QStringLiteral("/usr/bin/soffice-not-run")};
    QCOMPARE(list.Count(), 10);
    const std::vector<int> entries = list.Entries(TConverterKind::Export);
    QCOMPARE(entries.size(), std::size_t(5));
    // Entries() translates the dialog's position into the list index that Choose expects.
    const int index = entries[std::size_t(entry)];
    // The name has no extension, so the index alone decides which converter is chosen.
    const TTextConverter* chosen =
        list.Choose(QStringLiteral("letter"), TConverterKind::Export, {}, index);
    QVERIFY(chosen->CanExport());
    QCOMPARE(chosen->Extensions().constFirst(), extension);
    // The filter alternates label and pattern, so the pattern of entry n is part 2n + 1; for
    // .docx, entry 3, that is part 7.
    QCOMPARE(list.Filter(TConverterKind::Export).split(QLatin1Char('|'))[entry * 2 + 1],
             QStringLiteral("*.") + extension);
}

void tst_OfficeConverters::importChoiceByExtensionAndContent_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("chosen");
    // .doc and .wps share this head, so between those two the extension has to decide.
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    QTest::newRow("docx") << "a.docx" << QByteArray("PK\x03\x04rest", 8) << "docx";
    QTest::newRow("odt, upper case") << "A.ODT" << QByteArray("PK\x03\x04", 4) << "odt";
    QTest::newRow("doc") << "a.doc" << ole << "doc";
    QTest::newRow("wpd") << "a.wpd" << QByteArray("\xFFWPC\x10", 5) << "wpd";
    QTest::newRow("wps") << "a.wps" << ole << "wps";
    // The extension alone is not enough: when the head does not fit it, the choice falls to RTF.
    QTest::newRow("docx that is no zip: RTF, which reports it")
        << "a.docx" << QByteArray("garbage") << "rtf";
    QTest::newRow("rtf stays ours") << "a.rtf" << QByteArray("{\\rtf1") << "rtf";
}

void tst_OfficeConverters::importChoiceByExtensionAndContent() {
    QFETCH(QString, file);
    QFETCH(QByteArray, head);
    QFETCH(QString, chosen);
    const TTextConverterList list{QStringLiteral("/usr/bin/soffice-not-run")};
    const TTextConverter* c = list.Choose(file, TConverterKind::Import, head);
    QCOMPARE(c->Extensions().constFirst(), chosen);
    QVERIFY(c->CanImport());
}

void tst_OfficeConverters::argumentVectorKeepsNamesWhole() {
    TOfficeConversionJob job;
    job.InputFilter = QStringLiteral("MS Word 2007 XML");
    job.OutputExtension = QStringLiteral("rtf");
    job.OutputFilter = QStringLiteral("Rich Text Format");
    // Blanks, a quote and a semicolon would each mean something to a shell. The name has to arrive
    // as one unaltered argument.
    const QString input = QStringLiteral("/tmp/a b/it's; rm -rf ~.docx");
    const QStringList args = OfficeConversion::Arguments(job, input, QStringLiteral("/tmp/a b/out"),
                                                         QStringLiteral("/tmp/a b/profile"));
    // The profile is passed as a URL, so its blank becomes %20, while the output folder and the
    // input stay plain paths.
    QCOMPARE(args.constFirst(), QStringLiteral("-env:UserInstallation=file:///tmp/a%20b/profile"));
    QVERIFY(args.contains(QStringLiteral("--headless")));
    QVERIFY(args.contains(QStringLiteral("--infilter=MS Word 2007 XML")));
    const qsizetype to = args.indexOf(QStringLiteral("--convert-to"));
    // Compares everything from --convert-to to the end, so the order counts and the input must be
    // the last argument.
    QCOMPARE(args.mid(to),
             QStringList({QStringLiteral("--convert-to"), QStringLiteral("rtf:Rich Text Format"),
                          QStringLiteral("--outdir"), QStringLiteral("/tmp/a b/out"), input}));
}

void tst_OfficeConverters::timeLimitAndCancelEndTheConversion() {
    // This folder is itself created inside m_tmp, because of TMPDIR; it is gone before cleanup()
    // looks there, as it is destroyed when the function returns.
    QTemporaryDir bin;
    TOfficeConversionJob job;
    job.Soffice = sleepingProgram(bin);
    job.Input = "text";
    job.InputExtension = QStringLiteral("rtf");
    job.OutputExtension = QStringLiteral("docx");
    job.TimeLimitMs = 300;
    QElapsedTimer clock;
    clock.start();
    const TOfficeConversionResult timedOut = OfficeConversion::Run(job);
    QCOMPARE(timedOut.Result, TOfficeConversionResult::TimedOut);
    QVERIFY(!timedOut.Error.isEmpty());
    QVERIFY(timedOut.Output.isEmpty());
    // Less than the 30 seconds the program sleeps, so the conversion was ended and not waited out,
    // with ample room for a slow machine.
    QVERIFY(clock.elapsed() < 20000);

    // Longer than the program sleeps, so the time limit cannot be what ends this run.
    job.TimeLimitMs = 60000;
    std::atomic<bool> cancel{false};
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    const TOfficeConversionResult cancelled = OfficeConversion::Run(job, &cancel);
    // Joined before any check: a failing QCOMPARE returns from the function, and destroying a
    // thread that is still joinable terminates the program.
    canceller.join();
    QCOMPARE(cancelled.Result, TOfficeConversionResult::Cancelled);
    // The clock was not restarted, so this bound covers both runs together.
    QVERIFY(clock.elapsed() < 40000);
}

void tst_OfficeConverters::missingProgramIsAnErrorAndLeavesTheText() {
    // A path that does not exist still yields the office converters; the failure only appears when
    // one of them reads or writes.
    const TTextConverterList list{QStringLiteral("/nonexistent/soffice")};
    const TTextConverter* docx =
        list.Choose(QStringLiteral("a.docx"), TConverterKind::Import, "PK\x03\x04");
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("typed so far"));
    const TConvertResult read = docx->Read(readAll(fixture("office-letter.docx")), &doc);
    QVERIFY(!read.Ok);
    QVERIFY(!read.Error.isEmpty());
    QCOMPARE(doc.toPlainText(), QStringLiteral("typed so far"));
    // The last export entry is .odt, so this covers the export side with a different converter
    // from the .docx import above.
    const TWriteResult written = list.At(list.Entries(TConverterKind::Export).back())->Write(&doc);
    QVERIFY(!written.Ok);
    QVERIFY(written.Data.isEmpty());
}

// ---------------------------------------------------------------------------------------
// With the real LibreOffice; each conversion takes seconds, so there are few.

void tst_OfficeConverters::fixtureLettersImport_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("docx") << "office-letter.docx";
    QTest::newRow("odt") << "office-letter.odt";
}

void tst_OfficeConverters::fixtureLettersImport() {
    if (OfficeConversion::FindSoffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/install-deps.sh installs it");
    QFETCH(QString, file);
    const TTextConverterList list;
    const QByteArray data = readAll(fixture(file));
    // The choice sees the name and the real content, so a fixture whose head did not fit its
    // extension would fail at the next check.
    const TTextConverter* converter = list.Choose(file, TConverterKind::Import, data);
    QCOMPARE(converter->Extensions().constFirst(), file.section(QLatin1Char('.'), -1));
    QTextDocument doc;
    const TConvertResult read = converter->Read(data, &doc);
    QVERIFY2(read.Ok, qPrintable(read.Error));
    // The same check serves the exported text below, so a fixture and a text that went out and
    // back have to meet the same expectations.
    OfficeLetter::verify(doc);
}

void tst_OfficeConverters::exportedTextReadsBack_data() {
    QTest::addColumn<QString>("extension");
    QTest::newRow("docx") << "docx";
    QTest::newRow("odt") << "odt";
}

void tst_OfficeConverters::exportedTextReadsBack() {
    if (OfficeConversion::FindSoffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/install-deps.sh installs it");
    QFETCH(QString, extension);
    const TTextConverterList list;
    QTextDocument typed;
    // fill() and verify() belong together: what one puts in, the other expects after the round
    // trip.
    OfficeLetter::fill(typed);
    const QString name = QStringLiteral("letter.") + extension;
    const TWriteResult written = list.Choose(name, TConverterKind::Export)->Write(&typed);
    QVERIFY2(written.Ok, qPrintable(written.Error));
    // Both .docx and .odt are zip archives, hence one signature for the two rows.
    QVERIFY(written.Data.startsWith("PK\x03\x04"));

    QTextDocument back;
    // The importer is chosen from the exported bytes, so the export must also be recognised as its
    // own format.
    const TTextConverter* importer = list.Choose(name, TConverterKind::Import, written.Data);
    QVERIFY(importer->CanImport());
    QCOMPARE(importer->Extensions().constFirst(), extension);
    const TConvertResult read = importer->Read(written.Data, &back);
    QVERIFY2(read.Ok, qPrintable(read.Error));
    OfficeLetter::verify(back);
}

QTEST_GUILESS_MAIN(tst_OfficeConverters)
#include "tst_OfficeConverters.moc"
