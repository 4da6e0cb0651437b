// Searching through QTextDocument::find, which already knows whole words and case.
#include "TextSearch.h"

#include <QTextBlock>
#include <QTextDocument>

namespace TextSearch {

namespace {

// Searches a document with one set of options and builds replacing on top of it. FindNext turns
// the options into Qt find flags and is the search that SelectionMatches and ReplaceAll both run,
// each on a copy of the options forced downwards. An empty search text finds nothing, so it
// matches no selection and replaces nothing.
QTextDocument::FindFlags flagsOf(const TextSearchOptions& options) {
    QTextDocument::FindFlags flags;
    if (options.WholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (options.MatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (!options.Down)
        flags |= QTextDocument::FindBackward;
    return flags;
}

}  // namespace

QTextCursor FindNext(const QTextDocument* doc, const QTextCursor& from, const QString& text,
                     const TextSearchOptions& options) {
    if (text.isEmpty())
        return {};
    return doc->find(text, from, flagsOf(options));
}

// Searches again from the selection's start and compares both ends, so case and whole-word rules
// count: "cat" selected inside "catalog" fails when WholeWord is set.
bool SelectionMatches(const QTextCursor& selection, const QString& text,
                      const TextSearchOptions& options) {
    if (!selection.hasSelection() || text.isEmpty())
        return false;
    QTextCursor start(selection.document());
    start.setPosition(selection.selectionStart());
    TextSearchOptions down = options;
    down.Down = true;
    const QTextCursor found = FindNext(selection.document(), start, text, down);
    return !found.isNull() && found.selectionStart() == selection.selectionStart() &&
           found.selectionEnd() == selection.selectionEnd();
}

int ReplaceAll(QTextDocument* doc, const QString& text, const QString& replacement,
               const TextSearchOptions& options) {
    TextSearchOptions down = options;
    down.Down = true;
    QTextCursor edit(doc);
    QTextCursor at(doc);
    int count = 0;
    for (;;) {
        const QTextCursor found = FindNext(doc, at, text, down);
        if (found.isNull())
            break;
        // Edit blocks belong to the document, so this one also groups the edits made through the
        // other cursors; opening it at the first hit leaves no undo step when nothing matches.
        if (count == 0)
            edit.beginEditBlock();
        // The replacement takes the format of the text it replaces.
        QTextCursor first(doc);
        // charFormat() describes the character before the position, hence + 1 to read the first
        // matched character.
        first.setPosition(found.selectionStart() + 1);
        QTextCursor replace(found);
        replace.insertText(replacement, first.charFormat());
        // Continuing behind the inserted text keeps the loop finite when the replacement contains
        // the search text, as "a" by "aa".
        at = replace;
        ++count;
    }
    if (count > 0)
        edit.endEditBlock();
    return count;
}

QString WordAtCaret(const QTextCursor& caret) {
    if (caret.hasSelection()) {
        const QString selected = caret.selectedText();
        // selectedText() marks paragraph breaks with U+2029; such a selection gives an empty
        // string, not the word at the caret.
        if (!selected.contains(QChar::ParagraphSeparator))
            return selected;
        return {};
    }
    QTextCursor word(caret);
    word.select(QTextCursor::WordUnderCursor);
    return word.selectedText().trimmed();
}

}  // namespace TextSearch
