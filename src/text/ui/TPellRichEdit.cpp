// Loading and saving the editor's document through the converters.
#include "TPellRichEdit.h"

#include <QKeyEvent>
#include <QTextList>

#include <QCoreApplication>
#include <QFile>
#include <QTextDocument>

TPellRichEdit::TPellRichEdit(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("Editor"));
    setAcceptRichText(true);
    setTabChangesFocus(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No maximum block count: setting one, even 0, switches undo off for good.
    document()->setUndoRedoEnabled(true);
}

void TPellRichEdit::SetExportExtension(int index) {
    m_exportExtension = m_converters.At(index) ? index : -1;
}

const TTextConverter* TPellRichEdit::GetConverter(const QString& fileName, TConverterKind kind,
                                                  const QByteArray& head) const {
    return m_converters.Choose(fileName, kind, head, m_exportExtension);
}

bool TPellRichEdit::TestFileInUse(const QString& fileName) const {
    return TTextFileLock::IsInUse(fileName, &m_lock);
}

TConvertResult TPellRichEdit::ReadFile(const QString& fileName, QTextDocument* doc,
                                       bool plainTextFallback, bool* readAsPlain) const {
    if (readAsPlain)
        *readAsPlain = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {false, QCoreApplication::translate("TPellRichEdit", "It cannot be read: %1")
                           .arg(file.errorString())};
    }
    const QByteArray data = file.readAll();
    const TTextConverter* converter = GetConverter(fileName, TConverterKind::Import, data);
    if (plainTextFallback && !data.isEmpty() && !converter->IsFormat(data)) {
        converter = m_converters.PlainText();
        if (readAsPlain)
            *readAsPlain = true;
    }
    if (!data.isEmpty())
        return converter->Read(data, doc);
    // Nothing to convert: an empty file is an empty text in any format.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    doc->setUndoRedoEnabled(undo);
    return {true, {}};
}

TConvertResult TPellRichEdit::LoadFromFile(const QString& fileName, bool plainTextFallback,
                                           bool* readAsPlain) {
    const TConvertResult result = ReadFile(fileName, document(), plainTextFallback, readAsPlain);
    if (result.Ok) {
        if (!m_lock.Holds(fileName))
            m_lock.Hold(fileName);
        StartFreshHistory();
        SetModified(false);
    }
    return result;
}

TextSaveResult TPellRichEdit::SaveToFile(const QString& fileName, bool makeBackup) {
    const TTextConverter* converter = GetConverter(fileName, TConverterKind::Export);
    const QByteArray data = converter->Write(document());
    return TextFileSaver::Save(fileName, data, makeBackup, &m_lock);
}

bool TPellRichEdit::Modified() const {
    return document()->isModified();
}

void TPellRichEdit::SetModified(bool modified) {
    document()->setModified(modified);
}

void TPellRichEdit::StartFreshHistory() {
    document()->clearUndoRedoStacks();
}

void TPellRichEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !isReadOnly() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        !textCursor().currentList()) {
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertBlock();
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
