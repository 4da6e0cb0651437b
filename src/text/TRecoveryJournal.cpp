// Copying a page of text takes a fraction of a millisecond, so the journal copies after
// nearly every keystroke; for a long document it spaces the copies out so that copying
// never takes more than a twentieth of the window thread's time, but never more than a
// second apart, and a word end or Enter is copied at once.
#include "TRecoveryJournal.h"

#include "RecoveryFile.h"
#include "RecoveryWriter.h"

#include <QDir>
#include <QTextDocument>
#include <algorithm>
#include <memory>

namespace {

bool endsWord(QChar c) {
    return c.isSpace() || c.isPunct() || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator;
}

}  // namespace

TRecoveryJournal::TRecoveryJournal(QTextDocument* doc, const QString& folder,
                                   std::function<RecoveryIdentity()> identity, QObject* parent)
    : QObject(parent),
      m_doc(doc),
      m_folder(folder),
      m_identity(std::move(identity)),
      m_session(RecoveryFile::NewSession()),
      m_writer(new RecoveryWriter(this)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TRecoveryJournal::snapshot);
    // contentsChange tells where, for the word ends, but comes only once the document has a
    // layout (the editor's always has); contentsChanged comes for every change.
    connect(m_doc, &QTextDocument::contentsChange, this, &TRecoveryJournal::contentsChange);
    connect(m_doc, &QTextDocument::contentsChanged, this, [this] { contentsChange(0, 0, 0); });
    connect(m_doc, &QTextDocument::modificationChanged, this,
            &TRecoveryJournal::modificationChanged);
    connect(m_writer, &RecoveryWriter::Failed, this, &TRecoveryJournal::WriteFailed);
    connect(m_writer, &RecoveryWriter::Written, this, &TRecoveryJournal::Written);
    m_sinceSnapshot.start();
}

TRecoveryJournal::~TRecoveryJournal() {
    Close();
}

QString TRecoveryJournal::FolderIn(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("recovery"));
}

void TRecoveryJournal::contentsChange(int position, int /*removed*/, int added) {
    if (m_closed)
        return;
    m_discarded = false;
    const bool wordEnd = added > 0 && endsWord(m_doc->characterAt(position + added - 1));
    if (wordEnd) {
        // After the event that typed it, so that a correction it triggers is in the copy.
        schedule(0);
        return;
    }
    const int gap = std::min(MaxDelayMs, static_cast<int>(m_copyCostMs * 20));
    schedule(std::max(0, gap - static_cast<int>(m_sinceSnapshot.elapsed())));
}

void TRecoveryJournal::modificationChanged(bool modified) {
    if (m_closed)
        return;
    if (modified) {
        schedule(0);
    } else {
        // Saved, replaced by another text, or undone to what is on disk.
        m_timer.stop();
        removeCurrent();
    }
}

void TRecoveryJournal::schedule(int delayMs) {
    if (m_timer.isActive() && m_timer.remainingTime() <= delayMs)
        return;
    m_timer.start(delayMs);
}

void TRecoveryJournal::snapshot() {
    if (m_closed || m_discarded)
        return;
    if (!m_doc->isModified()) {
        removeCurrent();
        return;
    }
    const RecoveryIdentity identity = m_identity();
    const QString file = QDir(m_folder).filePath(
        RecoveryFile::FileNameFor(identity.TextFile, identity.Project, m_session));

    QElapsedTimer copying;
    copying.start();
    std::unique_ptr<QTextDocument> copy(m_doc->clone());
    m_copyCostMs = copying.nsecsElapsed() / 1e6;
    m_sinceSnapshot.restart();

    RecoveryHeader header;
    header.TextFile = identity.TextFile;
    header.Project = identity.Project;
    header.Caret = identity.Caret;
    header.Written = QDateTime::currentDateTimeUtc();
    m_writer->Write(file, header, std::move(copy));
    // The text now has another file name (Save As that failed, another project): the old
    // file goes only after the new one is written.
    if (!m_current.isEmpty() && m_current != file)
        m_writer->Remove(m_current);
    m_current = file;
}

void TRecoveryJournal::removeCurrent() {
    if (m_current.isEmpty())
        return;
    m_writer->Remove(m_current);
    m_current.clear();
}

void TRecoveryJournal::TextDiscarded() {
    m_discarded = true;
    m_timer.stop();
    removeCurrent();
}

void TRecoveryJournal::SnapshotNow() {
    m_timer.stop();
    snapshot();
}

bool TRecoveryJournal::WaitUntilWritten(int timeoutMs) {
    return m_writer->WaitIdle(timeoutMs);
}

void TRecoveryJournal::Close() {
    if (m_closed)
        return;
    m_closed = true;
    m_timer.stop();
    disconnect(m_doc, nullptr, this, nullptr);
    removeCurrent();
    m_writer->Stop();
}
