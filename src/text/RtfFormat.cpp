// The paragraph geometry mapping shared by the RTF reader, the writer and the paragraph
// defaults of new texts.
#include "RtfFormat.h"

#include <QTextBlockFormat>

namespace RtfFormat {

TLineSpacingRule LineSpacingRuleOf(int sl, bool multiple) {
    if (sl == 0)
        return lsSingle;
    if (multiple && sl > 0) {
        return sl == 240 ? lsSingle : sl == 360 ? lsOneAndHalf : sl == 480 ? lsDouble : lsMultiple;
    }
    return sl > 0 ? lsSpecifiedOrMore : lsSpecified;
}

void SetParagraphTwips(QTextBlockFormat& format, const ParagraphTwips& p) {
    const auto set = [&format](int property, int twips) {
        if (twips != 0)
            format.setProperty(property, TwipsToPixels(twips));
        else
            format.clearProperty(property);
    };
    set(QTextFormat::BlockLeftMargin, p.Left);
    set(QTextFormat::BlockRightMargin, p.Right);
    set(QTextFormat::TextIndent, p.First);
    set(QTextFormat::BlockTopMargin, p.Before);
    set(QTextFormat::BlockBottomMargin, p.After);

    for (int property : {int(QTextFormat::LineHeight), int(QTextFormat::LineHeightType),
                         int(LineSpacingRule), int(LineSpacing)})
        format.clearProperty(property);
    const int sl = p.LineSpacing;
    const TLineSpacingRule rule = LineSpacingRuleOf(sl, p.LineMultiple);
    switch (rule) {
        case lsSingle:
            return;
        case lsOneAndHalf:
        case lsDouble:
        case lsMultiple:
            format.setLineHeight(sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
            break;
        case lsSpecifiedOrMore:
            format.setLineHeight(TwipsToPixels(sl), QTextBlockFormat::MinimumHeight);
            break;
        case lsSpecified:
            format.setLineHeight(TwipsToPixels(-sl), QTextBlockFormat::FixedHeight);
            break;
    }
    format.setProperty(LineSpacingRule, rule);
    format.setProperty(LineSpacing, sl);
}

ParagraphTwips ParagraphTwipsOf(const QTextBlockFormat& format) {
    ParagraphTwips p;
    p.Left = PixelsToTwips(format.leftMargin());
    p.Right = PixelsToTwips(format.rightMargin());
    p.First = PixelsToTwips(format.textIndent());
    p.Before = PixelsToTwips(format.topMargin());
    p.After = PixelsToTwips(format.bottomMargin());
    if (format.hasProperty(LineSpacingRule)) {
        const int rule = format.intProperty(LineSpacingRule);
        p.LineSpacing = format.intProperty(LineSpacing);
        p.LineMultiple = rule == lsOneAndHalf || rule == lsDouble || rule == lsMultiple;
    } else if (format.hasProperty(QTextFormat::LineHeightType)) {
        // Line heights that came from elsewhere (pasted HTML, Qt's own tools).
        const double height = format.lineHeight();
        switch (format.lineHeightType()) {
            case QTextBlockFormat::ProportionalHeight:
                if (std::lround(height) != 100) {
                    p.LineSpacing = static_cast<int>(std::lround(height * 240 / 100));
                    p.LineMultiple = true;
                }
                break;
            case QTextBlockFormat::FixedHeight:
                p.LineSpacing = -PixelsToTwips(height);
                break;
            case QTextBlockFormat::MinimumHeight:
                p.LineSpacing = PixelsToTwips(height);
                break;
            default:
                break;
        }
    }
    return p;
}

}  // namespace RtfFormat
