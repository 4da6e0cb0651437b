// Paragraph values are kept in points, the unit the ruler and the paragraph dialog use.
#include "EditorLinkAdapter.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {

Qt::Alignment toQt(TParaAlignment a) {
    switch (a) {
        case paRightJustify:
            return Qt::AlignRight;
        case paCenter:
            return Qt::AlignHCenter;
        case paJustify:
            return Qt::AlignJustify;
        default:
            return Qt::AlignLeft;
    }
}

TParaAlignment fromQt(Qt::Alignment a) {
    if (a & Qt::AlignRight)
        return paRightJustify;
    if (a & Qt::AlignHCenter)
        return paCenter;
    if (a & Qt::AlignJustify)
        return paJustify;
    return paLeftJustify;
}

}  // namespace

int EditorLinkAdapter::SelStart() const {
    return m_editor->textCursor().selectionStart();
}

ParagraphDefaults EditorLinkAdapter::CurrentParagraph() const {
    const QTextBlockFormat f = m_editor->textCursor().blockFormat();
    ParagraphDefaults p;
    p.Alignment = fromQt(f.alignment());
    // The first line's offset is relative to the left indent of the lines after it.
    p.LeftIndent = qRound(f.leftMargin() + f.textIndent());
    p.FirstIndent = qRound(f.textIndent());
    p.RightIndent = qRound(f.rightMargin());
    p.SpaceBefore = qRound(f.topMargin());
    p.SpaceAfter = qRound(f.bottomMargin());
    switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (qFuzzyCompare(f.lineHeight(), 150.0))
                p.LineSpacingRule = lsOneAndHalf;
            else if (qFuzzyCompare(f.lineHeight(), 200.0))
                p.LineSpacingRule = lsDouble;
            else if (qFuzzyCompare(f.lineHeight(), 100.0))
                p.LineSpacingRule = lsSingle;
            else {
                p.LineSpacingRule = lsMultiple;
                p.LineSpacing = qRound(f.lineHeight());
            }
            break;
        case QTextBlockFormat::MinimumHeight:
            p.LineSpacingRule = lsSpecifiedOrMore;
            p.LineSpacing = qRound(f.lineHeight());
            break;
        case QTextBlockFormat::FixedHeight:
            p.LineSpacingRule = lsSpecified;
            p.LineSpacing = qRound(f.lineHeight());
            break;
        default:
            p.LineSpacingRule = lsSingle;
            break;
    }
    return p;
}

void EditorLinkAdapter::ApplyParagraph(const ParagraphDefaults& p) {
    QTextBlockFormat f;
    f.setAlignment(toQt(p.Alignment));
    f.setLeftMargin(p.LeftIndent - p.FirstIndent);
    f.setTextIndent(p.FirstIndent);
    f.setRightMargin(p.RightIndent);
    f.setTopMargin(p.SpaceBefore);
    f.setBottomMargin(p.SpaceAfter);
    switch (p.LineSpacingRule) {
        case lsOneAndHalf:
            f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
            break;
        case lsDouble:
            f.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
            break;
        case lsSpecifiedOrMore:
            f.setLineHeight(p.LineSpacing, QTextBlockFormat::MinimumHeight);
            break;
        case lsSpecified:
            f.setLineHeight(p.LineSpacing, QTextBlockFormat::FixedHeight);
            break;
        case lsMultiple:
            f.setLineHeight(p.LineSpacing > 0 ? p.LineSpacing : 100,
                            QTextBlockFormat::ProportionalHeight);
            break;
        default:
            f.setLineHeight(100, QTextBlockFormat::SingleHeight);
            break;
    }
    QTextCursor c = m_editor->textCursor();
    c.mergeBlockFormat(f);
    m_editor->setTextCursor(c);
}
