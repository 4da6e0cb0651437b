// The command registry: one action per command, shared by menus and buttons, translated in
// one loop, placeholders taken over by the command that is built later.
#include "TCommandRegistry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTranslator>
#include <QWidget>

namespace {

// Answers every lookup with the text in upper case, so a re-translation is visible.
class UpperCaseTranslator : public QTranslator {
public:
    // QCoreApplication::installTranslator returns false and announces no language change for a
    // translator that reports itself empty. This one loads no file, so without the override the
    // language tests would fail at their first check.
    bool isEmpty() const override { return false; }
    // Context, disambiguation and plural count are ignored, so the answer depends on the source
    // text alone. Upper-casing leaves markers such as "&" in place: "&Save" becomes "&SAVE".
    QString translate(const char*, const char* source, const char*, int) const override {
        return QString::fromUtf8(source).toUpper();
    }
};

}  // namespace

// Every test builds its own window and registry, so no command, shortcut or translation carries
// over between tests. The registry is declared after the window it is given and is therefore
// destroyed first, never outliving it. The handlers capture local counters by reference, which
// holds because they run only while the test function does.
class tst_CommandRegistry : public QObject {
    Q_OBJECT
private slots:
    // Registers one command with nearly every field filled in and reads each one back, partly from
    // the QAction and partly from the registry, which answers for the category and help context
    // that a QAction has no field for.
    void describesTheActionAsRegistered() {
        QWidget window;
        TCommandRegistry registry(&window);
        int runs = 0;
        QAction* a =
            registry.Register({.name = "EditUndo1",
                               .category = "Edit",
                               .caption = "&Undo",
                               .hint = "Undo|Reverts the last action",
                               .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Z),
                               .secondaryShortcuts = {QKeySequence(Qt::ALT | Qt::Key_Backspace)},
                               .tag = 7,
                               .helpContext = 620},
                              [&] { ++runs; });
        QCOMPARE(registry.Action("EditUndo1"), a);
        QCOMPARE(registry["EditUndo1"], a);
        // Looking up an unknown name gives null and does not create an entry on the fly, so
        // callers can test for a command.
        QVERIFY(!registry.Action("Nothing"));
        QCOMPARE(a->objectName(), QString("EditUndo1"));
        QCOMPARE(a->text(), QString("&Undo"));
        // The hint is split at the bar: "Undo|Reverts the last action" gives the tool tip "Undo"
        // and the status tip "Reverts the last action".
        QCOMPARE(a->toolTip(), QString("Undo"));
        QCOMPARE(a->statusTip(), QString("Reverts the last action"));
        // Order counts here: QAction treats the first key of the list as its primary shortcut, the
        // one menus display, so the secondary keys have to follow it.
        QCOMPARE(a->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z),
                                                      QKeySequence(Qt::ALT | Qt::Key_Backspace)}));
        QCOMPARE(registry.Category("EditUndo1"), QString("Edit"));
        QCOMPARE(registry.HelpContext("EditUndo1"), 620);
        QCOMPARE(a->data().toInt(), 7);
        // Being in the window's action list is what lets the shortcut fire when no menu or button
        // holds the action.
        QVERIFY(window.actions().contains(a));
        a->trigger();
        QCOMPARE(runs, 1);
    }

    // No menu or button is built here, so F6 can reach the handler only through the action that
    // Register adds to the window.
    void shortcutsWorkWithoutAnyMenu() {
        QWidget window;
        TCommandRegistry registry(&window);
        int runs = 0;
        registry.Register({.name = "NextPictActn",
                           .category = "PictActns",
                           .caption = "&Next image",
                           .shortcut = QKeySequence(Qt::Key_F6)},
                          [&] { ++runs; });
        window.show();
        // Qt matches window shortcuts only in the active window; a key sent before activation
        // would find no action and the count would stay 0.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F6);
        QCOMPARE(runs, 1);
    }

    // QAction flips its checked state before it emits triggered, so the handler gets the state
    // after the click: starting unticked, two triggers give true, then false, and the action ends
    // unticked.
    void checkableHandlerReadsTheNewState() {
        QWidget window;
        TCommandRegistry registry(&window);
        QList<bool> seen;
        QAction* a = registry.Register({.name = "actShowImageRuler",
                                        .category = "ViewActions",
                                        .caption = "Show highlighter",
                                        .checkable = true},
                                       [&](bool checked) { seen.append(checked); });
        QMenu menu;
        menu.addAction(a);
        a->trigger();
        a->trigger();
        QCOMPARE(seen, (QList<bool>{true, false}));
        QVERIFY(!a->isChecked());
    }

    // Commands with the same group index exclude each other. Group 2 gets three commands and group
    // 1 gets one, so the test sees both the exclusion within a group and the independence between
    // groups.
    void groupIndexMakesRadioItems() {
        QWidget window;
        TCommandRegistry registry(&window);
        // Each name doubles as the caption in the loop below, as only the grouping matters here.
        const char* names[] = {"Rot90Actn", "Rot180Actn", "NoRotationActn"};
        for (const char* name : names)
            registry.Register(
                {.name = name, .category = "PictActns", .caption = name, .groupIndex = 2},
                std::function<void()>{});
        // Starts out ticked through its description, without a trigger, so a group 2 trigger that
        // wrongly reached group 1 would show as a lost tick.
        registry.Register({.name = "AlignLeftActn",
                           .category = "EditActions",
                           .caption = "Align &Left",
                           .groupIndex = 1,
                           .checked = true},
                          std::function<void()>{});
        // These commands were registered with an empty std::function, which throws when called, so
        // triggering them also relies on the registry passing over an empty handler.
        registry["Rot90Actn"]->trigger();
        registry["Rot180Actn"]->trigger();
        QVERIFY(!registry["Rot90Actn"]->isChecked());
        QVERIFY(registry["Rot180Actn"]->isChecked());
        // Another group is not touched.
        QVERIFY(registry["AlignLeftActn"]->isChecked());
    }

    // Menus may be filled before the real command exists. Register then reuses the placeholder's
    // QAction instead of making a second one, so pointers and menu items handed out earlier stay
    // valid.
    void placeholderIsTakenOverWithItsMenuItems() {
        QWidget window;
        TCommandRegistry registry(&window);
        QAction* placeholder = registry.RegisterPlaceholder(
            {.name = "OptionsActn", .category = "MiscActions", .caption = "&Options..."});
        QMenu menu;
        menu.addAction(placeholder);
        QVERIFY(registry.IsPlaceholder("OptionsActn"));
        // Until a handler arrives the item is visible in its menu but cannot be chosen.
        QVERIFY(!placeholder->isEnabled());
        int runs = 0;
        QAction* real = registry.Register({.name = "OptionsActn",
                                           .category = "MiscActions",
                                           .caption = "&Options...",
                                           .hint = "Options",
                                           .shortcut = QKeySequence(Qt::Key_F11)},
                                          [&] { ++runs; });
        // Pointer equality is the point of the test: a new action would leave the menu holding a
        // dead item.
        QCOMPARE(real, placeholder);
        QVERIFY(!registry.IsPlaceholder("OptionsActn"));
        QVERIFY(real->isEnabled());
        QCOMPARE(real->shortcut(), QKeySequence(Qt::Key_F11));
        // value(0) yields null on an empty list, so a lost menu item fails the comparison instead
        // of stopping the run on an index check.
        QCOMPARE(menu.actions().value(0), real);
        // The takeover leaves a single entry under the name, not one for the placeholder and one
        // for the command.
        QCOMPARE(registry.Names(), QStringList{"OptionsActn"});
        real->trigger();
        QCOMPARE(runs, 1);
        // A placeholder that comes after the real command leaves it as it is.
        QCOMPARE(registry.RegisterPlaceholder({.name = "OptionsActn", .category = "MiscActions"}),
                 real);
        QVERIFY(real->isEnabled());
        // The late placeholder carried neither caption nor hint; the tool tip still reading
        // "Options" shows that its empty fields did not overwrite the real description.
        QCOMPARE(real->toolTip(), QString("Options"));
    }

    // An update handler pulls state into its action: changing canRedo has no effect by itself
    // until UpdateAll calls the handler again, which reads the variable through its reference
    // capture.
    void updateRulesRunTogether() {
        QWidget window;
        TCommandRegistry registry(&window);
        bool canRedo = false;
        registry.Register({.name = "EditRedoActn", .category = "Edit", .caption = "&Redo"},
                          std::function<void()>{});
        registry.SetUpdateHandler("EditRedoActn", [&](QAction* a) { a->setEnabled(canRedo); });
        registry.UpdateAll();
        QVERIFY(!registry["EditRedoActn"]->isEnabled());
        canRedo = true;
        registry.UpdateAll();
        QVERIFY(registry["EditRedoActn"]->isEnabled());
    }

    // Captions and hints have to be translated from the registered source text each time, not from
    // what the action currently shows. Otherwise the last check, after the translator is removed,
    // would still find upper case.
    void languageChangeRetranslatesEveryCommand() {
        QWidget window;
        TCommandRegistry registry(&window);
        registry.Register({.name = "FileSaveActn",
                           .category = "FileActions",
                           .caption = "&Save rtf textfile",
                           .hint = "Save|Save a textfile"},
                          std::function<void()>{});
        int retranslated = 0;
        connect(&registry, &TCommandRegistry::Retranslated, this, [&] { ++retranslated; });
        UpperCaseTranslator upper;
        QVERIFY(QCoreApplication::installTranslator(&upper));
        // QApplication posts the language change to its top-level windows. No event loop runs in
        // this test, so the event is delivered by hand before the texts are read.
        QCoreApplication::sendPostedEvents(&window, QEvent::LanguageChange);
        QCOMPARE(registry["FileSaveActn"]->text(), QString("&SAVE RTF TEXTFILE"));
        QCOMPARE(registry["FileSaveActn"]->toolTip(), QString("SAVE"));
        QCOMPARE(registry["FileSaveActn"]->statusTip(), QString("SAVE A TEXTFILE"));
        // One language change gives one signal for the whole registry, so a listener can redo its
        // own texts once, after the commands.
        QCOMPARE(retranslated, 1);
        QCoreApplication::removeTranslator(&upper);
        QCoreApplication::sendPostedEvents(&window, QEvent::LanguageChange);
        QCOMPARE(registry["FileSaveActn"]->text(), QString("&Save rtf textfile"));
    }

    // A pop-up may word a command its own way: the item follows the command's state, runs
    // it, and keeps its own caption through a language change.
    void menuEntryFollowsItsCommand() {
        QWidget window;
        TCommandRegistry registry(&window);
        int runs = 0;
        // This command and the next share group 3, so that ticking one must untick the other and
        // the menu items have a change to follow.
        QAction* command = registry.Register({.name = "actSetCenterImage",
                                              .category = "PictActns",
                                              .caption = "Horizontal center image",
                                              .hint = "Centre",
                                              .groupIndex = 3},
                                             [&] { ++runs; });
        registry.Register({.name = "actSetHorOffsetAll",
                           .category = "PictActns",
                           .caption = "All",
                           .groupIndex = 3},
                          std::function<void()>{});
        // Only the caption is given, so the hint falls back to the command's own "Centre".
        QAction* item = registry.MenuEntry("actSetCenterImage", "Center image");
        // A null caption is the opposite case: the item takes the command's caption "All" but
        // keeps a hint of its own.
        QAction* sameWords = registry.MenuEntry("actSetHorOffsetAll", nullptr, "Own hint");
        QCOMPARE(item->text(), QString("Center image"));
        QCOMPARE(item->toolTip(), QString("Centre"));
        QCOMPARE(sameWords->text(), QString("All"));
        QCOMPARE(sameWords->toolTip(), QString("Own hint"));
        QVERIFY(!registry.MenuEntry("Nothing", "x"));

        // Chosen twice: a radio command stays ticked, and so does its item.
        item->trigger();
        item->trigger();
        QCOMPARE(runs, 2);
        QVERIFY(command->isChecked() && item->isChecked());
        // The command is triggered directly, not through its item. The group unticks the first
        // command, and both items must follow changes they did not cause.
        registry["actSetHorOffsetAll"]->trigger();
        QVERIFY(!item->isChecked() && sameWords->isChecked());
        // State flows from command to item here: nothing touches the item, yet it ends up disabled
        // and hidden.
        command->setEnabled(false);
        command->setVisible(false);
        QVERIFY(!item->isEnabled() && !item->isVisible());

        UpperCaseTranslator upper;
        QVERIFY(QCoreApplication::installTranslator(&upper));
        QCoreApplication::sendPostedEvents(&window, QEvent::LanguageChange);
        // The item's caption is translated from its own source text; taking the command's would
        // give "HORIZONTAL CENTER IMAGE".
        QCOMPARE(item->text(), QString("CENTER IMAGE"));
        QCOMPARE(sameWords->text(), QString("ALL"));
        QCoreApplication::removeTranslator(&upper);
    }

    // One key given to two commands: the first binds it, the second only shows it in its
    // menu; two actions with one key would be ambiguous and neither would run.
    void sharedShortcutIsBoundOnce() {
        QWidget window;
        TCommandRegistry registry(&window);
        QStringList ran;
        const QKeySequence ctrlN(Qt::CTRL | Qt::Key_N);
        registry.Register({.name = "FileNewActn",
                           .category = "FileActions",
                           .caption = "&New",
                           .shortcut = ctrlN},
                          [&] { ran << "new"; });
        QAction* close = registry.Register({.name = "FileCloseTextFileActn",
                                            .category = "FileActions",
                                            .caption = "Close rtf &textfile",
                                            .shortcut = ctrlN,
                                            .shortcutShownOnly = true},
                                           [&] { ran << "close"; });
        QVERIFY(close->shortcuts().isEmpty());
        // A menu shows the text after a tab in its shortcut column, so the key is visible without
        // being bound. NativeText is used on both sides because key names differ by platform.
        QCOMPARE(close->text(), "Close rtf &textfile\t" + ctrlN.toString(QKeySequence::NativeText));
        // No hint was given, so the tool tip comes from the caption, without the "&" and without
        // the key after the tab.
        QCOMPARE(close->toolTip(), QString("Close rtf textfile"));
        // The description keeps the key although the action has none; code that needs the shown
        // key must ask here, not the QAction.
        QCOMPARE(registry.Description("FileCloseTextFileActn")->shortcut, ctrlN);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(ran, QStringList{"new"});
    }

    // The rules run once the events of a burst are handled, not while they are.
    void updateRulesRunWhenIdle() {
        QWidget window;
        TCommandRegistry registry(&window);
        int runs = 0;
        registry.Register({.name = "actEditPaste", .category = "Edit", .caption = "&Paste"},
                          std::function<void()>{});
        registry.SetUpdateHandler("actEditPaste", [&](QAction*) { ++runs; });
        registry.UpdateWhenIdle();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Showing and activating the window produces events of its own, after which the rules may
        // already have run. Counting starts afresh so that only the two key clicks matter.
        runs = 0;
        QTest::keyClick(&window, Qt::Key_A);
        QTest::keyClick(&window, Qt::Key_B);
        QCOMPARE(runs, 0);
        // The macro runs the event loop while it waits, which gives the registry its idle moment.
        // Two key clicks must lead to one run, not two.
        QTRY_COMPARE(runs, 1);
    }

    // Both objects are children of the window, which deletes them. The registry is only a lookup
    // by name, and an unregistered name gives null.
    void widgetsAndMenusAreFoundByName() {
        QWidget window;
        TCommandRegistry registry(&window);
        auto* box = new QWidget(&window);
        auto* menu = new QMenu(&window);
        registry.RegisterWidget("PictFileCombo", box);
        registry.RegisterMenu("ReopenMenu", menu);
        QCOMPARE(registry.Widget("PictFileCombo"), box);
        QCOMPARE(registry.Menu("ReopenMenu"), menu);
        QVERIFY(!registry.Widget("ZoomCombo"));
    }
};

// Widgets, menus and shortcuts need a full QApplication, which this macro creates. The .moc file
// is included because the Q_OBJECT class lives in a source file and not in a header.
QTEST_MAIN(tst_CommandRegistry)
#include "tst_CommandRegistry.moc"
