// What the settings store reads from and gives to the editor, without knowing the widget:
// the caret position saved with a project and the paragraph defaults of new texts.
#pragma once

#include "ParagraphDefaults.h"

class EditorStateLink {
public:
    virtual ~EditorStateLink() = default;

    // Start of the editor's selection, in characters.
    virtual int SelStart() const = 0;

    // The current paragraph's eight paragraph values, and giving them to it.
    virtual ParagraphDefaults CurrentParagraph() const = 0;
    virtual void ApplyParagraph(const ParagraphDefaults& values) = 0;
};
