// The formatting commands on a QTextCursor. Every change is one undo step.
#include "TextFormatting.h"

#include "ParagraphGeometry.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <cmath>
#include <vector>

namespace TextFormatting {

namespace {

// Applies character, paragraph and list formatting to a document through text cursors. Character
// commands work on the selection, else on the word around the caret, else on the typing format;
// CurrentText makes that choice, and changeEach or MergeCharFormat carries it out. Paragraph
// commands other than numbering go through ForEachBlock, which visits the blocks a selection
// touches and writes back only formats that changed. Indents and spacing are handled in twips, and
// callers give and get indents in points.
constexpr int kTwipsPerPoint = 20;

// Gives the code point that ends just before index i, or 0 at the start, which isWordCharacter
// rejects and which so ends a word search. A lone surrogate comes back as it is and counts as one
// unit.
char32_t codePointBefore(const QString& text, qsizetype i) {
    if (i <= 0)
        return 0;
    const QChar low = text[i - 1];
    if (low.isLowSurrogate() && i >= 2 && text[i - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[i - 2], low);
    return low.unicode();
}

// Looks forward where codePointBefore looks back, with 0 at the end of the text.
char32_t codePointAt(const QString& text, qsizetype i) {
    if (i >= text.size())
        return 0;
    const QChar high = text[i];
    if (high.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[i + 1]);
    return high.unicode();
}

// A code point joined from a surrogate pair takes two QChars, so the word search must step by two
// to avoid landing inside it.
int unitsOf(char32_t c) {
    return QChar::requiresSurrogates(c) ? 2 : 1;
}

// Marks count, so a combining accent does not split a word; a hyphen or an apostrophe does.
bool isWordCharacter(char32_t c) {
    return c != 0 && (QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'_');
}

// A half-open span of document positions: start belongs to it, end does not.
struct Range {
    int start, end;
    QTextCharFormat format;
};

// The character ranges of a selection with their formats, taken before anything changes.
std::vector<Range> rangesOf(const QTextCursor& text) {
    std::vector<Range> ranges;
    const int start = text.selectionStart();
    const int end = text.selectionEnd();
    QTextBlock block = text.document()->findBlock(start);
    while (block.isValid() && block.position() < end) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clips the fragment to the selection: a selection from 5 to 12 over a fragment at 0
            // with length 8 gives 5 to 8.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                ranges.push_back({from, to, fragment.charFormat()});
        }
        block = block.next();
    }
    return ranges;
}

// Changes each character format of CurrentText(caret), or the typing format without one.
void changeEach(QTextCursor& caret, const std::function<void(QTextCharFormat&)>& change) {
    QTextCursor text = CurrentText(caret);
    if (!text.hasSelection()) {
        QTextCharFormat format = caret.charFormat();
        change(format);
        // The format goes to the caller's cursor, because text is only a local copy and would take
        // it along when it goes.
        caret.setCharFormat(format);
        return;
    }
    text.beginEditBlock();
    // The ranges are collected before the loop starts, since setCharFormat can split or merge the
    // fragments they came from.
    for (Range& range : rangesOf(text)) {
        if (range.format.isImageFormat())
            continue;
        QTextCursor part(text.document());
        part.setPosition(range.start);
        part.setPosition(range.end, QTextCursor::KeepAnchor);
        change(range.format);
        // setCharFormat replaces the whole format, so it gets the range's own one with the change
        // applied; properties that change does not touch survive.
        part.setCharFormat(range.format);
    }
    text.endEditBlock();
}

// Semi-bold counts as bold too, so toggling Bold on such text takes it down to normal weight.
bool isBold(const QTextCharFormat& f) {
    return f.fontWeight() >= QFont::DemiBold;
}

// The marker counts only while the underline itself is on.
bool isDoubleUnderline(const QTextCharFormat& f) {
    return f.fontUnderline() && f.boolProperty(RtfFormat::DoubleUnderline);
}

RtfFormat::ParagraphTwips twipsOf(const QTextBlockFormat& format) {
    return RtfFormat::ParagraphTwipsOf(format);
}

// Halves round away from zero: 30 twips give 2 points and -30 give -2.
int toPoints(int twips) {
    return static_cast<int>(std::lround(twips / double(kTwipsPerPoint)));
}

// Includes both the block with the selection's start and the one with its end; without a selection
// both are the caret's block. A selection that ends at the very start of a paragraph still
// includes that paragraph, although rangesOf finds no characters there.
QList<QTextBlock> blocksOf(const QTextCursor& cursor) {
    QList<QTextBlock> blocks;
    const QTextDocument* doc = cursor.document();
    QTextBlock block = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    while (block.isValid()) {
        blocks.append(block);
        if (block == last)
            break;
        block = block.next();
    }
    return blocks;
}

}  // namespace

// Returns a selection as it is. Otherwise the caret needs a word character on both sides, and the
// word is found by walking outwards one code point at a time: with the caret at 2 in "one two",
// start goes to 0 and end to 3. At the edge of a word, such as position 3, the cursor comes back
// without a selection.
QTextCursor CurrentText(const QTextCursor& caret) {
    if (caret.hasSelection())
        return caret;
    QTextCursor none(caret);
    const QTextBlock block = caret.block();
    const QString text = block.text();
    // Block text is indexed from 0 but cursors use document positions, so the block's position is
    // taken off here and added again for the result.
    const int at = caret.position() - block.position();
    if (!isWordCharacter(codePointBefore(text, at)) || !isWordCharacter(codePointAt(text, at)))
        return none;
    qsizetype start = at;
    while (isWordCharacter(codePointBefore(text, start)))
        start -= unitsOf(codePointBefore(text, start));
    qsizetype end = at;
    while (isWordCharacter(codePointAt(text, end)))
        end += unitsOf(codePointAt(text, end));
    QTextCursor word(caret.document());
    word.setPosition(block.position() + static_cast<int>(start));
    word.setPosition(block.position() + static_cast<int>(end), QTextCursor::KeepAnchor);
    return word;
}

// Without a selection the cursor's own format is tested. Images are skipped, and a selection with
// nothing else in it gives false, so a toggle treats the style as absent.
bool AllOf(const QTextCursor& text, const std::function<bool(const QTextCharFormat&)>& test) {
    if (!text.hasSelection())
        return test(text.charFormat());
    bool any = false;
    for (const Range& range : rangesOf(text)) {
        if (range.format.isImageFormat())
            continue;
        any = true;
        if (!test(range.format))
            return false;
    }
    return any;
}

// Merging sets only the properties present in change and keeps the rest, so the ranges need not be
// visited one by one as in changeEach.
void MergeCharFormat(QTextCursor& caret, const QTextCharFormat& change) {
    QTextCursor text = CurrentText(caret);
    if (text.hasSelection())
        text.mergeCharFormat(change);
    else
        caret.mergeCharFormat(change);
}

// Single and double underline exclude each other: double-underlined text gives false for
// Underline.
bool HasCharStyle(const QTextCharFormat& f, CharStyle style) {
    switch (style) {
        case CharStyle::Bold:
            return isBold(f);
        case CharStyle::Italic:
            return f.fontItalic();
        case CharStyle::Underline:
            return f.fontUnderline() && !isDoubleUnderline(f);
        case CharStyle::DoubleUnderline:
            return isDoubleUnderline(f);
        case CharStyle::Strikeout:
            return f.fontStrikeOut();
        case CharStyle::Superscript:
            return f.verticalAlignment() == QTextCharFormat::AlignSuperScript;
        case CharStyle::Subscript:
            return f.verticalAlignment() == QTextCharFormat::AlignSubScript;
    }
    return false;
}

// Mixed text first gains the style throughout: with one bold and one plain range has is false, so
// both become bold, and the next call makes both normal. The test runs once before any change, so
// the ranges all move the same way.
void ToggleCharStyle(QTextCursor& caret, CharStyle style) {
    const bool has = AllOf(CurrentText(caret),
                           [style](const QTextCharFormat& f) { return HasCharStyle(f, style); });
    changeEach(caret, [style, has](QTextCharFormat& f) {
        switch (style) {
            case CharStyle::Bold:
                f.setFontWeight(has ? QFont::Normal : QFont::Bold);
                break;
            case CharStyle::Italic:
                f.setFontItalic(!has);
                break;
            case CharStyle::Strikeout:
                f.setFontStrikeOut(!has);
                break;
            case CharStyle::Underline:
            case CharStyle::DoubleUnderline:
                // Underline on double-underlined text makes it single, and the reverse.
                f.setFontUnderline(!has);
                // The marker must go in every other case, or isDoubleUnderline would still see a
                // double line where a single one was asked for.
                if (!has && style == CharStyle::DoubleUnderline)
                    f.setProperty(RtfFormat::DoubleUnderline, true);
                else
                    f.clearProperty(RtfFormat::DoubleUnderline);
                break;
            case CharStyle::Superscript:
                // Superscript and subscript share one property, so setting either replaces the
                // other.
                f.setVerticalAlignment(has ? QTextCharFormat::AlignNormal
                                           : QTextCharFormat::AlignSuperScript);
                break;
            case CharStyle::Subscript:
                f.setVerticalAlignment(has ? QTextCharFormat::AlignNormal
                                           : QTextCharFormat::AlignSubScript);
                break;
        }
    });
}

void SetFontFamily(QTextCursor& caret, const QString& family) {
    changeEach(caret, [&family](QTextCharFormat& f) {
        // The single family is a property separate from the list set next; clearing it leaves one
        // source for the font's name.
        f.clearProperty(QTextFormat::FontFamily);
        f.setFontFamilies({family});
    });
}

void SetFontSize(QTextCursor& caret, double points) {
    changeEach(caret, [points](QTextCharFormat& f) {
        // A pixel size is a separate property and would otherwise stay beside the new point size.
        f.clearProperty(QTextFormat::FontPixelSize);
        f.setFontPointSize(points);
    });
}

void SetTextColor(QTextCursor& caret, const QColor& color) {
    changeEach(caret, [&color](QTextCharFormat& f) {
        // An invalid color removes the property, so the text follows the default color again
        // instead of holding a fixed one.
        if (color.isValid())
            f.setForeground(color);
        else
            f.clearForeground();
    });
}

void SetBackgroundColor(QTextCursor& caret, const QColor& color) {
    changeEach(caret, [&color](QTextCharFormat& f) {
        if (color.isValid())
            f.setBackground(color);
        else
            f.clearBackground();
    });
}

// Hands change a copy of each block's format and writes it back only when it differs. A change
// that returns early therefore leaves its block alone, as DecreaseIndent relies on.
void ForEachBlock(QTextCursor& cursor, const std::function<void(QTextBlockFormat&)>& change) {
    cursor.beginEditBlock();
    for (const QTextBlock& block : blocksOf(cursor)) {
        QTextBlockFormat format = block.blockFormat();
        change(format);
        // A temporary cursor does the writing, so the caller's selection stays as it is.
        if (format != block.blockFormat())
            QTextCursor(block).setBlockFormat(format);
    }
    cursor.endEditBlock();
}

void SetAlignment(QTextCursor& cursor, Qt::Alignment alignment) {
    ForEachBlock(cursor, [alignment](QTextBlockFormat& f) { f.setAlignment(alignment); });
}

// Reduces the flags to exactly one horizontal value; a format with none of them set counts as
// left.
Qt::Alignment AlignmentOf(const QTextBlockFormat& format) {
    const Qt::Alignment a = format.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        return Qt::AlignJustify;
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (a & Qt::AlignRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

int LeftIndentPoints(const QTextBlockFormat& format) {
    return toPoints(twipsOf(format).Left);
}

int FirstIndentPoints(const QTextBlockFormat& format) {
    return toPoints(twipsOf(format).First);
}

int RightIndentPoints(const QTextBlockFormat& format) {
    return toPoints(twipsOf(format).Right);
}

// An empty optional leaves its indent at the twips that were read, so a value between whole points
// is not rounded merely because another indent is set.
void SetIndents(QTextCursor& cursor, std::optional<int> first, std::optional<int> left,
                std::optional<int> right) {
    ForEachBlock(cursor, [&](QTextBlockFormat& f) {
        RtfFormat::ParagraphTwips t = twipsOf(f);
        if (first)
            t.First = *first * kTwipsPerPoint;
        if (left)
            t.Left = *left * kTwipsPerPoint;
        if (right)
            t.Right = *right * kTwipsPerPoint;
        RtfFormat::SetParagraphTwips(f, t);
    });
}

// Adds in twips, so fractions of a point are kept: 250 twips raised by 36 points become 970.
void IncreaseIndent(QTextCursor& cursor, int amountPoints) {
    ForEachBlock(cursor, [amountPoints](QTextBlockFormat& f) {
        RtfFormat::ParagraphTwips t = twipsOf(f);
        t.Left += amountPoints * kTwipsPerPoint;
        RtfFormat::SetParagraphTwips(f, t);
    });
}

void DecreaseIndent(QTextCursor& cursor, int amountPoints) {
    ForEachBlock(cursor, [amountPoints](QTextBlockFormat& f) {
        RtfFormat::ParagraphTwips t = twipsOf(f);
        // With a step of 36 points, 700 twips stay as they are because 700 - 720 is negative,
        // while 720 go to 0. Each block is judged by itself, so some may move and others not.
        if (t.Left - amountPoints * kTwipsPerPoint < 0)
            return;  // not reduced partway
        t.Left -= amountPoints * kTwipsPerPoint;
        RtfFormat::SetParagraphTwips(f, t);
    });
}

// An undefined style stands for a paragraph outside any list, which is also what SetNumbering
// takes to remove numbering. In a selection only the block at the cursor's position counts.
QTextListFormat::Style NumberingOf(const QTextCursor& cursor) {
    const QTextList* list = cursor.currentList();
    return list ? list->format().style() : QTextListFormat::ListStyleUndefined;
}

// Works in two passes within one undo step: the selected blocks leave their old lists, then one
// new list takes them in unless the style is undefined.
void SetNumbering(QTextCursor& cursor, QTextListFormat::Style style) {
    cursor.beginEditBlock();
    // Out of whatever list they were in; the list's indent must not stay on the paragraph.
    for (const QTextBlock& block : blocksOf(cursor)) {
        if (QTextList* list = block.textList()) {
            list->remove(block);
            // Read after the removal, because an earlier copy would still carry the list
            // membership and writing it would put the block back.
            QTextBlockFormat format = block.blockFormat();
            format.setIndent(0);
            QTextCursor(block).setBlockFormat(format);
        }
    }
    if (style != QTextListFormat::ListStyleUndefined) {
        QTextListFormat format;
        format.setStyle(style);
        format.setIndent(1);
        format.setNumberSuffix(QStringLiteral("."));
        cursor.createList(format);
    }
    cursor.endEditBlock();
}

// Only a disc list is switched off; a numbered paragraph turns into a bulleted one.
void ToggleBullets(QTextCursor& cursor) {
    SetNumbering(cursor, NumberingOf(cursor) == QTextListFormat::ListDisc
                             ? QTextListFormat::ListStyleUndefined
                             : QTextListFormat::ListDisc);
}

void CycleBulletStyle(QTextCursor& cursor) {
    static const QTextListFormat::Style cycle[] = {
        QTextListFormat::ListStyleUndefined, QTextListFormat::ListDisc,
        QTextListFormat::ListDecimal,        QTextListFormat::ListLowerAlpha,
        QTextListFormat::ListUpperAlpha,     QTextListFormat::ListLowerRoman,
        QTextListFormat::ListUpperRoman};
    const QTextListFormat::Style now = NumberingOf(cursor);
    // Serves a style that is not in the cycle, such as circles, which moves on to discs. A style
    // that is found overrides it, and the last one, upper Roman, wraps round to no list.
    std::size_t next = 1;
    for (std::size_t i = 0; i < std::size(cycle); ++i) {
        if (cycle[i] == now)
            next = (i + 1) % std::size(cycle);
    }
    SetNumbering(cursor, cycle[next]);
}

// The level at the cursor decides for the whole selection: 3 gives 4 in all its blocks, and 9
// wraps to 0.
void CycleHeading(QTextCursor& cursor) {
    const int level = std::clamp(cursor.blockFormat().headingLevel(), 0, 9);
    const int next = (level + 1) % 10;
    ForEachBlock(cursor, [next](QTextBlockFormat& f) {
        // Level 0 is kept as an absent property, so body text carries no heading entry.
        if (next == 0)
            f.clearProperty(QTextFormat::HeadingLevel);
        else
            f.setHeadingLevel(next);
    });
}

void SetTabStops(QTextCursor& cursor, const QList<RtfFormat::TabStop>& stops) {
    ForEachBlock(cursor, [&stops](QTextBlockFormat& f) { RtfFormat::SetTabStops(f, stops); });
}

ParagraphValues ParagraphValuesOf(const QTextBlockFormat& format) {
    return {ParagraphGeometry::ParagraphOf(format), std::clamp(format.headingLevel(), 0, 9)};
}

// Compares before and after value by value and touches only what differs, so paragraphs with
// different formats can be edited together: if only the space after was changed, each one gets the
// new space and keeps its own indents.
void ApplyParagraphChanges(QTextCursor& cursor, const ParagraphValues& before,
                           const ParagraphValues& after) {
    const ParagraphDefaults& b = before.Paragraph;
    const ParagraphDefaults& a = after.Paragraph;
    if (before == after)
        return;
    // Only the values the user changed, and those at the twips level, so that a value the
    // dialog did not touch keeps its exact size.
    const RtfFormat::ParagraphTwips wanted = ParagraphGeometry::TwipsOf(a);
    ForEachBlock(cursor, [&](QTextBlockFormat& f) {
        RtfFormat::ParagraphTwips t = twipsOf(f);
        if (a.FirstIndent != b.FirstIndent)
            t.First = wanted.First;
        if (a.LeftIndent != b.LeftIndent)
            t.Left = wanted.Left;
        if (a.RightIndent != b.RightIndent)
            t.Right = wanted.Right;
        if (a.SpaceBefore != b.SpaceBefore)
            t.Before = wanted.Before;
        if (a.SpaceAfter != b.SpaceAfter)
            t.After = wanted.After;
        // The amount and the multiple flag are written as a pair, since a changed rule can alter
        // how the same amount is stored.
        if (a.LineSpacingRule != b.LineSpacingRule || a.LineSpacing != b.LineSpacing) {
            t.LineSpacing = wanted.LineSpacing;
            t.LineMultiple = wanted.LineMultiple;
        }
        RtfFormat::SetParagraphTwips(f, t);
        if (a.Alignment != b.Alignment) {
            // Apply works on a scratch format and only its alignment is copied, so the other
            // values in alignOnly never reach f.
            ParagraphDefaults alignOnly;
            alignOnly.Alignment = a.Alignment;
            QTextBlockFormat aligned;
            ParagraphGeometry::Apply(alignOnly, aligned);
            f.setAlignment(aligned.alignment());
        }
        if (after.Heading != before.Heading) {
            if (after.Heading == 0)
                f.clearProperty(QTextFormat::HeadingLevel);
            else
                f.setHeadingLevel(after.Heading);
        }
    });
}

}  // namespace TextFormatting
