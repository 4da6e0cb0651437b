// Gives the settings store what it reads from and writes to the editor: the caret position
// and the paragraph values of new texts.
#pragma once

#include "EditorStateLink.h"

class QTextEdit;

class EditorLinkAdapter : public EditorStateLink {
public:
    explicit EditorLinkAdapter(QTextEdit* editor) : m_editor(editor) {}

    int SelStart() const override;
    ParagraphDefaults CurrentParagraph() const override;
    void ApplyParagraph(const ParagraphDefaults& values) override;

private:
    QTextEdit* m_editor;
};
