// One extraction of a PDF's pages to JPEG files by the Ghostscript interpreter, run on a
// worker thread of its own. Two interpreter instances share the work, one on the odd pages
// and one on the even ones, each on a core; each writes into a hidden folder of its own
// beside the PDF and its pages are moved to their names as they are done, so the files and
// names are those of one pass, and pages are reported in order, the first one first.
// Progress and the end come back as signals emitted on the thread the converter lives in
// (the user-interface thread), so their handlers may touch widgets.
#pragma once

#include "GhostscriptOutputParser.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class GhostscriptLibrary;
class QTemporaryDir;
class QThread;

// The library's revision record, read when the converter is made.
struct GhostScriptRevision {
    QString Product;
    QString Copyright;
    long Revision = 0;
    long RevisionDate = 0;
};

class TGhostScript : public QObject {
    Q_OBJECT

public:
    // What went wrong in the conversion thread, for the message shown afterwards.
    // gfNoPages: the interpreter ended without error but rendered nothing, as it does with
    // a PDF it could not repair; the user must still learn that no page came out.
    enum TFailure { gfNone, gfNewInstance, gfStdio, gfPoll, gfRun, gfNoPages, gfUnexpected };

    struct CreateResult {
        std::unique_ptr<TGhostScript> Converter;
        QString Error;  // "GhostScript not found!" or "Failed to load GhostScript!"
    };
    // Loads the library when needed; fails, with the error text, when it is absent.
    static CreateResult Create(GhostscriptLibrary& library, QObject* parent = nullptr);
    // Removes the page folders of conversions that ended without cleaning up (a killed
    // program) from `folder`; done by every conversion into it, on its thread.
    static void RemoveStaleHalfFolders(const QString& folder);

    // Waits for a running conversion: the interpreter writes into memory this object owns.
    ~TGhostScript() override;

    int Resolution() const { return m_resolution; }
    void SetResolution(int resolution);  // taken only when above 0
    int JpegQuality() const { return m_jpegQuality; }
    void SetJpegQuality(int quality);  // taken only from 1 to 100
    // Pages announced by the interpreter; 0 until then.
    int Pages() const { return m_pageCount.load(); }
    // 0 no instance, 1 instance open, 2 conversion ran, -1 conversion failed, -2 exit failed.
    int Status() const { return m_status.load(); }
    const GhostScriptRevision& Revision() const { return m_revision; }

    // Valid once OnConversionDone has been emitted.
    TFailure Failure() const { return m_failure; }
    int ErrorCode() const { return m_errorCode; }
    QString ErrorMessage() const { return m_errorMessage; }  // the interpreter's error output
    // The translated warning for the user, or empty when the conversion went well.
    QString Warning() const;

    bool Running() const { return m_thread != nullptr; }

    // Starts rendering every page of InputFile to OutputFileMask (whose "%03d" becomes the
    // page number) and returns at once. False, with the translated reason, when this
    // converter or another one is still converting.
    bool gsConvertToImages(const QString& OutputFileMask, const QString& InputFile,
                           QString* error = nullptr);

signals:
    void OnProcessingPages(int FirstPage, int LastPage);
    void OnPageFinished(int Page);
    // Always emitted once per started conversion, after the thread has ended.
    void OnConversionDone();

private:
    // One interpreter instance and what it renders: every page in one pass, or the odd or
    // the even pages into a folder of its own (numbered 1, 2, ... in its own order).
    struct Half {
        TGhostScript* owner = nullptr;
        QByteArray pageList;  // empty, "odd" or "even"
        QList<QByteArray> arguments;
        QList<QByteArray> countArguments;
        QString folder;  // empty: straight to the output names
        void* instance = nullptr;
        bool active = false;
        bool counting = false;  // standard output is a page count, not progress
        QByteArray countOutput;
        GhostscriptOutputParser parser;
        QByteArray stderrText;
        int lastStarted = 0;
        int written = 0;
        TFailure failure = gfNone;
        int errorCode = 0;
        QString unexpected;
    };

    TGhostScript(GhostscriptLibrary& library, QObject* parent);

    void convert();
    // Runs `step` catching everything: nothing may escape a thread in a Qt program.
    static void guarded(Half& half, const std::function<void()>& step);
    bool openInstance(Half& half);
    void render(Half& half);
    // The document's page count from an instance of its own, announced as the range.
    void countPages(Half& half);
    void closeInstance(Half& half);
    // A page of the half is complete: moved to its name, then reported.
    void pageWritten(Half& half, int page);
    void reportInOrder(int page);
    void threadEnded();

    static int stdinCallback(void* handle, char* buffer, int length);
    static int stdoutCallback(void* handle, const char* text, int length);
    static int stderrCallback(void* handle, const char* text, int length);
    static int pollCallback(void* handle);

    GhostscriptLibrary& m_library;
    GhostScriptRevision m_revision;
    int m_resolution = 75;
    int m_jpegQuality = 80;

    // Shared with the conversion threads; the rest is written there only while they run and
    // read here only after they have ended.
    std::atomic<int> m_status{0};
    std::atomic<int> m_pageCount{0};
    std::atomic<int> m_pagesWritten{0};
    QString m_outputMask;
    QString m_inputFile;
    std::vector<std::unique_ptr<Half>> m_halves;
    std::vector<std::unique_ptr<QTemporaryDir>> m_halfFolders;
    TFailure m_failure = gfNone;
    int m_errorCode = 0;
    QString m_errorMessage;
    QString m_unexpected;

    // Pages written but not reported yet, waiting for a page before them (this thread only).
    std::set<int> m_waiting;
    int m_nextToReport = 1;

    QThread* m_thread = nullptr;
};