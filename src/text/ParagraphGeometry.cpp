// Points and the editor's paragraph alignment on top of the codec's twips mapping.
#include "ParagraphGeometry.h"

#include <cmath>

namespace ParagraphGeometry {

namespace {

// Translates paragraph settings in whole points to and from a text block format, at 20 twips to
// the point. Apply sets the alignment directly and passes the other values through TwipsOf to the
// codec; ParagraphOf takes the opposite path. The line spacing rule travels as the sign of the
// spacing plus a multiple flag, so both directions have to agree on that encoding.
constexpr int kTwipsPerPoint = 20;

// Halves round away from zero: 30 twips become 2 points, so values that are not multiples of 20
// change on a round trip.
int toPoints(int twips) {
    return static_cast<int>(std::lround(twips / double(kTwipsPerPoint)));
}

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
    // Flags are tested singly because the alignment may also carry vertical flags; with none of
    // these three set, the paragraph counts as left-aligned.
    if (a & Qt::AlignRight)
        return paRightJustify;
    if (a & Qt::AlignHCenter)
        return paCenter;
    if (a & Qt::AlignJustify)
        return paJustify;
    return paLeftJustify;
}

}  // namespace

RtfFormat::ParagraphTwips TwipsOf(const ParagraphDefaults& p) {
    RtfFormat::ParagraphTwips t;
    t.Left = p.LeftIndent * kTwipsPerPoint;
    t.Right = p.RightIndent * kTwipsPerPoint;
    t.First = p.FirstIndent * kTwipsPerPoint;
    t.Before = p.SpaceBefore * kTwipsPerPoint;
    t.After = p.SpaceAfter * kTwipsPerPoint;
    const int sl = p.LineSpacing * kTwipsPerPoint;
    switch (p.LineSpacingRule) {
        case lsOneAndHalf:
            // With the multiple flag 240 is a single line, so this is one and a half;
            // p.LineSpacing is ignored.
            t.LineSpacing = 360;
            t.LineMultiple = true;
            break;
        case lsDouble:
            t.LineSpacing = 480;
            t.LineMultiple = true;
            break;
        case lsSpecifiedOrMore:
            t.LineSpacing = sl;
            break;
        case lsSpecified:
            // The minus sign alone separates an exact height from a minimum: 12 points give -240
            // here and 240 for lsSpecifiedOrMore.
            t.LineSpacing = -sl;
            break;
        case lsMultiple:
            // A value of 18 gives 360 with the flag, the same pair as lsOneAndHalf, so the two
            // cannot be told apart afterwards.
            t.LineSpacing = sl;
            t.LineMultiple = true;
            break;
        default:
            break;
    }
    return t;
}

void Apply(const ParagraphDefaults& p, QTextBlockFormat& format) {
    format.setAlignment(toQt(p.Alignment));
    RtfFormat::SetParagraphTwips(format, TwipsOf(p));
}

ParagraphDefaults ParagraphOf(const QTextBlockFormat& format) {
    const RtfFormat::ParagraphTwips t = RtfFormat::ParagraphTwipsOf(format);
    ParagraphDefaults p;
    p.Alignment = fromQt(format.alignment());
    p.LeftIndent = toPoints(t.Left);
    p.RightIndent = toPoints(t.Right);
    p.FirstIndent = toPoints(t.First);
    p.SpaceBefore = toPoints(t.Before);
    p.SpaceAfter = toPoints(t.After);
    p.LineSpacingRule = RtfFormat::LineSpacingRuleOf(t.LineSpacing, t.LineMultiple);
    // Rules without a value of their own leave LineSpacing at its initial value.
    switch (p.LineSpacingRule) {
        case lsSpecifiedOrMore:
        case lsMultiple:
            p.LineSpacing = toPoints(t.LineSpacing);
            break;
        case lsSpecified:
            p.LineSpacing = toPoints(-t.LineSpacing);
            break;
        default:
            break;
    }
    return p;
}

}  // namespace ParagraphGeometry
