// Paragraph values are kept in points, the unit the ruler and the paragraph dialog use; the
// codec's geometry turns them into the editor's block format and back.
#include "EditorLinkAdapter.h"

#include "ParagraphGeometry.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

int EditorLinkAdapter::SelStart() const {
    return m_editor->textCursor().selectionStart();
}

ParagraphDefaults EditorLinkAdapter::CurrentParagraph() const {
    return ParagraphGeometry::ParagraphOf(m_editor->textCursor().blockFormat());
}

void EditorLinkAdapter::ApplyParagraph(const ParagraphDefaults& p) {
    QTextCursor c = m_editor->textCursor();
    QTextBlockFormat f = c.blockFormat();
    ParagraphGeometry::Apply(p, f);
    c.setBlockFormat(f);
    m_editor->setTextCursor(c);
}
