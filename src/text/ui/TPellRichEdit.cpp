// Loading and saving the editor's document through the converters.
#include "TPellRichEdit.h"

#include "ConversionProgress.h"

#include <QKeyEvent>
#include <QTextList>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextDocument>

TPellRichEdit::TPellRichEdit(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("Editor"));
    setAcceptRichText(true);
    setTabChangesFocus(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No maximum block count: setting one, even 0, switches undo off for good.
    document()->setUndoRedoEnabled(true);
    // The word-processor formats wait for LibreOffice under a progress dialog.
    m_converters.SetConversionRunner(
        [this](const TOfficeConversionJob& job) { return ConversionProgress::Run(window(), job); });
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

TextSaveResult TPellRichEdit::writeThrough(const QString& fileName, bool makeBackup,
                                           TTextFileLock* lock) {
    const TTextConverter* converter = GetConverter(fileName, TConverterKind::Export);
    const TWriteResult written = converter->Write(document());
    if (!written.Ok)
        return {TextSaveResult::ConvertFailed, written.Error};
    return TextFileSaver::Save(fileName, written.Data, makeBackup, lock);
}

TextSaveResult TPellRichEdit::SaveToFile(const QString& fileName, bool makeBackup) {
    return writeThrough(fileName, makeBackup, &m_lock);
}

TextSaveResult TPellRichEdit::ExportToFile(const QString& fileName, bool adopt) {
    // A conversion takes seconds: a folder that refuses new files is told at once.
    {
        QTemporaryFile probe(QFileInfo(fileName).absolutePath() +
                             QStringLiteral("/.quillan-export-XXXXXX"));
        if (!probe.open())
            return {TextSaveResult::CreateFailed, probe.errorString()};
    }
    return writeThrough(fileName, false, adopt || m_lock.Holds(fileName) ? &m_lock : nullptr);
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
