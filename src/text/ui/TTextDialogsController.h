// The editor's ruler and the dialogs of the Format menu: "Paragraph..." and "Tabs..." on the
// caret's paragraph (or all the selection touches), "Show/Hide Ruler" and "Special
// characters...". Registers those commands in the command registry.
#pragma once

#include <QObject>

#include <functional>

class IniStorage;
class QWidget;
class TCommandRegistry;
class TPellRichEdit;
class TPellRichEditRuler;
class TRtfParaDialog;
class TRtfTabsDialog;
class TSettingsManager;
class TSpecialCharsForm;

struct TextDialogsHooks {
    // Writes the settings file at once (paragraph defaults set from the dialog).
    std::function<void()> flushSettings;
    // Opens the user guide at a help context; empty: the dialogs have no Help button.
    std::function<void(int context)> openHelp;
    // Tests answer the modal dialogs: called with the dialog before it is shown; returns the
    // result to take instead of showing it, or -1 to show it.
    std::function<int(QWidget* dialog)> answerDialog;
};

class TTextDialogsController : public QObject {
    Q_OBJECT
public:
    TTextDialogsController(TPellRichEdit* editor, TCommandRegistry& registry,
                           TSettingsManager& settings, TextDialogsHooks hooks,
                           QObject* parent = nullptr);

    // The ruler, to be placed above the editor by the window.
    TPellRichEditRuler* EditorRuler() const { return m_ruler; }
    // Shows the ruler as the settings say (at start-up) and ticks its command.
    void RestoreRuler();

    void ParaOptionsActnExecute();
    void TabSettingsActnExecute();
    void actShowEditorRulerExecute(bool show);
    void actSpecialCharsDlgExecute();
    TSpecialCharsForm* SpecialChars() const { return m_specialChars; }

    // The unit of the ruler and the dialogs changed in the settings.
    void MeasurementUnitChanged();

private:
    int run(QWidget* dialog);

    TPellRichEdit* m_editor;
    TCommandRegistry& m_registry;
    TSettingsManager& m_settings;
    TextDialogsHooks m_hooks;
    TPellRichEditRuler* m_ruler;
    TSpecialCharsForm* m_specialChars = nullptr;
};
