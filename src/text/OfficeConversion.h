// One conversion by the office suite found on the machine (LibreOffice's soffice, run
// headless): a file's bytes in one format in, the bytes in another format out. It runs the
// program with an argument vector, never through a shell; with a user profile of its own, so
// that a LibreOffice the user has open is neither reused nor disturbed; in a temporary folder
// that is removed afterwards; and within a time limit. It blocks: callers run it on a worker
// thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

struct TOfficeConversionJob {
    QString Soffice;          // the program
    QByteArray Input;         // the file's content
    QString InputExtension;   // "docx": the name the input is given, so the suite knows it
    QString InputFilter;      // the suite's import filter name; empty lets it guess
    QString OutputExtension;  // "rtf"
    QString OutputFilter;     // "MS Word 2007 XML"; the part after the colon of --convert-to
    int TimeLimitMs = 180000;
};

struct TOfficeConversionResult {
    enum Status { Converted, Failed, TimedOut, Cancelled };
    Status Result = Failed;
    QByteArray Output;
    QString Error;  // translated; empty when converted
    bool Ok() const { return Result == Converted; }
};

class OfficeConversion {
public:
    // Runs one conversion. `cancel`, when given, is polled; setting it ends the conversion
    // (the suite is killed) with Cancelled.
    static TOfficeConversionResult Run(const TOfficeConversionJob& job,
                                       const std::atomic<bool>* cancel = nullptr);

    // The suite's arguments for a job whose input file is `input`, output to `outDir`,
    // with the user profile in `profileDir`.
    static QStringList Arguments(const TOfficeConversionJob& job, const QString& input,
                                 const QString& outDir, const QString& profileDir);

    // The soffice program on PATH, looked up once per process; empty when there is none.
    static QString FindSoffice();
};
