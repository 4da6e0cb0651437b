// Which of two program versions is newer. Versions are dotted numbers ("2.6.0.115") and are
// compared field by field as numbers, so "2.10.0.1" is newer than "2.6.0.115".
#pragma once

#include <QString>

namespace VersionCompare {

// True when `candidate` is a later version than `current`. Trailing ".0" fields make no
// version newer ("2.6.0.0" is "2.6"). A text that is not a dotted number (or carries
// anything after its numbers) is compared as text, character by character, as version
// files written for older programs expect. An empty `current` (a program without version
// information) makes every non-empty candidate newer.
bool IsNewer(const QString& candidate, const QString& current);

}  // namespace VersionCompare
