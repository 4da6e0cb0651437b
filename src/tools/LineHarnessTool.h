// The line-tracking harness of quillan-image: "lines" prints the line map of pages,
// "track" replays a transcriber on pages with known lines and prints how often the fixed
// step and line tracking put the band on the right line, "generate" writes the generated
// page set with its known lines, "truth" the known lines of a printed page from the text
// layer of its PDF.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

class TLineHarnessTool {
    Q_DECLARE_TR_FUNCTIONS(TLineHarnessTool)
public:
    // Exit codes as quillan-image's: 0 done, 1 a file could not be read or written, 2 usage.
    static int Lines(const QStringList& arguments, QTextStream& out, QTextStream& err);
    static int Track(const QStringList& arguments, QTextStream& out, QTextStream& err);
    static int Generate(const QStringList& arguments, QTextStream& out, QTextStream& err);
    static int Truth(const QStringList& arguments, QTextStream& out, QTextStream& err);
    static QString Usage();
};
