// Test helper: the real editor in a window with the command registry, a settings store on
// an ini file of the test's own, and the formatting, edit and dialog controllers, as the
// main window wires them.
#pragma once

#include "IniStorage.h"
#include "TCommandRegistry.h"
#include "TEditController.h"
#include "TFormatController.h"
#include "TPellRichEdit.h"
#include "TPellRichEditRuler.h"
#include "TSettingsManager.h"
#include "TTextDialogsController.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <memory>

// Builds a working text editor in a shown window, with its controllers around it, so that a test
// can put text in, run commands by name and read back the formats. The constructor does the whole
// wiring, from the settings store to the focus. The dialogs' answers come from fields of the
// harness that the hooks read at each call, so a test may set them at any time before the command
// that asks.
struct EditorHarness {
    EditorHarness() {
        // The store lies in the temporary folder and must exist before the settings, which get
        // only a bare pointer to it.
        ini =
            std::make_unique<IniStorage>(QDir(dir.path()).filePath(QStringLiteral("Quillan.ini")));
        settings =
            std::make_unique<TSettingsManager>(ini.get(), nullptr, nullptr, nullptr, dir.path());
        settings->LoadSettings();
        window.resize(700, 500);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        editor = new TPellRichEdit(&window);
        registry = new TCommandRegistry(&window);
        FormatControllerHooks formatHooks;
        formatHooks.isStartingUp = [] { return false; };
        formatHooks.defaultFont = [this] { return defaultFont; };
        formatHooks.setDefaultFont = [this](const QFont& f) { defaultFont = f; };
        formatHooks.chooseFont = [this](const QFont& initial, const QString&) {
            fontDialogShown = initial;
            return fontAnswer;
        };
        format = new TFormatController(editor, *registry, *settings, formatHooks, &window);
        edit = new TEditController(editor, *registry, {}, &window);
        TextDialogsHooks dialogHooks;
        // With no answerDialog set, the hook returns -1 instead of calling an empty function,
        // which would throw.
        dialogHooks.answerDialog = [this](QWidget* dialog) {
            return answerDialog ? answerDialog(dialog) : -1;
        };
        dialogs = new TTextDialogsController(editor, *registry, *settings, dialogHooks, &window);
        layout->addWidget(dialogs->EditorRuler());
        layout->addWidget(editor);
        QTextCharFormat base;
        base.setFontFamilies({QStringLiteral("DejaVu Serif")});
        base.setFontPointSize(12);
        editor->setCurrentCharFormat(base);
        window.show();
        window.activateWindow();
        // A window that stays inactive gives only a warning, and the test goes on.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
        editor->setFocus();
    }

    QAction* action(const char* name) const { return registry->Action(QLatin1String(name)); }
    // The name must be a registered one: the action is used without a null check.
    void trigger(const char* name) const { action(name)->trigger(); }
    bool checked(const char* name) const { return action(name)->isChecked(); }

    // Puts text into the editor and the caret (or a selection) where asked.
    void setText(const QString& text) {
        editor->clear();
        QTextCharFormat base;
        base.setFontFamilies({QStringLiteral("DejaVu Serif")});
        base.setFontPointSize(12);
        editor->textCursor().insertText(text, base);
        // Undo starts empty, so a test's undo can't take back the text put in here.
        editor->document()->clearUndoRedoStacks();
    }
    // The anchor goes to from and the caret to to: select(5, 2) leaves the caret at 2, and equal
    // values only place it.
    void select(int from, int to) {
        QTextCursor c = editor->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        editor->setTextCursor(c);
    }
    QTextCharFormat formatAt(int position) const {
        QTextCursor c(editor->document());
        // A cursor reports the format of the character before it, so formatAt(0) stands at 1 to
        // read the first character.
        c.setPosition(position + 1);
        return c.charFormat();
    }

    // Members are destroyed in reverse order: the window with its editor goes first, then the
    // settings, the store and last the folder.
    QTemporaryDir dir;
    std::unique_ptr<IniStorage> ini;
    std::unique_ptr<TSettingsManager> settings;
    QWidget window;
    TPellRichEdit* editor = nullptr;
    TCommandRegistry* registry = nullptr;
    TFormatController* format = nullptr;
    TEditController* edit = nullptr;
    TTextDialogsController* dialogs = nullptr;
    QFont defaultFont;
    std::optional<QFont> fontAnswer;
    QFont fontDialogShown;
    std::function<int(QWidget*)> answerDialog;
};
