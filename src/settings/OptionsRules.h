// Rules of the options dialog that need no window: the autotext counter shown and typed in
// its own notation, and the name the autoreplacement file field settles on.
#pragma once

#include <QString>

namespace OptionsRules {

// The counter's next value as the user reads it: a number, or for folio numbering (type 1)
// the leaf with "v" for a verso ("1" for values below 1).
QString CounterValueText(int counterType, int counterValue);
// The counter value of a text typed in that notation. Numbers: 1 when it is not a number.
// Folio: empty gives 1; "3v" the verso of leaf 3 (6); "3" its recto (5); a leaf that is not a
// number above 0 gives 1.
int ParseCounterValue(int counterType, const QString& text);
// The autoreplacement file of a typed name: in `dataFolder` when it names no folder, and with
// the database extension (".qad", or ".qac" without SQLite) unless it has one of the two.
QString AutoReplaceFileName(const QString& text, const QString& dataFolder, bool sqliteLoaded);

}  // namespace OptionsRules
