// The settings store: defaults of a first start, the read and set rules of hand-edited
// values, the current project scope, and the helpers built on the settings.
#include "TSettingsManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// Each test builds its own store in memory, so nothing set in one test or data row reaches the
// next. The settings get the address of storage, which is declared first and therefore destroyed
// last.
struct Fixture {
    explicit Fixture(const QByteArray& ini = {}, const QString& programFolder = {})
        : storage(QString{}) {
        storage.File().parse(ini);
        // The last pointer is the autoreplacement store. It is left out here, and setRules()
        // relies on that when it sets the database name.
        settings =
            std::make_unique<TSettingsManager>(&storage, nullptr, nullptr, nullptr, programFolder);
        settings->LoadSettings();
    }
    // The marker keeps an absent key apart from one stored with an empty value, which the set
    // rules and the help file test depend on. A path without a section addresses TMainForm.
    QString raw(const QString& path) const { return storage.ReadRaw(path).value_or("<missing>"); }
    IniStorage storage;
    std::unique_ptr<TSettingsManager> settings;
};

using Reader = std::function<QVariant(TSettingsManager&)>;

}  // namespace

// QTest keeps column values by meta type, so a std::function can be a data column only after this
// declaration. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)

class tst_SettingsManager : public QObject {
    Q_OBJECT
private slots:
    void readRules_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QVariant>("expected");
        // The parameter types do the conversions: a generic lambda becomes a Reader, and a plain
        // value such as 100 or true becomes a QVariant of the type that the reader returns.
        auto row = [](const char* name, const QByteArray& ini, Reader r, QVariant v) {
            QTest::newRow(name) << ini << r << v;
        };
        // An empty file text stands for a first start: no key exists, so each reader sees the
        // default.
        const QByteArray none;
        // Defaults of a first start.
        row(
            "LoadFilesOnStartup default", none,
            [](auto& s) { return QVariant(s.LoadFilesOnStartup()); }, true);
        row(
            "TextZoom default", none, [](auto& s) { return QVariant(s.TextZoom()); }, 100);
        row(
            "AutoSaveInterval default", none,
            [](auto& s) { return QVariant(s.AutoSaveInterval()); }, 15);
        // The enum is compared as int on both sides, so it needs no meta type of its own.
        row(
            "MeasurementUnit default", none,
            [](auto& s) { return QVariant(int(s.MeasurementUnit())); }, int(mtCentimeters));
        row(
            "TWoCaps default", none, [](auto& s) { return QVariant(s.TWoCaps()); }, true);
        row(
            "StretchFilterZoomedIn default", none,
            [](auto& s) { return QVariant(s.StretchFilterZoomedIn()); }, 5);
        row(
            "StretchFilterZoomedOut default", none,
            [](auto& s) { return QVariant(s.StretchFilterZoomedOut()); }, 6);
        row(
            "NumPixels2Move default", none, [](auto& s) { return QVariant(s.NumPixels2Move()); },
            25);
        row(
            "InsertFileDefinition default", none,
            [](auto& s) { return QVariant(s.InsertFileDefinition()); }, "%n[%f]%n%n");
        row(
            "CounterValue default", none, [](auto& s) { return QVariant(s.CounterValue()); }, 1);
        row(
            "ImageHighlighterBrightness default", none,
            [](auto& s) { return QVariant(s.ImageHighlighterBrightness()); }, 110);
        row(
            "PdfResolution default", none, [](auto& s) { return QVariant(s.PdfResolution()); }, 75);
        row(
            "CurrentImagePage default", none,
            [](auto& s) { return QVariant(s.CurrentImagePage()); }, 1);
        row(
            "ShowHints default", none, [](auto& s) { return QVariant(s.ShowHints()); }, true);
        // Unread while centred, it holds what a file without the key gives: a left page.
        row(
            "IsLeftPage untouched while centred", none,
            [](auto& s) { return QVariant(s.IsLeftPage()); }, true);
        // Hand-edited values.
        row(
            "TextZoom 5", "[TMainForm]\nTextZoom=5\n",
            [](auto& s) { return QVariant(s.TextZoom()); }, 100);
        // A value outside the limits is not moved to the nearest one: 5 and 600 both read as the
        // default 100, while 250 is within them and is kept.
        row(
            "TextZoom 600", "[TMainForm]\nTextZoom=600\n",
            [](auto& s) { return QVariant(s.TextZoom()); }, 100);
        row(
            "TextZoom 250", "[TMainForm]\nTextZoom=250\n",
            [](auto& s) { return QVariant(s.TextZoom()); }, 250);
        // The stored 250 is valid, but with remembering switched off it is passed over for the
        // default.
        row(
            "TextZoom without remembering", "[TMainForm]\nTextZoom=250\nRememberTextZoom=0\n",
            [](auto& s) { return QVariant(s.TextZoom()); }, 100);
        // There are two kinds of boolean. This one is on for 1 and off for 2; AutoSave in the next
        // row takes 2 as on. Changing a setting from one kind to the other changes what
        // hand-edited files mean.
        row(
            "LoadFilesOnStartup 2 is off", "[TMainForm]\nLoadFilesOnStartup=2\n",
            [](auto& s) { return QVariant(s.LoadFilesOnStartup()); }, false);
        row(
            "AutoSave 2 is on", "[TMainForm]\nAutoSave=2\n",
            [](auto& s) { return QVariant(s.DoAutoSave()); }, true);
        // An empty value counts as 0 and not as a missing key, so it switches the setting off.
        row(
            "AutoSave empty is off", "[TMainForm]\nAutoSave=\n",
            [](auto& s) { return QVariant(s.DoAutoSave()); }, false);
        row(
            "ZoomStep junk gives default", "[TMainForm]\nZoomStep=abc\n",
            [](auto& s) { return QVariant(s.ZoomStep()); }, 10);
        // Text that is no number gives the default 10, but an empty value is read as 0, and this
        // setting accepts 0 when reading.
        row(
            "ZoomStep empty gives 0", "[TMainForm]\nZoomStep=\n",
            [](auto& s) { return QVariant(s.ZoomStep()); }, 0);
        // The limits of this setting apply when it is set, not when it is read: 500 is kept here,
        // while setRules() shows that setting 121 gives 15.
        row(
            "AutoSaveInterval taken as stored", "[TMainForm]\nAutoSaveInterval=500\n",
            [](auto& s) { return QVariant(s.AutoSaveInterval()); }, 500);
        row(
            "Panel1Height 10", "[TMainForm]\nPanel1Height=10\n",
            [](auto& s) { return QVariant(s.Panel1Height()); }, 29);
        // Panel1HeightMax has no key in this file and takes the value read for Panel1Height, so
        // the height has to be known before it.
        row(
            "Panel1HeightMax follows Panel1Height", "[TMainForm]\nPanel1Height=80\n",
            [](auto& s) { return QVariant(s.Panel1HeightMax()); }, 80);
        row(
            "LeftPanelWidth 0", "[TMainForm]\nLeftPanelWidth=0\n",
            [](auto& s) { return QVariant(s.LeftPanelWidth()); }, 1);
        row(
            "StretchFilterZoomedIn 9", "[TMainForm]\nStretchFilterZoomedIn=9\n",
            [](auto& s) { return QVariant(s.StretchFilterZoomedIn()); }, 5);
        // 7 is no valid rotation and gives 0, whereas 3 in the next row is kept; setRules() shows
        // that 4 is already too high.
        row(
            "ImageRotation 7", "[TMainForm]\nImageRotation=7\n",
            [](auto& s) { return QVariant(s.ImageRotation()); }, 0);
        row(
            "ImageRotation 3", "[TMainForm]\nImageRotation=3\n",
            [](auto& s) { return QVariant(s.ImageRotation()); }, 3);
        row(
            "LastEditPos negative", "[TMainForm]\nLastEditPos=-5\n",
            [](auto& s) { return QVariant(s.LastEditPos()); }, 0);
        // The default is another setting's value: without a VertPictPos key the reader gives the
        // 120 stored for DefVertPictPos.
        row(
            "VertPictPos defaults to DefVertPictPos", "[TMainForm]\nDefVertPictPos=120\n",
            [](auto& s) { return QVariant(s.VertPictPos()); }, 120);
        // A sound file is checked for existence when it is read, and a path that leads nowhere
        // reads as no file.
        row(
            "WarningSound that is gone", "[TMainForm]\nWarningSound=/no/such.wav\n",
            [](auto& s) { return QVariant(s.WarningSoundFile()); }, "");
        // MoveOnEnter and MoveOnWrap differ in the same way as the booleans above: 5 is off for
        // the first and on for the second.
        row(
            "MoveOnEnter 5 is off", "[TMainForm]\nMoveOnEnter=5\n",
            [](auto& s) { return QVariant(s.MoveOnEnter()); }, false);
        row(
            "MoveOnWrap 5 is on", "[TMainForm]\nMoveOnWrap=5\n",
            [](auto& s) { return QVariant(s.MoveOnWrap()); }, true);
    }
    void readRules() {
        QFETCH(QByteArray, ini);
        QFETCH(Reader, read);
        QFETCH(QVariant, expected);
        // The fixture has already run LoadSettings when the reader is called, so each row tests
        // the value after a complete load.
        Fixture f(ini);
        QCOMPARE(read(*f.settings), expected);
    }

    void setRules() {
        Fixture f;
        TSettingsManager& s = *f.settings;
        // "On change" setters write nothing when the value is the one held.
        s.SetLoadFilesOnStartup(true);
        // On is the default already, so the key stays absent; the change to off below is what
        // first writes it.
        QCOMPARE(f.raw("LoadFilesOnStartup"), QString("<missing>"));
        s.SetLoadFilesOnStartup(false);
        QCOMPARE(f.raw("LoadFilesOnStartup"), QString("0"));
        // Limits.
        s.SetImageRotation(4);
        // Settings differ in how they treat a value beyond their limits. Rotation ignores the call
        // and leaves the key absent, while the hint interval below writes its default of 4000
        // instead.
        QCOMPARE(f.raw("ImageRotation"), QString("<missing>"));
        s.SetHintHideInterval(50);
        // The key in the file is HintHidePause and differs from the setter's name; existing files
        // depend on that spelling.
        QCOMPARE(f.raw("HintHidePause"), QString("4000"));
        s.SetAutoSaveInterval(0);
        QCOMPARE(s.AutoSaveInterval(), 15);
        // The default is written even though 15 was the value held, so the replacement of a bad
        // value does not go through the "on change" rule.
        QCOMPARE(f.raw("AutoSaveInterval"), QString("15"));
        s.SetAutoSaveInterval(121);
        QCOMPARE(s.AutoSaveInterval(), 15);
        s.SetTextZoom(5);
        QCOMPARE(f.raw("TextZoom"), QString("<missing>"));
        s.SetNumPixels2Move(600);
        // 600 is replaced by the default 25, not cut to the highest value allowed.
        QCOMPARE(f.raw("NumPixels2Move"), QString("25"));
        s.SetDefaultNameOfFile(2);
        QCOMPARE(f.raw("DefaultNameOfFile"), QString("<missing>"));
        s.SetIndentAmount(0);
        QCOMPARE(f.raw("IndentAmount"), QString("<missing>"));
        s.SetPdfResolution(-3);
        QCOMPARE(s.PdfResolution(), 75);
        s.SetStretchFilterZoomedOut(2);
        QCOMPARE(s.StretchFilterZoomedOut(), 2);
        // Always-written settings write even an unchanged value.
        s.SetShowSideBySide(false);
        QCOMPARE(f.raw("ShowSideBySide"), QString("0"));
        // The untitled-text marker is stored as no file.
        s.SetEditFile("/texts/a.rtf");
        s.SetEditFile("(new)");
        // The key stays in the file with an empty value. A path had been stored just before, so
        // leaving the old entry alone would bring that text back.
        QCOMPARE(f.raw("LastEditFile"), QString(""));
        // Without an autoreplacement store the database name cannot be set.
        s.SetAutoReplaceFile("/x.qad");
        QCOMPARE(f.raw("AutoReplaceFile"), QString("<missing>"));
        // The switch itself does not need the autoreplacement store and is written without one.
        s.SetAutoReplace(true);
        QCOMPARE(f.raw("AutoReplace"), QString("1"));
    }

    void currentProjectScope() {
        Fixture f("[TMainForm\\Projects]\nCount=1\nItem0=Letters\n");
        f.settings->SetImageZoom(150);
        QCOMPARE(f.raw("TMainForm\\Zoom"), QString("150"));
        // The name is looked up without regard to case, and the spelling from the list is adopted
        // and stored, so that later section paths use Letters.
        f.settings->LoadCommandlineProject("LETTERS");
        QCOMPARE(f.settings->ProjectName(), QString("Letters"));
        QCOMPARE(f.raw("ProjectName"), QString("Letters"));
        // The project has no Zoom key, so its zoom is the default 100; the 150 of the main section
        // is not inherited.
        QCOMPARE(f.settings->ImageZoom(), 100);
        f.settings->SetImageZoom(80);
        QCOMPARE(f.raw("TMainForm\\Projects\\Letters\\Zoom"), QString("80"));
        QCOMPARE(f.raw("TMainForm\\Zoom"), QString("150"));
        // Quick texts live in the scope too; an index outside 0..9 is nothing.
        f.settings->SetQuickText(3, "Anno");
        f.settings->SetQuickText(10, "never");
        // The index is part of the key: 3 becomes Text3 in the project's section. Index 10 is
        // dropped when setting, so no Text10 appears, and it reads as an empty text.
        QCOMPARE(f.raw("TMainForm\\Projects\\Letters\\Text3"), QString("Anno"));
        QCOMPARE(f.raw("TMainForm\\Projects\\Letters\\Text10"), QString("<missing>"));
        QCOMPARE(f.settings->GetQuickText(10), QString());
        // Unknown or current projects on the command line change nothing.
        f.settings->LoadCommandlineProject("Other");
        QCOMPARE(f.settings->ProjectName(), QString("Letters"));
    }

    void projectListIsSortedWhenAsked() {
        Fixture f(
            "[TMainForm]\nSortProjects=1\n[TMainForm\\Projects]\nCount=3\nItem0=b\nItem1=C\nItem2="
            "a\n");
        // The sort ignores case; by character code the capital C would come before a and b.
        QCOMPARE(f.settings->ProjectsList(), (QStringList{"a", "b", "C"}));
        // Without SortProjects the list keeps the order of the Item keys.
        Fixture g("[TMainForm\\Projects]\nCount=2\nItem0=b\nItem1=a\n");
        QCOMPARE(g.settings->ProjectsList(), (QStringList{"b", "a"}));
    }

    void counter_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("after");
        // Every text uses up one number, so the value afterwards is the start plus the number of
        // texts: 9 + 3 gives 12.
        QTest::newRow("numbers") << 0 << 9 << QStringList{"9", "10", "11"} << 12;
        // A folio has two sides, so two counter values share a number: 1 gives 1, 2 gives 1v, 3
        // gives 2 and 4 gives 2v, which leaves the counter at 5.
        QTest::newRow("folio") << 1 << 1 << QStringList{"1", "1v", "2", "2v"} << 5;
        // There is no folio for 0, so a message takes the place of the text. The counter still
        // advances to 1, as it does for an unknown type.
        QTest::newRow("folio from 0") << 1 << 0 << QStringList{"Unsupported value!"} << 1;
        QTest::newRow("unknown type") << 7 << 1 << QStringList{"ERROR: unknown counter type"} << 2;
    }
    void counter() {
        QFETCH(int, type);
        QFETCH(int, start);
        QFETCH(QStringList, texts);
        QFETCH(int, after);
        Fixture f;
        f.settings->SetCounterType(type);
        f.settings->SetCounterValue(start);
        // CounterToString returns the text for the current value and then advances it, so each
        // pass has to call it exactly once.
        for (const QString& t : texts)
            QCOMPARE(f.settings->CounterToString(), t);
        QCOMPARE(f.settings->CounterValue(), after);
        // The advanced value is in the store as well, so the count goes on from there after a
        // flush and a restart.
        QCOMPARE(f.raw("CounterValue"), QString::number(after));
    }

    void helpFile() {
        QTemporaryDir program;
        // Empty files are enough, because the choice depends on which names exist and not on what
        // they contain.
        for (const char* name : {"helpnl.chm", "helpfr_ca.chm"}) {
            QFile file(program.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // There is no help file for nl_BE, so the country part is dropped and helpnl.chm is found;
        // fr_CA below matches in full once it is in lower case.
        QCOMPARE(TSettingsManager::HelpFileForLanguage("nl_BE", program.path()),
                 QString("helpnl.chm"));
        QCOMPARE(TSettingsManager::HelpFileForLanguage("fr_CA", program.path()),
                 QString("helpfr_ca.chm"));
        // The last resort is returned without a check that it exists: the folder holds no
        // help.chm.
        QCOMPARE(TSettingsManager::HelpFileForLanguage("de", program.path()), QString("help.chm"));

        // An old entry with a full path and another extension is reduced to its base name, given
        // .chm and looked for in the program folder. The store is then updated to the bare name.
        Fixture f("[TMainForm]\nHelpFile=C:\\Program Files\\Quillan\\helpnl.rtf\n", program.path());
        QCOMPARE(f.settings->HelpFilename(), program.filePath("helpnl.chm"));
        QCOMPARE(f.raw("HelpFile"), QString("helpnl.chm"));
        Fixture g("[TMainForm]\nHelpFile=\n", program.path());
        QCOMPARE(g.settings->HelpFilename(), program.filePath("help.chm"));
        // An empty entry uses help.chm but is not replaced by it in the store, so it stays
        // recognisable as no choice.
        QCOMPARE(g.raw("HelpFile"), QString(""));
    }

    void measurements() {
        QCOMPARE(TSettingsManager::PointsPerCm(2.54), 72);
        // An inch has 72 points and 2.54 cm, so one centimetre is about 28.35 points, returned as
        // the whole number 28.
        QCOMPARE(TSettingsManager::PointsPerCm(1.0), 28);
        Fixture f;
        f.settings->SetMeasurementUnit(mtInches);
        // Here the conversion runs the other way: 36 / 72 is 0.5 inch, and 1.5 inches below make
        // 108 points.
        QCOMPARE(f.settings->MeasurementPerPoint(36), 0.5);
        QCOMPARE(f.settings->PointsPerMeasurement(1.5), 108);
        f.settings->SetMeasurementUnit(mtPicas);
        // Picas have no conversion here and give 0, so a caller must not divide by the result.
        QCOMPARE(f.settings->PointsPerMeasurement(3), 0);
    }

    void fileFilters() {
        // The pattern stands twice: once in the visible text and once after the bar, where the
        // dialog takes it from.
        QCOMPARE(TSettingsManager::MakeFileFilter("Png files", "*.png"),
                 QString("Png files (*.png)|*.png"));
        QCOMPARE(TSettingsManager::GetImageFilters(true, false),
                 QString("Jp(e)g files (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bmp files (*.bmp)|*.bmp|Png "
                         "files (*.png)|*.png"));
        const QStringList load = TSettingsManager::GetImageFilters(true, true).split('|');
        // Splitting at the bars gives a description and a pattern for each filter, so 22 parts are
        // 11 filters. The first one joins the patterns of the image types.
        QCOMPARE(load.size(), 22);
        QVERIFY(load.first().startsWith("Image files ("));
        QVERIFY(load.first().endsWith(";*.pcd;*.pdf)"));
        QCOMPARE(load.last(), QString("*.pdf"));
        QVERIFY(TSettingsManager::GetEditFileOpenFilter().startsWith(
            "Rich Text files (*.rtf)|*.rtf|Image files"));
        // PDF is among the filters for loading images but is left out where a text file is opened.
        QVERIFY(!TSettingsManager::GetEditFileOpenFilter().contains("pdf"));
    }

    void nothingReachesDiskBeforeAFlush() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Quillan.ini");
        IniStorage storage(path);
        storage.Load();
        TSettingsManager s(&storage, nullptr, nullptr, nullptr, {});
        s.LoadSettings();
        s.SetZoomStep(30);
        s.SetImageZoom(200);
        // Both setters have changed the store in memory, but the file does not even exist until
        // Flush is called.
        QVERIFY(!QFile::exists(path));
        QVERIFY(storage.Flush());
        // A second store and settings object share no state with the first, so the values compared
        // below can have come from the file alone.
        IniStorage reread(path);
        reread.Load();
        TSettingsManager again(&reread, nullptr, nullptr, nullptr, {});
        again.LoadSettings();
        QCOMPARE(again.ZoomStep(), 30);
        QCOMPARE(again.ImageZoom(), 200);
    }
};

QTEST_GUILESS_MAIN(tst_SettingsManager)
#include "tst_SettingsManager.moc"
