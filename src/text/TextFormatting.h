// What the formatting commands do to the text, on a QTextCursor and without a widget:
// which text a character command changes, the toggles of the character styles, and the
// paragraph changes (alignment, indents, numbering, headings, tab stops, the paragraph
// dialog's values). The editor's controller calls these with the editor's cursor.
#pragma once

#include "ParagraphDefaults.h"
#include "RtfFormat.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

#include <functional>
#include <optional>

namespace TextFormatting {

// The text a character command changes: the selection when there is one; otherwise the
// word the caret stands inside (a caret at a word's start or end is not inside it). With
// neither, the result has no selection and the command changes what is typed next.
QTextCursor CurrentText(const QTextCursor& caret);

// True when every character of the cursor's selection passes; without a selection, when the
// format that typing would use passes.
bool AllOf(const QTextCursor& text, const std::function<bool(const QTextCharFormat&)>& test);

// Merges a change into CurrentText(caret). Without a word to change, the change goes into
// caret's own format for the next typed text (the editor takes it from there).
void MergeCharFormat(QTextCursor& caret, const QTextCharFormat& change);

// The character commands: each computes its change from CurrentText and merges it.
enum class CharStyle {
    Bold,
    Italic,
    Underline,
    DoubleUnderline,
    Strikeout,
    Superscript,
    Subscript
};
void ToggleCharStyle(QTextCursor& caret, CharStyle style);
// Whether a format shows the style, as the tool bar's buttons do.
bool HasCharStyle(const QTextCharFormat& format, CharStyle style);

void SetFontFamily(QTextCursor& caret, const QString& family);
void SetFontSize(QTextCursor& caret, double points);
// An invalid colour means "Automatic": the text's own colour setting is removed.
void SetTextColor(QTextCursor& caret, const QColor& color);
void SetBackgroundColor(QTextCursor& caret, const QColor& color);

// Paragraph commands act on every paragraph the selection touches.
void ForEachBlock(QTextCursor& cursor, const std::function<void(QTextBlockFormat&)>& change);
void SetAlignment(QTextCursor& cursor, Qt::Alignment alignment);
Qt::Alignment AlignmentOf(const QTextBlockFormat& format);
// Left indent in whole points (lines after the first), first-line offset and right indent.
int LeftIndentPoints(const QTextBlockFormat& format);
int FirstIndentPoints(const QTextBlockFormat& format);
int RightIndentPoints(const QTextBlockFormat& format);
void SetIndents(QTextCursor& cursor, std::optional<int> first, std::optional<int> left,
                std::optional<int> right);
void IncreaseIndent(QTextCursor& cursor, int amountPoints);
// A paragraph whose indent would drop below 0 keeps its indent.
void DecreaseIndent(QTextCursor& cursor, int amountPoints);

// Numbering: ListStyleUndefined stands for none. Numbered lists start at 1 with a period.
QTextListFormat::Style NumberingOf(const QTextCursor& cursor);
void SetNumbering(QTextCursor& cursor, QTextListFormat::Style style);
// Bullets on, or off when the paragraph has bullets.
void ToggleBullets(QTextCursor& cursor);
// None, bullets, 1 2 3, a b c, A B C, i ii iii, I II III, and round again.
void CycleBulletStyle(QTextCursor& cursor);
// Normal, heading 1 ... heading 9, normal again; from the caret's paragraph.
void CycleHeading(QTextCursor& cursor);

// Tab stops of every paragraph touched.
void SetTabStops(QTextCursor& cursor, const QList<RtfFormat::TabStop>& stops);

// The paragraph dialog's values and heading of a paragraph, and applying only the values the
// user changed (from `before` to `after`), each to every paragraph touched.
struct ParagraphValues {
    ParagraphDefaults Paragraph;
    int Heading = 0;  // 0 plain text, 1 to 9
    friend bool operator==(const ParagraphValues&, const ParagraphValues&) = default;
};
ParagraphValues ParagraphValuesOf(const QTextBlockFormat& format);
void ApplyParagraphChanges(QTextCursor& cursor, const ParagraphValues& before,
                           const ParagraphValues& after);

}  // namespace TextFormatting
