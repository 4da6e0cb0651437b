// Reads the interpreter's standard output for the two messages that tell how far a
// conversion is: "Processing pages 1 through N." and "Page K". The library hands over
// chunks of any size, so text is gathered into whole lines before it is read.
#pragma once

#include <QByteArray>

#include <functional>

class GhostscriptOutputParser {
public:
    // The page count was announced (first page, last page).
    std::function<void(int, int)> OnProcessingPages;
    // A page is complete: the interpreter has started the one after it.
    std::function<void(int)> OnPageFinished;
    // The interpreter starts this page ("Page K"), whatever came before it: with a page list
    // (odd or even pages) the page before is not K - 1.
    std::function<void(int)> OnPageStarted;

    void Feed(const char* data, int length);
    // Reads a last line that came without a line break.
    void Flush();

    int PageCount() const { return m_pageCount; }

private:
    void readLine(const QByteArray& line);

    QByteArray m_pending;
    int m_pageCount = 0;
};
