// What the projects and options controllers ask of the main window, carried out by the
// window's other controllers: the text, the image, the image-follow rule and the settings
// file. The adapters only pass the calls on; the rules live in the controllers.
#pragma once

#include "TOptionsController.h"
#include "TProjectsController.h"

class TMainForm;

class ProjectSwitchAdapter : public ProjectSwitchHost {
public:
    explicit ProjectSwitchAdapter(TMainForm& form) : m_form(form) {}

    bool SaveTextBeforeSwitch() override;
    void SaveHighlighter() override;
    void MakeEditorWritable() override;
    bool OpenText(const QString& file) override;
    void RestoreCaret(int position) override;
    void SyncFiles() override;
    bool LoadPicture(const QString& file, int page) override;
    void ClearImage() override;
    void UpdatePictSettings() override;
    void FocusEditor() override;
    void FlushSettings() override;
    bool& ProjectLoading() override;

private:
    TMainForm& m_form;
};

class OptionsAdapter : public OptionsHost {
public:
    explicit OptionsAdapter(TMainForm& form) : m_form(form) {}

    void SyncFiles() override;
    void RecordCurrentLine() override;
    void ChangeLanguage(const QString& code) override;
    void FlushSettings() override;

private:
    TMainForm& m_form;
};
