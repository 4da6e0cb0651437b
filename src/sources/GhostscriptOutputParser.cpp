// Line assembly and recognition of the interpreter's progress messages.
#include "GhostscriptOutputParser.h"

void GhostscriptOutputParser::Feed(const char* data, int length) {
    if (!data || length <= 0) {
        return;
    }
    m_pending.append(data, length);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_pending.indexOf('\n', start);
        if (end < 0) {
            break;
        }
        readLine(m_pending.mid(start, end - start));
        start = end + 1;
    }
    // Whole lines are cut off in one go after the loop, and an unfinished tail waits for the next
    // chunk: "Pag" followed by "e 3\n" is read as "Page 3".
    m_pending.remove(0, start);
}

void GhostscriptOutputParser::Flush() {
    if (!m_pending.isEmpty()) {
        readLine(m_pending);
        m_pending.clear();
    }
}

void GhostscriptOutputParser::readLine(const QByteArray& rawLine) {
    QByteArray line = rawLine;
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    static constexpr char pagePrefix[] = "Page ";
    static constexpr char rangePrefix[] = "Processing pages 1 through ";
    if (line.startsWith(pagePrefix)) {
        bool ok = false;
        // sizeof counts the closing zero byte, hence the - 1. Text after the number makes toInt
        // fail, and the line is ignored.
        const int page = line.mid(sizeof(pagePrefix) - 1).trimmed().toInt(&ok);
        // The line for page K means page K - 1 has been written.
        if (ok && page > 1 && OnPageFinished) {
            OnPageFinished(page - 1);
        }
        // "Page 4" reports page 3 finished, then page 4 started. "Page 1" finishes nothing, and
        // the last page gets no finished call from here because no page line follows it.
        if (ok && page > 0 && OnPageStarted) {
            OnPageStarted(page);
        }
    } else if (line.startsWith(rangePrefix)) {
        QByteArray count = line.mid(sizeof(rangePrefix) - 1).trimmed();
        // The sentence ends in a full stop that toInt would reject: "12." becomes 12.
        if (count.endsWith('.')) {
            count.chop(1);
        }
        bool ok = false;
        const int pages = count.toInt(&ok);
        if (ok && pages > 0) {
            m_pageCount = pages;
            if (OnProcessingPages) {
                OnProcessingPages(1, pages);
            }
        }
    }
}
