// The ruler's and the Format dialogs' commands.
#include "TTextDialogsController.h"

#include "RtfFormat.h"
#include "TCommandRegistry.h"
#include "TPellRichEdit.h"
#include "TPellRichEditRuler.h"
#include "TRtfParaDialog.h"
#include "TRtfTabsDialog.h"
#include "TSettingsManager.h"
#include "TSpecialCharsForm.h"
#include "TextFormatting.h"

#include <QAction>
#include <QTextBlock>

// Connects the editor with its ruler, the paragraph and tab dialogs and the special characters
// window. The constructor creates the ruler hidden and registers four commands whose callbacks
// capture this object, so it must be alive whenever one of them runs. The two format commands
// follow one path: read the format at the cursor, let run() get an answer, apply the result on
// acceptance, refresh the ruler and give the focus back to the editor. Measurement unit, ruler
// visibility and paragraph defaults live in the settings, and RestoreRuler() brings the saved
// visibility back.
TTextDialogsController::TTextDialogsController(TPellRichEdit* editor, TCommandRegistry& registry,
                                               TSettingsManager& settings, TextDialogsHooks hooks,
                                               QObject* parent)
    : QObject(parent),
      m_editor(editor),
      m_registry(registry),
      m_settings(settings),
      m_hooks(std::move(hooks)) {
    // The ruler gets the editor's parent as its own, so the editor should already sit in its
    // container.
    m_ruler = new TPellRichEditRuler(m_editor->parentWidget());
    m_ruler->SetRichEdit(m_editor);
    m_ruler->SetUnitsDisplay(m_settings.MeasurementUnit());
    m_ruler->hide();
    // The window puts it above the editor.
    m_registry.RegisterWidget(QStringLiteral("EditorRuler"), m_ruler);

    m_registry.Register({.name = "ParaOptionsActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("&Paragraph..."),
                         .hint = QT_TR_NOOP("Paragraph options"),
                         .shortcut = QKeySequence(Qt::Key_F8)},
                        std::function<void()>([this] { ParaOptionsActnExecute(); }));
    m_registry.Register({.name = "TabSettingsActn",
                         .category = "EditActions",
                         .caption = QT_TR_NOOP("&Tabs..."),
                         .hint = QT_TR_NOOP("Tab settings"),
                         .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F8)},
                        std::function<void()>([this] { TabSettingsActnExecute(); }));
    m_registry.Register(
        {.name = "actShowEditorRuler",
         .category = "ViewActions",
         .caption = QT_TR_NOOP("Show/Hide Ruler"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R),
         .checkable = true},
        std::function<void(bool)>([this](bool show) { actShowEditorRulerExecute(show); }));
    m_registry.Register({.name = "actSpecialCharsDlg",
                         .category = "MiscActions",
                         .caption = QT_TR_NOOP("Special characters...")},
                        std::function<void()>([this] { actSpecialCharsDlgExecute(); }));
}

// The hook may answer in the user's place: 0 or more is returned as the dialog's result without
// showing it, while a negative number lets the dialog run modally. The widget must really be a
// QDialog, because the cast does not check it.
int TTextDialogsController::run(QWidget* dialog) {
    if (m_hooks.answerDialog) {
        const int answer = m_hooks.answerDialog(dialog);
        if (answer >= 0)
            return answer;
    }
    return static_cast<QDialog*>(dialog)->exec();
}

void TTextDialogsController::ParaOptionsActnExecute() {
    QTextCursor cursor = m_editor->textCursor();
    // Kept as the common starting point: the dialog is filled from it, and ApplyParagraphChanges()
    // receives it next to the new values.
    const TextFormatting::ParagraphValues before =
        TextFormatting::ParagraphValuesOf(cursor.blockFormat());
    TRtfParaDialog dialog(m_editor->window());
    dialog.SetHelpHandler(m_hooks.openHelp);
    dialog.SetValues(before, m_settings.MeasurementUnit());
    // Valid() is asked as well because Values() may be used only then, and an answer from the hook
    // does not pass through the OK button.
    if (run(&dialog) == QDialog::Accepted && dialog.Valid()) {
        TextFormatting::ApplyParagraphChanges(cursor, before, dialog.Values());
        if (dialog.SetAsDefault()) {
            // The defaults are read back from the editor's paragraph, not from the dialog, so this
            // has to come after the changes are applied.
            m_settings.SetParaDefaults(
                TextFormatting::ParagraphValuesOf(m_editor->textCursor().blockFormat()).Paragraph);
            m_settings.SaveParaDefaults();
            if (m_hooks.flushSettings)
                m_hooks.flushSettings();
        }
        m_ruler->UpdateRulerIndents();
    }
    // Runs after a cancel too, so that typing can go on at once.
    m_editor->setFocus();
}

void TTextDialogsController::TabSettingsActnExecute() {
    TRtfTabsDialog dialog(m_editor->window());
    dialog.SetHelpHandler(m_hooks.openHelp);
    QTextCursor cursor = m_editor->textCursor();
    // The dialog works on its own list, so cancelling leaves the paragraph's stops as they were.
    dialog.InitTabs(TabStopList(RtfFormat::TabStopsOf(cursor.blockFormat())),
                    m_settings.MeasurementUnit());
    if (run(&dialog) == QDialog::Accepted) {
        TextFormatting::SetTabStops(cursor, dialog.Tabs().ToTabStops());
        m_ruler->UpdateRulerIndents();
    }
    m_editor->setFocus();
}

// The choice is stored at once for RestoreRuler(). Indents are refreshed only when the ruler
// appears.
void TTextDialogsController::actShowEditorRulerExecute(bool show) {
    m_ruler->setVisible(show);
    m_settings.SetEditorRulerVisible(show);
    if (show)
        m_ruler->UpdateRulerIndents();
}

void TTextDialogsController::RestoreRuler() {
    const bool visible = m_settings.EditorRulerVisible();
    // The action may be absent. The ruler is set directly below in any case, as setChecked()
    // signals nothing when the state does not change.
    if (QAction* action = m_registry.Action(QStringLiteral("actShowEditorRuler")))
        action->setChecked(visible);
    m_ruler->setVisible(visible);
    if (visible)
        m_ruler->UpdateRulerIndents();
}

// Only the ruler needs telling; the dialogs ask the settings for the unit each time they open.
void TTextDialogsController::MeasurementUnitChanged() {
    m_ruler->SetUnitsDisplay(m_settings.MeasurementUnit());
}

void TTextDialogsController::actSpecialCharsDlgExecute() {
    QWidget* window = m_editor->window();
    if (!m_specialChars) {
        // Made once and kept: closing it only hides it.
        m_specialChars = new TSpecialCharsForm(window);
        m_specialChars->setWindowFlag(Qt::Window);
        m_specialChars->SetEditor(m_editor);
        // Placed only on creation, so later calls leave the window where the user moved it. With
        // the main window at (100, 200) it starts at (110, 250).
        m_specialChars->move(window->geometry().topLeft() + QPoint(10, 50));
    }
    m_specialChars->SetHelpHandler(m_hooks.openHelp);
    // The font is taken from the caret on each call, also when the window is already open. A
    // format without a families list falls back to the family of its resolved font.
    const QStringList families = m_editor->currentCharFormat().fontFamilies().toStringList();
    m_specialChars->SetCharMapFontname(
        families.isEmpty() ? m_editor->currentCharFormat().font().family() : families.first());
    m_specialChars->show();
    // For a window that is already visible show() changes nothing, so raising and activating bring
    // it to the front.
    m_specialChars->raise();
    m_specialChars->activateWindow();
}
