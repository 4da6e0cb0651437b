// The eight paragraph values given to every new text, in the editor's paragraph units.
#pragma once

enum TParaAlignment { paLeftJustify = 0, paRightJustify = 1, paCenter = 2, paJustify = 3 };

enum TLineSpacingRule {
    lsSingle = 0,
    lsOneAndHalf = 1,
    lsDouble = 2,
    lsSpecifiedOrMore = 3,
    lsSpecified = 4,
    lsMultiple = 5
};

struct ParagraphDefaults {
    TParaAlignment Alignment = paLeftJustify;
    int LeftIndent = 0;
    int RightIndent = 0;
    int FirstIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    TLineSpacingRule LineSpacingRule = lsSingle;
    int LineSpacing = 0;

    friend bool operator==(const ParagraphDefaults&, const ParagraphDefaults&) = default;
};
