// The options dialog on a real settings store: it opens with the stored values and the
// enabling rules between its controls, OK puts every change into the store by the settings'
// rules, and Cancel changes nothing, also after a language was previewed.
#include "LanguageCatalog.h"
#include "TOptionsForm.h"
#include "TSettingsManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// The tests drive the dialog's widgets from code and then look at what reached the settings.
// Fixture parses INI text into the storage, lets TSettingsManager load it, and open() builds a
// dialog on that manager. A test sets controls, calls ApplyToSettings() or reject(), and reads the
// outcome from the manager, the raw storage or one of the two doubles. AcceptingStore takes a file
// name as it comes, so a name that changes on the way was changed before it got there. Tests
// declare the fixture before the dialog, so the dialog is destroyed first.
struct AcceptingStore : AutoReplaceStore {
    QString name;
    bool active = false;
    bool resetCount = false;
    QString Filename() const override { return name; }
    void SetFilename(const QString& f) override { name = f; }
    bool Active() const override { return active; }
    void SetActive(bool a) override { active = a; }
    void SetResetCountWhenChanging(bool r) override { resetCount = r; }
    void DeleteUnusedItems(int) override {}
    void DeleteNeverusedItems(int) override {}
};

// Two languages; records what the dialog switches to.
struct TwoLanguages : LanguageCatalog {
    QString current = "en";
    QStringList used;
    QList<Language> Languages() const override {
        // English leaves its last three fields empty, which the language page shows as "(none)"
        // for the translator; the second entry has "Jan" there, so a test can tell which one is on
        // display.
        return {{"en", "English", {}, {}, {}},
                {"nl", "Nederlands", "Quillan 2.6.0", "Jan", "2024"}};
    }
    QString CurrentLanguage() const override { return current; }
    void UseLanguage(const QString& code) override {
        current = code;
        used << code;
    }
};

struct Fixture {
    // Parsing has to come before LoadSettings(), which reads the values out of the storage. With
    // the default empty text the settings start from their built-in defaults.
    explicit Fixture(const QByteArray& ini = {}) : storage(QString{}) {
        storage.File().parse(ini);
        auto owned = std::make_unique<AcceptingStore>();
        // The plain pointer is taken before the move below, since `owned` is empty afterwards.
        store = owned.get();
        settings = std::make_unique<TSettingsManager>(&storage, nullptr, nullptr, std::move(owned),
                                                      QString());
        settings->LoadSettings();
    }
    // "/data/Quillan" is the folder in which okPutsEveryChangeIntoTheStore() finds a list name
    // that was typed without one.
    std::unique_ptr<TOptionsForm> open() {
        return std::make_unique<TOptionsForm>(
            *settings, languages, TOptionsForm::Context{"help.chm", "/data/Quillan", true});
    }
    // Declared before `settings`, which holds a pointer to it: members are destroyed in reverse
    // order, so the storage outlives the manager.
    IniStorage storage;
    // Not owned here. Ownership went to the manager with the move, so use this only while
    // `settings` lives.
    AcceptingStore* store;
    std::unique_ptr<TSettingsManager> settings;
    TwoLanguages languages;
};

}  // namespace

class tst_OptionsForm : public QObject {
    Q_OBJECT
private slots:
    // Several values are stored in another form than they are shown in, so the numbers in the INI
    // text and in the checks differ on purpose.
    void opensWithTheStoredValues() {
        Fixture f(
            "[TMainForm]\nAutoSave=1\nAutoSaveInterval=20\nHintHidePause=6000\nMeasurementType=0\n"
            "IndentAmount=36\nCheckStableOnly=1\nCounterType=1\nCounterValue=6\nPdfResolution=150\n"
            "JpegQuality=65\nLastPictFile=/pages/p1.jpg\nEachPhotoApart=1\n");
        auto d = f.open();
        QVERIFY(d->AutoSaveCheck->isChecked());
        QCOMPARE(d->MinutesEdit->value(), 20);
        // Stored in milliseconds, shown in seconds: 6000 / 1000 = 6.
        QCOMPARE(d->HintHideEdit->value(), 6);
        QVERIFY(d->InchesRadio->isChecked());
        // The indent is stored in points, 72 to the inch, so 36 gives 0.5.
        QCOMPARE(d->IndentEdit->value(), 0.5);
        QCOMPARE(d->IndentEdit->suffix(), QString(" in"));
        // The box says the opposite of the stored flag: CheckStableOnly=1 leaves it unticked.
        QVERIFY(!d->cbCheckBetaToo->isChecked());
        QCOMPARE(d->NumberingTypeCombo->currentIndex(), 1);
        // With counter type 1 the value counts leaf sides, two to a leaf: 6 is the back of leaf 3,
        // hence "3v".
        QCOMPARE(d->NumberingValueEdit->text(), QString("3v"));
        QCOMPARE(d->cbResolution->currentText(), QString("150"));
        QCOMPARE(d->lblPercentage->text(), QString("65%"));
        // The INI text names no folder for texts, so the label falls back on the folder of
        // LastPictFile.
        QCOMPARE(d->TextDirLabel->text(), QString("/pages"));
        QCOMPARE(d->JvPageControl->count(), 6);
        QCOMPARE(d->JvPageControl->tabText(4), QString("Autocorrection"));
        // Only the beginning is compared, so specifiers further on in the list can change without
        // touching this test.
        QVERIFY(
            d->ExplanationLabel->text().startsWith("Possible specifiers (case is important!): %f = "
                                                   "filename only without extension; %e ="));
    }

    void enablingRules() {
        Fixture f;
        auto d = f.open();
        // setChecked() signals only a real change. For a box already in the wanted state, the
        // check that follows tests what the dialog set up when it opened.
        const auto check = [](QCheckBox* box, bool on) { box->setChecked(on); };
        check(d->AutoSaveCheck, false);
        QVERIFY(!d->MinutesEdit->isEnabled());
        check(d->AutoSaveCheck, true);
        QVERIFY(d->MinutesEdit->isEnabled());
        // Either of the two boxes is enough to enable the pixel count, so both must be off before
        // it is disabled, and ticking one brings it back.
        check(d->MoveOnEnterCheck, false);
        check(d->MoveOnWrapCheck, false);
        QVERIFY(!d->NumPixels2Move->isEnabled());
        check(d->MoveOnWrapCheck, true);
        QVERIFY(d->NumPixels2Move->isEnabled());
        check(d->EachPhotoApartCheck, false);
        QVERIFY(!d->SaveWithoutAskingCheck->isEnabled());
        QVERIFY(!d->SeparateTextDirCheck->isEnabled());
        QVERIFY(!d->BrowseFolderBtn->isEnabled());
        // Choosing a folder takes both boxes: photos apart, and texts in a folder of their own.
        check(d->EachPhotoApartCheck, true);
        check(d->SeparateTextDirCheck, true);
        QVERIFY(d->BrowseFolderBtn->isEnabled());
        QVERIFY(d->TextDirLabel->isEnabled());
        check(d->TWoCapitalsCheck, false);
        QVERIFY(!d->IJExceptionCheck->isEnabled());
        check(d->WarnOnCorrectionCheck, false);
        QVERIFY(!d->SoundEdit->isEnabled());
        check(d->AutoReplaceCheck, true);
        QVERIFY(d->ReplaceFileEdit->isEnabled());
        check(d->cbDeleteUnusedItems, false);
        QVERIFY(!d->seDeleteUnused->isEnabled());
        check(d->cbDeleteNeverUsedItems, true);
        QVERIFY(d->seDeleteNeverUsed->isEnabled());

        // The resolution takes digits only.
        d->cbResolution->lineEdit()->clear();
        // Typed key by key because a line edit's validator filters typing but not text set from
        // code. The "x" and "a" are refused and 1, 5, 0 remain.
        QTest::keyClicks(d->cbResolution->lineEdit(), "1x5a0");
        QCOMPARE(d->cbResolution->currentText(), QString("150"));
    }

    // The length is kept, not the number: 0.5 in × 2.54 = 1.27 cm, and going back 1.27 / 2.54 × 72
    // = 36 points. The starting 0.5 is the default indent, as the INI text has none.
    void switchingTheUnitKeepsTheIndentsLength() {
        Fixture f("[TMainForm]\nMeasurementType=0\n");
        auto d = f.open();
        QCOMPARE(d->IndentEdit->value(), 0.5);
        d->CentimetersRadio->click();
        QCOMPARE(d->IndentEdit->value(), 1.27);
        QCOMPARE(d->IndentEdit->suffix(), QString(" cm"));
        d->ApplyToSettings();
        QCOMPARE(f.settings->MeasurementUnit(), mtCentimeters);
        QCOMPARE(f.settings->IndentAmount(), 36);
    }

    void okPutsEveryChangeIntoTheStore() {
        Fixture f;
        auto d = f.open();
        d->AutoSaveCheck->setChecked(true);
        d->MinutesEdit->setValue(30);
        d->HintHideEdit->setValue(3);
        d->cbCheckBetaToo->setChecked(false);
        d->SameAsImageRadio->setChecked(true);
        d->PictStepEdit->setValue(25);
        d->DefaultPictTop->setValue(120);
        d->NumPixels2Move->setValue(61);
        d->HorScrollCheck->setChecked(true);
        d->EachPhotoApartCheck->setChecked(true);
        d->SeparateTextDirCheck->setChecked(true);
        // What is saved is the label's own text, so setting it is enough to choose a folder.
        d->TextDirLabel->setText("/texts/");
        // The type decides how the text below is read: as type 1 "3v" is 6, while as a plain
        // number it would be unreadable and give 1.
        d->NumberingTypeCombo->setCurrentIndex(1);
        d->NumberingValueEdit->setText("3v");
        d->AutoReplaceCheck->setChecked(true);
        // Neither a folder nor a list extension is given, so both parts of the file name rule have
        // to act before the name is stored.
        d->ReplaceFileEdit->setText("mylist.txt");
        d->cbResetUsageCount->setChecked(true);
        d->cbResolution->setEditText("300");
        d->TrackBar->setValue(90);
        d->ckbDelAfterChangeDir->setChecked(true);
        d->ApplyToSettings();

        TSettingsManager& s = *f.settings;
        QVERIFY(s.DoAutoSave());
        QCOMPARE(s.AutoSaveInterval(), 30);
        // Back from seconds to milliseconds: 3 × 1000.
        QCOMPARE(f.storage.ReadString("HintHidePause"), QString("3000"));
        // Beta versions were switched off, so the inverted flag is stored as 1.
        QCOMPARE(f.storage.ReadString("CheckStableOnly"), QString("1"));
        QCOMPARE(s.DefaultNameOfFile(), 1);
        QCOMPARE(s.ZoomStep(), 25);
        QCOMPARE(s.DefVertScrollPos(), 120);
        QCOMPARE(s.NumPixels2Move(), 61);
        QVERIFY(s.HorScrollEntirePict());
        QVERIFY(s.EachPhotoApart());
        QVERIFY(s.SeparateDir());
        QCOMPARE(s.RtfSaveDir(), QString("/texts/"));
        QCOMPARE(s.CounterType(), 1);
        QCOMPARE(s.CounterValue(), 6);
        QVERIFY(s.AutoReplace());
        QCOMPARE(s.AutoReplaceFile(), QString("/data/Quillan/mylist.qad"));
        // The field must show the settled name too, not the "mylist.txt" that was typed.
        QCOMPARE(d->ReplaceFileEdit->text(), QString("/data/Quillan/mylist.qad"));
        QVERIFY(f.store->resetCount);
        QCOMPARE(s.PdfResolution(), 300);
        QCOMPARE(s.JpegQuality(), 90);
        QVERIFY(s.DeleteAfterDirectoryChange());
        QVERIFY(s.Language().isEmpty());  // the language page was never shown
    }

    void aResolutionThatIsNoNumberChangesNothing() {
        Fixture f("[TMainForm]\nPdfResolution=150\n");
        auto d = f.open();
        // Text set from code gets past the digits-only rule. An empty field is no number, so the
        // stored 150 has to survive.
        d->cbResolution->setEditText("");
        d->ApplyToSettings();
        QCOMPARE(f.settings->PdfResolution(), 150);
    }

    void aPickedLanguageIsPreviewedAndPutBackOnCancel() {
        Fixture f;
        {
            // The inner block destroys the first dialog before the language is checked, so nothing
            // that dialog does on closing can be missed.
            auto d = f.open();
            // Showing the page comes first: a dialog whose language page was never shown stores no
            // language, as okPutsEveryChangeIntoTheStore() checks.
            d->JvPageControl->setCurrentWidget(d->LanguageTab);
            QCOMPARE(d->AvailableLanguagesList->selectedItems().value(0)->text(),
                     QString("English"));
            QCOMPARE(d->LabTranslator->text(), QString("(none)"));
            // Selecting the entry switches the program's language at once, before OK or Cancel.
            d->AvailableLanguagesList->findItems("Nederlands", Qt::MatchExactly)
                .first()
                ->setSelected(true);
            QCOMPARE(f.languages.current, QString("nl"));
            QCOMPARE(d->LabTranslator->text(), QString("Jan"));
            // Cancel has two duties here: switch the catalogue back to "en" and leave the stored
            // language empty.
            d->reject();
        }
        QCOMPARE(f.languages.current, QString("en"));
        QVERIFY(f.settings->Language().isEmpty());

        auto d = f.open();
        d->JvPageControl->setCurrentWidget(d->LanguageTab);
        d->AvailableLanguagesList->findItems("Nederlands", Qt::MatchExactly)
            .first()
            ->setSelected(true);
        d->ApplyToSettings();
        QCOMPARE(d->ChangedLanguage(), QString("nl"));
        QCOMPARE(f.settings->Language(), QString("nl"));
    }
};

// Widgets need a QApplication, which this macro provides; the GUILESS variant creates only a
// QCoreApplication.
QTEST_MAIN(tst_OptionsForm)
#include "tst_OptionsForm.moc"
