// The block table; ICU decides which block a character is in.
#include "UnicodeBlocks.h"

#include <QCoreApplication>

#include <unicode/uchar.h>

namespace UnicodeBlocks {

// Holds the table of offered blocks and answers questions about single characters for a grid that
// begins at character 32. The table is built on the first call and then shared; a block's position
// in it is the index OfferedIndexOf returns, so reordering rows changes those indexes. Membership
// is decided by comparing ICU block codes, not by the First and Last values. Names are stored
// untranslated and looked up when TranslatedName is called, while IcuBlockName can name a block
// that has no row here.
const QList<Block>& Offered() {
    static const QList<Block> blocks = {
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Basic Latin"), 0x0000, 0x007F, UBLOCK_BASIC_LATIN},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Latin-1 Supplement"), 0x0080, 0x00FF,
         UBLOCK_LATIN_1_SUPPLEMENT},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Latin Extended-A"), 0x0100, 0x017F,
         UBLOCK_LATIN_EXTENDED_A},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Latin Extended-B"), 0x0180, 0x024F,
         UBLOCK_LATIN_EXTENDED_B},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "IPA Extensions"), 0x0250, 0x02AF,
         UBLOCK_IPA_EXTENSIONS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Spacing Modifier Letters"), 0x02B0, 0x02FF,
         UBLOCK_SPACING_MODIFIER_LETTERS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Combining Diacritical Marks"), 0x0300, 0x036F,
         UBLOCK_COMBINING_DIACRITICAL_MARKS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Greek and Coptic"), 0x0370, 0x03FF, UBLOCK_GREEK},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Cyrillic"), 0x0400, 0x04FF, UBLOCK_CYRILLIC},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Hebrew"), 0x0590, 0x05FF, UBLOCK_HEBREW},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Arabic"), 0x0600, 0x06FF, UBLOCK_ARABIC},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Latin Extended Additional"), 0x1E00, 0x1EFF,
         UBLOCK_LATIN_EXTENDED_ADDITIONAL},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Greek Extended"), 0x1F00, 0x1FFF,
         UBLOCK_GREEK_EXTENDED},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "General Punctuation"), 0x2000, 0x206F,
         UBLOCK_GENERAL_PUNCTUATION},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Superscripts and Subscripts"), 0x2070, 0x209F,
         UBLOCK_SUPERSCRIPTS_AND_SUBSCRIPTS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Currency Symbols"), 0x20A0, 0x20CF,
         UBLOCK_CURRENCY_SYMBOLS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Letterlike Symbols"), 0x2100, 0x214F,
         UBLOCK_LETTERLIKE_SYMBOLS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Number Forms"), 0x2150, 0x218F, UBLOCK_NUMBER_FORMS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Arrows"), 0x2190, 0x21FF, UBLOCK_ARROWS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Mathematical Operators"), 0x2200, 0x22FF,
         UBLOCK_MATHEMATICAL_OPERATORS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Miscellaneous Technical"), 0x2300, 0x23FF,
         UBLOCK_MISCELLANEOUS_TECHNICAL},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Box Drawing"), 0x2500, 0x257F, UBLOCK_BOX_DRAWING},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Block Elements"), 0x2580, 0x259F,
         UBLOCK_BLOCK_ELEMENTS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Geometric Shapes"), 0x25A0, 0x25FF,
         UBLOCK_GEOMETRIC_SHAPES},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Miscellaneous Symbols"), 0x2600, 0x26FF,
         UBLOCK_MISCELLANEOUS_SYMBOLS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Alphabetic Presentation Forms"), 0xFB00, 0xFB4F,
         UBLOCK_ALPHABETIC_PRESENTATION_FORMS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Arabic Presentation Forms-A"), 0xFB50, 0xFDFF,
         UBLOCK_ARABIC_PRESENTATION_FORMS_A},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Combining Half Marks"), 0xFE20, 0xFE2F,
         UBLOCK_COMBINING_HALF_MARKS},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Arabic Presentation Forms-B"), 0xFE70, 0xFEFF,
         UBLOCK_ARABIC_PRESENTATION_FORMS_B},
        {QT_TRANSLATE_NOOP("UnicodeBlocks", "Specials"), 0xFFF0, 0xFFFF, UBLOCK_SPECIALS},
    };
    return blocks;
}

// Walks the table for the row with ICU's code for c. A Thai letter, or a code point that belongs
// to no block, matches no row and gives -1.
int OfferedIndexOf(char32_t c) {
    const int code = ublock_getCode(static_cast<UChar32>(c));
    const QList<Block>& blocks = Offered();
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (blocks[i].IcuCode == code)
            return static_cast<int>(i);
    }
    return -1;
}

// The context string must stay the same as in the table's QT_TRANSLATE_NOOP entries, or the lookup
// falls back to the untranslated name.
QString TranslatedName(const Block& block) {
    return QCoreApplication::translate("UnicodeBlocks", block.Name);
}

// ICU spells its long names with underscores, so "Basic_Latin" becomes "Basic Latin". Hyphens are
// not restored: the result for U+0080 is "Latin 1 Supplement", unlike the table's "Latin-1
// Supplement". The string is empty when ICU has no name.
QString IcuBlockName(char32_t c) {
    const char* name = u_getPropertyValueName(UCHAR_BLOCK, ublock_getCode(static_cast<UChar32>(c)),
                                              U_LONG_PROPERTY_NAME);
    return name ? QString::fromLatin1(name).replace(QLatin1Char('_'), QLatin1Char(' ')) : QString();
}

// Counts cells from character 32, row by row. With 20 columns, a block starting at 0x0080 (128)
// has index 96 and lands in row 4, column 16. Basic Latin starts at 0, below the grid's first
// character, and is clamped to the first cell. columns must be above 0, since it is the divisor.
Cell CellOfBlockStart(char32_t first, int columns) {
    const int index = first > 32 ? static_cast<int>(first) - 32 : 0;
    return {index / columns, index % columns};
}

bool IsInsertable(char32_t c) {
    // Beyond the last code point, or half of a UTF-16 surrogate pair, which is no character by
    // itself.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    // Noncharacters are U+FDD0 to U+FDEF and the last two code points of each plane. The mask
    // ignores the plane and the lowest bit, so 0xFFFE, 0xFFFF and 0x1FFFF are all caught.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return false;
    // DEL and the C1 controls are no text: a saved file would not keep them.
    return c >= 0x20 && !(c >= 0x7F && c <= 0x9F);
}

}  // namespace UnicodeBlocks
