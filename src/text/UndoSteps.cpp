// An empty undo item closes the step: Qt only merges the next typed characters into the
// last item of a step when that item is an insertion.
#include "UndoSteps.h"

#include <QAbstractUndoItem>
#include <QTextCursor>
#include <QTextDocument>

namespace {

class StepEnd : public QAbstractUndoItem {
public:
    void undo() override {}
    void redo() override {}
};

}  // namespace

void InsertAsOneUndoStep(QTextCursor& cursor, const QString& text) {
    cursor.beginEditBlock();
    cursor.insertText(text);
    if (QTextDocument* document = cursor.document(); document && document->isUndoRedoEnabled())
        document->appendUndoItem(new StepEnd);
    cursor.endEditBlock();
}
