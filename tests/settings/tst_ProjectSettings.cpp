// Loading and saving the current project's settings: what is read at project load, the
// hand-over to the editor, image view and autoreplacement store, and the timer notation.
#include "DateTimeCodec.h"
#include "TSettingsManager.h"

#include <QTest>

namespace {

// Three doubles replace the editor, the image view and the autoreplacement store, and each test
// passes the ones it needs and null for the rest. INI text is parsed into an IniStorage,
// LoadSettings() reads it and hands values to the doubles, and the tests compare the manager's
// getters, the doubles and the raw storage. Values used without a project stand in [TMainForm],
// those of project P in [TMainForm\Projects\P]. SetProjectName() saves the former and loads the
// latter, so what a test changes in a double before that call belongs to the old project.
struct Editor : EditorStateLink {
    int selStart = 0;
    ParagraphDefaults applied;
    int SelStart() const override { return selStart; }
    ParagraphDefaults CurrentParagraph() const override { return applied; }
    void ApplyParagraph(const ParagraphDefaults& v) override { applied = v; }
};

struct View : ImageViewLink {
    int page = 1, vert = 0, hor = 0;
    ImageAdjustments adjustments;
    ImagePlacement placement;
    // Counts the calls, so that "never applied" can be told from "applied with neutral values".
    int adjustmentsApplied = 0;
    int CurrentPage() const override { return page; }
    int VertImagePos() const override { return vert; }
    int HorImagePos() const override { return hor; }
    ImageAdjustments Adjustments() const override { return adjustments; }
    void ApplyPlacement(const ImagePlacement& p) override { placement = p; }
    // The applied values become the view's current state, so a later save reads them back unless
    // the test changes them first.
    void ApplyAdjustments(const ImageAdjustments& a) override {
        adjustments = a;
        ++adjustmentsApplied;
    }
};

// Records what the settings store asks of the autoreplacement store; it refuses names
// ending in ".bad" and settles legacy ".qac" names on a ".qad" beside them, as the real one.
struct Store : AutoReplaceStore {
    QString name;
    bool active = false;
    bool resetCount = false;
    QStringList calls;
    QString Filename() const override { return name; }
    void SetFilename(const QString& f) override {
        // chopped(4) drops the extension: "/data/old.qac" becomes "/data/old" and then
        // "/data/old.qad". A refused name leaves the store with an empty one.
        name = f.endsWith(".bad") ? QString() : f.endsWith(".qac") ? f.chopped(4) + ".qad" : f;
    }
    bool Active() const override { return active; }
    void SetActive(bool a) override { active = a; }
    void SetResetCountWhenChanging(bool r) override { resetCount = r; }
    // Both clean-ups write to one list, so their order can be checked as well as the number of
    // weeks.
    void DeleteUnusedItems(int weeks) override { calls << QString("unused %1").arg(weeks); }
    void DeleteNeverusedItems(int weeks) override { calls << QString("neverused %1").arg(weeks); }
};

}  // namespace

class tst_ProjectSettings : public QObject {
    Q_OBJECT
private slots:
    void horizontalPositionsAreReadOnlyWhenUsed() {
        IniStorage storage(QString{});
        // HorStartPosRight=90 stands in the text only to show that it is ignored for type 1.
        storage.File().parse(
            "[TMainForm]\nHorizontalPositioningType=1\nIsLeftPage=0\nHorStartPosLeft=40\n"
            "HorStartPosRight=90\n[TMainForm\\Projects\\P]\nHorizontalPositioningType=2\n"
            "HorStartPosRight=70\n[TMainForm\\Projects\\Q]\n");
        View view;
        TSettingsManager s(&storage, nullptr, &view, nullptr, {});
        s.LoadSettings();
        QCOMPARE(s.HorPositioning(), hptDiffEdgeAll);
        QCOMPARE(s.IsLeftPage(), false);
        QCOMPARE(s.HorStartPosLeft(), 40);
        QCOMPARE(s.HorStartPosRight(), 0);  // not read for one position for all
        // The view receives the placement during LoadSettings(), without a separate call.
        QCOMPARE(view.placement.HorStartPosLeft, 40);
        s.SetProjectName("P");
        QCOMPARE(s.HorPositioning(), hptDiffEdgeLeftRight);
        // Project P does not store IsLeftPage, so the default true applies and not the false
        // loaded before.
        QCOMPARE(s.IsLeftPage(), true);
        // P has no left position either: the field is read again and becomes 0, so the earlier 40
        // does not leak into the project.
        QCOMPARE(s.HorStartPosLeft(), 0);
        QCOMPARE(s.HorStartPosRight(), 70);
        s.SetProjectName("Q");  // centred: the fields keep what they held
        QCOMPARE(s.HorPositioning(), hptCenter);
        // The 70 is left over from P. Q stores no position, and the 90 in [TMainForm] is not used
        // for it.
        QCOMPARE(s.HorStartPosRight(), 70);
    }

    void imageSettingsFollowRememberPictSettings() {
        IniStorage storage(QString{});
        storage.File().parse(
            "[TMainForm]\nZoom=150\nBrightness=120\nPictInverted=1\nImageRotation=2\n");
        View view;
        TSettingsManager s(&storage, nullptr, &view, nullptr, {});
        s.LoadSettings();
        QCOMPARE(view.adjustmentsApplied, 1);
        QCOMPARE(view.adjustments.Zoom, 150);
        // The rotation is stored as a number of quarter turns: 2 is rot180, and 1, checked further
        // down, is rot90.
        QCOMPARE(view.adjustments.Rotation, rot180);
        QVERIFY(view.adjustments.Inverted);

        // Saving takes the view's current state; without remembering, the neutral one.
        view.adjustments = {80, 90, false, true, true, false, rot90};
        // `true` asks for the image settings to be saved too; positionsAreSavedWithTheProject()
        // covers `false`.
        s.SaveProjectSettings(true);
        QCOMPARE(s.ImageZoom(), 80);
        QCOMPARE(s.GreyScale(), true);
        QCOMPARE(s.ImageRotation(), 1);
        s.SetRememberPictSettings(false);
        s.SaveProjectSettings(true);
        // The view still has a zoom of 80, so the 100 can only be the neutral value.
        QCOMPARE(s.ImageZoom(), 100);
        QCOMPARE(s.GreyScale(), false);
        QCOMPARE(s.ImageRotation(), 0);
        // PictInverted was loaded as 1. The neutral state is written out as "0", or the old value
        // would return at the next load.
        QCOMPARE(storage.ReadRaw("PictInverted").value(), QString("0"));

        IniStorage other(QString{});
        other.File().parse("[TMainForm]\nRememberPictSettings=0\nZoom=150\n");
        View fresh;
        TSettingsManager t(&other, nullptr, &fresh, nullptr, {});
        t.LoadSettings();
        // The stored zoom of 150 must not reach the view when settings are not remembered, but the
        // placement is still handed over and carries the flag.
        QCOMPARE(fresh.adjustmentsApplied, 0);
        QCOMPARE(fresh.placement.RememberPictSettings, false);
    }

    void positionsAreSavedWithTheProject() {
        IniStorage storage(QString{});
        Editor editor;
        View view;
        TSettingsManager s(&storage, &editor, &view, nullptr, {});
        s.LoadSettings();
        // Changed after loading, so the save has to ask the editor and the view for their state at
        // that moment.
        editor.selStart = 321;
        view.page = 3;
        view.vert = 450;
        view.hor = 12;
        s.SaveProjectSettings(false);
        QCOMPARE(s.LastEditPos(), 321);
        QCOMPARE(s.CurrentImagePage(), 3);
        QCOMPARE(s.VertPictPos(), 450);
        QCOMPARE(s.HorPictPos(), 12);
        QVERIFY(!storage.ValueExists("Zoom"));  // image settings only on request
    }

    void paragraphDefaultsRoundTrip() {
        IniStorage storage(QString{});
        storage.File().parse(
            "[TMainForm\\ParagraphDefaults]\nAlignment=3\nLeftMargin=36\nFirstLine=-18\n"
            "LineSpacingRule=5\nLineSpacing=150\n");
        Editor editor;
        TSettingsManager s(&storage, &editor, nullptr, nullptr, {});
        s.LoadSettings();
        // Hands the loaded defaults to the editor. The stored numbers turn into enum values on the
        // way, 3 into paJustify and 5 into lsMultiple, and a negative first line gives a hanging
        // indent.
        s.UseParaDefaults();
        QCOMPARE(editor.applied.Alignment, paJustify);
        QCOMPARE(editor.applied.FirstIndent, -18);
        QCOMPARE(editor.applied.LineSpacingRule, lsMultiple);
        editor.applied.SpaceAfter = 6;
        // Works the other way: the editor's current paragraph becomes the defaults, both in the
        // manager and in the storage.
        s.SaveParaDefaults();
        QCOMPARE(storage.ReadRaw("TMainForm\\ParagraphDefaults\\SpaceAfter").value(), QString("6"));
        QCOMPARE(s.ParaDefaults().SpaceAfter, 6);
    }

    void autoReplaceStoreIsHandedItsFileAndCleanUps() {
        IniStorage storage(QString{});
        storage.File().parse(
            "[TMainForm]\nAutoReplace=1\nAutoReplaceFile=/data/old.qac\nDeleteUnusedARItems=1\n"
            "UnusedARItemsInterval=6\nDeleteNeverusedARItems=1\nResetUsageCount=1\n");
        auto owned = std::make_unique<Store>();
        Store* store = owned.get();
        TSettingsManager s(&storage, nullptr, nullptr, std::move(owned), {});
        s.LoadSettings();
        QVERIFY(store->active);
        // The store settled the legacy name on a ".qad", and the manager has to take that name
        // back, as the next check shows. Otherwise the two would disagree about the file in use.
        QCOMPARE(store->name, QString("/data/old.qad"));
        QCOMPARE(s.AutoReplaceFile(), QString("/data/old.qad"));
        // Unused items go first, with the 6 weeks from the file. No interval is stored for never
        // used items, so the default of 2 applies.
        QCOMPARE(store->calls, (QStringList{"unused 6", "neverused 2"}));
        QVERIFY(store->resetCount);
        s.SetAutoReplaceFile("/data/list.bad");
        // The store refused the name and reports an empty one, and that is what gets stored, not
        // the name that was asked for.
        QCOMPARE(storage.ReadRaw("AutoReplaceFile").value(), QString(""));
        s.SetAutoReplace(false);
        QVERIFY(!store->active);
    }

    void timerNotationIsConvertedOnce_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<double>("kept");
        // Day zero of this date notation is 30-12-1899, so only the time of day counts: 1.5 hours
        // of 24 is 0.0625 day.
        QTest::newRow("older string notation, timer on")
            << QByteArray("TimerEnabled=1\nTimeSpent=30-12-1899 01:30:00\n") << 1.5 / 24;
        // Without TimerEnabled the old time is dropped and zero is stored.
        QTest::newRow("timer off") << QByteArray("TimeSpent=30-12-1899 01:30:00\n") << 0.0;
        QTest::newRow("never loaded") << QByteArray() << 0.0;
        QTest::newRow("unreadable") << QByteArray("TimerEnabled=1\nTimeSpent=soon\n") << 0.0;
        // TimerNotation=1 marks the value as converted, so it must be read as it stands and not go
        // through the conversion again.
        QTest::newRow("already converted") << QByteArray(
                                                  "TimerEnabled=1\nTimerPaused=1\nTimerNotation="
                                                  "1\nTimeSpent=0000000000000080FF3F\n")
                                           << 1.0;
    }
    void timerNotationIsConvertedOnce() {
        QFETCH(QByteArray, section);
        QFETCH(double, kept);
        IniStorage storage(QString{});
        // ProjectName together with the project list makes LoadSettings() open P. The section's
        // lines are appended last so that they fall under P's heading.
        storage.File().parse(
            "[TMainForm]\nProjectName=P\n[TMainForm\\Projects]\nCount=1\nItem0=P\n"
            "[TMainForm\\Projects\\P]\n" +
            section);
        TSettingsManager s(&storage, nullptr, nullptr, nullptr, {});
        s.LoadSettings();
        QCOMPARE(s.TimerNotation(), 1);
        // The fallback of -1 tells a missing value from a stored zero, which several rows expect.
        const double stored = storage.ReadDateTime("TMainForm\\Projects\\P\\TimeSpent", -1);
        QVERIFY2(qAbs(stored - kept) < 1e-9, qPrintable(QString::number(stored)));
        // Converted times have a fixed length of 20 characters, like the text in the last row.
        QCOMPARE(storage.ReadRaw("TMainForm\\Projects\\P\\TimeSpent")->size(), 20);
    }

    void switchingProjectsSavesTheOldAndLoadsTheNew() {
        IniStorage storage(QString{});
        storage.File().parse(
            "[TMainForm]\nNumPixels2Move=40\n[TMainForm\\Projects]\nCount=1\nItem0=B\n"
            "[TMainForm\\Projects\\B]\nNumPixels2Move=10\nLastPictFile=/b/p1.jpg\n");
        View view;
        TSettingsManager s(&storage, nullptr, &view, nullptr, {});
        s.LoadSettings();
        QCOMPARE(s.NumPixels2Move(), 40);
        view.vert = 77;
        s.SetProjectName("B");
        // The position set just before the switch must be written under the old settings, not
        // under B, so saving has to happen before the name changes.
        QCOMPARE(storage.ReadRaw("TMainForm\\VertPictPos").value(), QString("77"));
        QCOMPARE(s.NumPixels2Move(), 10);
        QCOMPARE(s.PictFile(), QString("/b/p1.jpg"));
        // LoadSettings() opens the project named here, so the switch also decides what is loaded
        // next time.
        QCOMPARE(storage.ReadRaw("ProjectName").value(), QString("B"));
    }
};

QTEST_GUILESS_MAIN(tst_ProjectSettings)
#include "tst_ProjectSettings.moc"
