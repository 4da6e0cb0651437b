// Languages on the real main window. The window starts in the language of the setting; a
// language picked in the options dialog reaches the open window and an open non-modal
// dialog at once, with the file dialog filters, and back to English restores every text.
// A catalogue that cannot be read is skipped with a message naming it.
//
// The catalogues here are made from the program's template (po/quillan.pot) with every text
// changed visibly, so that a single text that stays English, or keeps the last language, is
// caught; what the window shows is compared with what the catalogue says.
#include "FileDialogAnswerer.h"
#include "GettextLanguageCatalog.h"
#include "IniFile.h"
#include "MainMenus.h"
#include "MessageBoxAnswerer.h"
#include "MoCatalog.h"
#include "PdfController.h"
#include "TColorButton.h"
#include "TCommandRegistry.h"
#include "TEditAutoCorrectionsForm.h"
#include "TFormatController.h"
#include "TMainForm.h"
#include "TOptionsController.h"
#include "TOptionsForm.h"
#include "TPellLanguageList.h"
#include "TPellProgressDialog.h"
#include "TTypingController.h"
#include "TestIniLocation.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

bool run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, arguments);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A catalogue of every message of the template, each translation made from the English by
// a perl substitution that leaves "&" and every "%" directive as they are, compiled into
// `localeFolder`.
bool makeCatalogue(const QString& localeFolder, const QString& code, const QString& perl,
                   const QString& work) {
    const QString pot = QStringLiteral(QUILLAN_SOURCE_DIR "/po/quillan.pot");
    const QString english = QDir(work).filePath(code + QStringLiteral("-en.po"));
    const QString po = QDir(work).filePath(code + QStringLiteral(".po"));
    const QString mo = TPellLanguageList::CatalogueFile(localeFolder, code);
    QDir().mkpath(QFileInfo(mo).absolutePath());
    return run(QStringLiteral("msgen"), {QStringLiteral("-o"), english, pot}) &&
           run(QStringLiteral("msgfilter"),
               {QStringLiteral("--keep-header"), QStringLiteral("-i"), english,
                QStringLiteral("-o"), po, QStringLiteral("perl"), QStringLiteral("-pe"), perl}) &&
           run(QStringLiteral("msgfmt"), {QStringLiteral("--check"), QStringLiteral("-o"), mo, po});
}

QString withoutShortcut(const QString& text) {
    return text.section(QLatin1Char('\t'), 0, 0);
}

}  // namespace

class tst_MainFormLanguages : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_locale;
    int m_configs = 0;

    // A settings file of its own whose `Language` is `code`.
    IniLocation locate(const QString& code) {
        const IniLocation where = LocateTestIni(
            m_dir.filePath(QString("config%1").arg(++m_configs)), m_dir.filePath("program"), {});
        IniFile ini;
        ini.load(where.IniFilePath);
        ini.setValue(QStringLiteral("TMainForm"), QStringLiteral("Language"), code);
        [&] { QVERIFY(ini.save(where.IniFilePath)); }();
        return where;
    }

    std::unique_ptr<TMainForm> window(const IniLocation& where) {
        auto w = std::make_unique<TMainForm>(where, CommandLineOptions{});
        w->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
        return w;
    }

    // The translation the catalogue of `code` gives `english` (English: the text itself).
    QString expected(const QString& code, const char* english) {
        if (code == QLatin1String("en"))
            return QString::fromUtf8(english);
        MoCatalog catalogue;
        if (!catalogue.Load(TPellLanguageList::CatalogueFile(m_locale, code)))
            return QStringLiteral("(no catalogue)");
        const QString t = catalogue.Translate(english);
        return t.isNull() ? QString::fromUtf8(english) : t;
    }

    // Every menu title and every command's caption and hint is in the language of `code`.
    void checkCommands(TMainForm& w, const QString& code) {
        TCommandRegistry& commands = *w.Commands();
        for (const TMenuDef& def : TMainMenus::MenuTable()) {
            QMenu* menu = commands.Menu(QLatin1String(def.name));
            QVERIFY2(menu, def.name);
            QCOMPARE(menu->menuAction()->text(), expected(code, def.caption));
        }
        for (const QString& name : commands.Names()) {
            const TCommand* c = commands.Description(name);
            QAction* action = commands.Action(name);
            if (c->caption)
                QCOMPARE(withoutShortcut(action->text()), expected(code, c->caption));
            if (c->hint)
                QCOMPARE(action->statusTip(),
                         expected(code, c->hint).section(QLatin1Char('|'), -1));
        }
    }

    // The colour palette names its standard colours in the language of `code`.
    void checkColourNames(TMainForm& w, const QString& code) {
        TColorButton* button = w.Format()->TextColorButton();
        button->Palette()->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        const QList<TColorButton::NamedColor>& colours = TColorButton::StandardColors();
        int seen = 0;
        for (QWidget* content : button->PaletteWidgets()) {
            for (qsizetype i = 0; i < colours.size(); ++i) {
                auto* swatch = content->findChild<QWidget*>(QStringLiteral("Swatch%1").arg(i));
                QVERIFY(swatch);
                QCOMPARE(swatch->toolTip(), expected(code, colours[i].Name));
                ++seen;
            }
        }
        button->Palette()->hide();
        QVERIFY(seen > 0);
    }

    // No menu (the menu bar included) has two items with the same access key.
    static void checkAccessKeys(TMainForm& w) {
        QList<QWidget*> menus{w.Menus()->MenuBar()};
        for (const TMenuDef& def : TMainMenus::MenuTable())
            menus << w.Commands()->Menu(QLatin1String(def.name));
        for (QWidget* menu : std::as_const(menus)) {
            QHash<QChar, QString> keys;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                const QString text = withoutShortcut(action->text());
                const QKeySequence key = QKeySequence::mnemonic(text);
                if (key.isEmpty())
                    continue;
                const QChar c = QKeySequence(key[0].key()).toString().at(0).toLower();
                QVERIFY2(!keys.contains(c),
                         qPrintable(QStringLiteral("%1: \"%2\" and \"%3\" share %4")
                                        .arg(menu->objectName(), keys.value(c), text, c)));
                keys.insert(c, text);
            }
        }
    }

    void pickLanguage(TMainForm& w, const QString& name, bool ok,
                      const std::function<void(TOptionsForm*)>& check = {}) {
        bool shown = false;
        const auto connection =
            connect(w.Options(), &TOptionsController::dialogShown, this, [&](QWidget* d) {
                auto* form = qobject_cast<TOptionsForm*>(d);
                form->JvPageControl->setCurrentWidget(form->LanguageTab);
                const QList<QListWidgetItem*> items =
                    form->AvailableLanguagesList->findItems(name, Qt::MatchExactly);
                if (items.size() == 1)
                    form->AvailableLanguagesList->setCurrentItem(items.first());
                // Qt posts the windows their LanguageChange: they follow as soon as the event
                // loop runs, as it does for a user between the click and the next look.
                QCoreApplication::processEvents();
                if (check)
                    check(form);
                shown = true;
                if (ok)
                    form->OKBtn->click();
                else
                    form->reject();
            });
        w.Commands()->Action("OptionsActn")->trigger();
        QCoreApplication::processEvents();
        disconnect(connection);
        QVERIFY(shown);
    }

    // The filters of the open-image dialog, as a user sees them.
    QStringList imageFilters(TMainForm& w) {
        QStringList filters;
        FileDialogAnswerer answers({QString()});
        answers.setPrepare([&](QFileDialog* d) { filters = d->nameFilters(); });
        w.Commands()->Action("PictOpenActn")->trigger();
        return filters;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_locale = m_dir.filePath(QStringLiteral("locale"));
        // "German": every letter but n in capitals; "French": the vowels accented. A letter
        // after "%" is a directive and stays ("%n", the autotext's "%f" and "%F").
        QVERIFY(makeCatalogue(m_locale, QStringLiteral("de"),
                              QStringLiteral("s/(?<!%)([a-mo-z])/\\U$1/g"), m_dir.path()));
        QVERIFY(makeCatalogue(m_locale, QStringLiteral("fr"),
                              QStringLiteral("s/(?<!%)a/á/g; s/(?<!%)e/é/g; s/(?<!%)i/í/g; "
                                             "s/(?<!%)o/ó/g; s/(?<!%)u/ú/g"),
                              m_dir.path()));
        qputenv("QUILLAN_LOCALE_DIR", m_locale.toUtf8());
    }

    void startsInTheSettingsLanguageAndSwitchesEveryWindowAtOnce() {
        auto w = window(locate("de"));
        QCOMPARE(w->Languages()->CurrentLanguage(), QStringLiteral("de"));
        checkCommands(*w, QStringLiteral("de"));
        checkColourNames(*w, QStringLiteral("de"));
        checkAccessKeys(*w);
        QVERIFY(w->windowTitle().contains(expected("de", "(new)")));

        // A message box in German: the save question when closing a changed text.
        QTest::keyClicks(w->Editor(), QStringLiteral("Eine Zeile"));
        {
            MessageBoxAnswerer answers({QMessageBox::Cancel});
            w->Commands()->Action("FileCloseActn")->trigger();
            QCOMPARE(answers.seen().size(), size_t(1));
            QCOMPARE(answers.seen()[0].caption, expected("de", "Save file?"));
        }
        QVERIFY(w->isVisible());

        // A non-modal dialog stays open through the switch.
        // (Without a replacement file it says so first, in German too.)
        TEditAutoCorrectionsForm* list = nullptr;
        {
            MessageBoxAnswerer answers({QMessageBox::Ok});
            list = w->Typing()->ShowAutoReplaceList();
            QCOMPARE(answers.seen().size(), size_t(1));
            QCOMPARE(answers.seen()[0].caption, expected("de", "Autoreplacement"));
        }
        QCOMPARE(list->windowTitle(), expected("de", "Edit autoreplacements list"));

        // Picking French shows the options dialog in French at once, before OK.
        pickLanguage(*w, QStringLiteral("Français"), true, [&](TOptionsForm* form) {
            QCOMPARE(form->OKBtn->text(), expected("fr", "&OK"));
            QCOMPARE(form->CancelBtn->text(), expected("fr", "&Cancel"));
        });
        QCOMPARE(w->GlobalSettings()->Language(), QStringLiteral("fr"));
        checkCommands(*w, QStringLiteral("fr"));
        checkColourNames(*w, QStringLiteral("fr"));
        QCOMPARE(list->windowTitle(), expected("fr", "Edit autoreplacements list"));
        QVERIFY(w->windowTitle().contains(expected("fr", "(new)")));

        // The file dialog: French descriptions, the PDF mask once.
        const QStringList filters = imageFilters(*w);
        QVERIFY(!filters.isEmpty());
        QVERIFY2(filters.first().startsWith(expected("fr", "Images (%1)").section('%', 0, 0)),
                 qPrintable(filters.first()));
        QCOMPARE(filters.join(' ').count(QStringLiteral("*.pdf")),
                 w->Pdf() && w->Pdf()->PdfSupported() ? 1 : 0);
        const QStringList again = imageFilters(*w);
        QCOMPARE(again, filters);

        // Back to English: every text as the program has it.
        pickLanguage(*w, QStringLiteral("English"), true);
        checkCommands(*w, QStringLiteral("en"));
        checkColourNames(*w, QStringLiteral("en"));
        checkAccessKeys(*w);
        QCOMPARE(list->windowTitle(), QStringLiteral("Edit autoreplacements list"));
        QVERIFY(w->windowTitle().contains(QStringLiteral("(new)")));
        QVERIFY(imageFilters(*w).value(0).startsWith(QStringLiteral("Images (")));
        list->close();
        w->Editor()->document()->setModified(false);
    }

    void cancelPutsTheLanguageBack() {
        auto w = window(locate("de"));
        pickLanguage(*w, QStringLiteral("Français"), false);
        QCOMPARE(w->Languages()->CurrentLanguage(), QStringLiteral("de"));
        QCOMPARE(w->GlobalSettings()->Language(), QStringLiteral("de"));
        checkCommands(*w, QStringLiteral("de"));
    }

    // The shipped catalogues, on the real window: every command and menu in the language,
    // and no menu with an access key twice.
    void shippedCatalogueOnTheRealWindow_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("fileMenu");
        QTest::newRow("nl") << "nl"
                            << "&Bestand";
        QTest::newRow("de") << "de"
                            << "&Datei";
        QTest::newRow("fr") << "fr"
                            << "&Fichier";
        QTest::newRow("en") << "en"
                            << "&File";
    }
    void shippedCatalogueOnTheRealWindow() {
        QFETCH(QString, code);
        QFETCH(QString, fileMenu);
        const QString pseudo = m_locale;
        m_locale = QStringLiteral(QUILLAN_LOCALE_OUTPUT_DIR);
        qputenv("QUILLAN_LOCALE_DIR", m_locale.toUtf8());
        const auto restore = qScopeGuard([&] {
            m_locale = pseudo;
            qputenv("QUILLAN_LOCALE_DIR", m_locale.toUtf8());
        });
        auto w = window(locate(code));
        QCOMPARE(w->Languages()->CurrentLanguage(), code);
        QCOMPARE(w->Commands()->Menu("FileMenu")->menuAction()->text(), fileMenu);
        checkCommands(*w, code);
        checkAccessKeys(*w);
        // Qt's own texts follow: the key names in shortcuts.
        if (code == QLatin1String("de"))
            QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText),
                     QStringLiteral("Strg+N"));
    }

    void damagedCatalogueIsSkippedWithItsMessage() {
        const QString file = TPellLanguageList::CatalogueFile(m_locale, QStringLiteral("nl"));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray("\xde\x12\x04\x95\0\0\0\0\xff\xff\xff\x7f", 12));
        damaged.close();

        MessageBoxAnswerer answers({QMessageBox::Ok});
        auto w = window(locate("nl"));
        QCOMPARE(answers.seen().size(), size_t(1));
        QVERIFY2(answers.seen()[0].text.contains(QDir::toNativeSeparators(file)),
                 qPrintable(answers.seen()[0].text));
        QCOMPARE(w->Languages()->CurrentLanguage(), QStringLiteral("en"));
        checkCommands(*w, QStringLiteral("en"));
        QFile::remove(file);
    }
};

QTEST_MAIN(tst_MainFormLanguages)
#include "tst_MainFormLanguages.moc"
