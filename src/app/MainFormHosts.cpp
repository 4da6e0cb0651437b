// The main window's answers to the projects and options controllers.
#include "MainFormHosts.h"

#include "TFollowTypingFilter.h"
#include "TImageCommands.h"
#include "TImageNavigator.h"
#include "TMainForm.h"
#include "TTextDocumentController.h"

#include <QTextEdit>

bool ProjectSwitchAdapter::SaveTextBeforeSwitch() {
    return m_form.TextDocument()->SaveQuestion();
}

void ProjectSwitchAdapter::SaveHighlighter() {
    m_form.ImageCommands()->SaveImageHighlighterSettings();
}

void ProjectSwitchAdapter::MakeEditorWritable() {
    m_form.TextDocument()->SetReadOnly(false);
}

bool ProjectSwitchAdapter::OpenText(const QString& file) {
    // A project's text file that does not exist yet is a new text bound to that name, as it
    // is at start-up: pairing texts with images names files before they are first saved.
    return m_form.TextDocument()->EditorLoadFileOrNew(
        file, false, false, m_form.GlobalSettings()->EachPhotoApart() || file.isEmpty());
}

void ProjectSwitchAdapter::RestoreCaret(int position) {
    // Placing the caret is no typing: the image does not follow it.
    m_form.State().LastKeyPressed = 0;
    QTextEdit* editor = m_form.Editor();
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(std::clamp(position, 0, editor->document()->characterCount() - 1));
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
    m_form.FollowTyping()->RecordCurrentLine();
}

void ProjectSwitchAdapter::SyncFiles() {
    m_form.TextDocument()->SyncFiles();
}

bool ProjectSwitchAdapter::LoadPicture(const QString& file, int page) {
    return m_form.ImageNavigator()->LoadPict(file, page);
}

void ProjectSwitchAdapter::ClearImage() {
    m_form.ImageNavigator()->ClearShownImage();
}

void ProjectSwitchAdapter::UpdatePictSettings() {
    m_form.ApplyImageSettings();
    m_form.ImageCommands()->UpdatePictSettings();
    m_form.ImageNavigator()->SetPictComboHint();
}

void ProjectSwitchAdapter::FocusEditor() {
    m_form.Editor()->setFocus();
}

void ProjectSwitchAdapter::FlushSettings() {
    m_form.FlushSettings();
}

bool& ProjectSwitchAdapter::ProjectLoading() {
    return m_form.State().FProjectLoading;
}

void OptionsAdapter::SyncFiles() {
    m_form.TextDocument()->SyncFiles();
}

void OptionsAdapter::RecordCurrentLine() {
    m_form.State().LastKeyPressed = 0;
    m_form.FollowTyping()->RecordCurrentLine();
}

void OptionsAdapter::ChangeLanguage(const QString& code) {
    m_form.ChangeLanguage(code);
}

void OptionsAdapter::FlushSettings() {
    m_form.FlushSettings();
}
