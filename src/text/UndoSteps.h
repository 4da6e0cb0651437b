// Text the program puts into the editor by itself (a correction, a quick text, the
// autotext) is one undo step of its own, apart from the typing around it.
#pragma once

#include <QString>

class QTextCursor;

// Replaces the cursor's selection (or inserts at it) by text as one undo step. Qt merges an
// insertion with the typing right before or after it; here neither happens, so undo takes
// back exactly this insertion.
void InsertAsOneUndoStep(QTextCursor& cursor, const QString& text);
