// The Unicode blocks the special characters window offers, in its order, with their standard
// names (marked for translation) and ranges; and which block a character belongs to, as ICU
// knows it.
#pragma once

#include <QList>
#include <QString>

namespace UnicodeBlocks {

struct Block {
    const char* Name;  // the standard Unicode block name, untranslated
    char32_t First;
    char32_t Last;
    int IcuCode;  // UBlockCode
};

// The offered blocks, without the "(none)" entry that stands before them.
const QList<Block>& Offered();
// The index in Offered() of the block that holds c; -1 when that block is not offered.
int OfferedIndexOf(char32_t c);
// The block's name in the current language.
QString TranslatedName(const Block& block);
// ICU's name of the block of c ("Thai"), for characters of blocks not offered.
QString IcuBlockName(char32_t c);

// The grid starts at character 32: the row and column of a block's first character.
struct Cell {
    int Row;
    int Column;
};
Cell CellOfBlockStart(char32_t first, int columns);

// Characters the grid can insert: not a control, a surrogate half or a noncharacter.
bool IsInsertable(char32_t c);

}  // namespace UnicodeBlocks
