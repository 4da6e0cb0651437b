// Find and replace in a document: one search from the selection onwards (down) or backwards
// (up), without wrapping round, and replacing every occurrence as one undo step.
#pragma once

#include <QString>
#include <QTextCursor>

class QTextDocument;

struct TextSearchOptions {
    bool WholeWord = false;
    bool MatchCase = false;
    bool Down = true;
};

namespace TextSearch {

// The next occurrence after `from`'s selection (or before it, searching up); a null cursor
// when there is none.
QTextCursor FindNext(const QTextDocument* doc, const QTextCursor& from, const QString& text,
                     const TextSearchOptions& options);
// True when `selection` holds exactly an occurrence of text.
bool SelectionMatches(const QTextCursor& selection, const QString& text,
                      const TextSearchOptions& options);
// Replaces every occurrence in the document; returns how many were replaced.
int ReplaceAll(QTextDocument* doc, const QString& text, const QString& replacement,
               const TextSearchOptions& options);
// The word at the caret, or the selection when it lies within one paragraph.
QString WordAtCaret(const QTextCursor& caret);

}  // namespace TextSearch
