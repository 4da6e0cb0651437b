// The error report's text: where an exception was thrown (named from the debugging
// information), the worker-thread hand-over, the message rules, and the sections in their
// order, with a section that fails leaving the others in place.
#include "ExceptionReport.h"
#include "ExceptionTracking.h"
#include "QuilInfoSupplier.h"
#include "StackTrace.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <stdexcept>

namespace {

// Kept out of line, so that the trace must name it as the thrower.
[[gnu::noinline]] void throwFromDeepInside(int depth) {
    // Each step adds a frame: a depth of 2 calls itself with 1 and then 0, and throws with three
    // frames of this function on the stack.
    if (depth > 0) {
        throwFromDeepInside(depth - 1);
        // Work left after the call keeps the compiler from turning it into a jump, which would
        // drop the frames the trace is counted for.
        asm volatile("");
        return;
    }
    throw std::runtime_error("the page could not be turned");
}

// Has no std::exception as its base, so there is no what() to take a message from.
struct NotAnException {
    int code = 7;
};

// Out of line as well, since the first line of the trace must name it.
[[gnu::noinline]] void throwSomethingElse() {
    throw NotAnException{};
}

// Takes a plain function pointer, to which lambdas without captures convert. If the thrower
// returns normally the result is an empty CaughtException.
CaughtException catchFrom(void (*thrower)()) {
    try {
        thrower();
    } catch (...) {
        // Must be called inside the catch block, while the exception is still the current one. The
        // thrower's frames have been unwound by then, so the stack described has to come from the
        // moment of the throw.
        return ExceptionTracking::DescribeCurrentException();
    }
    return {};
}

QString namedTrace(const CaughtException& e) {
    StackSymbolizer symbols;
    return FormatTrace(symbols.SymbolizeTrace(e.stack)).join('\n');
}

}  // namespace

class tst_ExceptionReport : public QObject {
    Q_OBJECT
private slots:
    // Done before any test throws, since the stack is wanted from the throw itself.
    void initTestCase() { ExceptionTracking::Install(); }

    void theTraceNamesTheFunctionThatThrew() {
        const CaughtException e = catchFrom([] { throwFromDeepInside(2); });
        QCOMPARE(e.className, QStringLiteral("std::runtime_error"));
        QCOMPARE(e.message, QStringLiteral("the page could not be turned"));
        QVERIFY(e.isException);
        QCOMPARE(e.threadId, ExceptionTracking::MainThreadId());
        QVERIFY(!e.stack.empty());
        // The address reported for the exception is that of the innermost frame, so the header and
        // the trace speak of the same place.
        QCOMPARE(e.address, e.stack.front());
        const QString trace = namedTrace(e);
        // The thrower first, with its file and line, then its callers.
        const QStringList lines = trace.split('\n');
        // With its parameter list: the name is shown in its readable C++ form and not as the
        // linker knows it.
        QVERIFY2(lines.front().contains("throwFromDeepInside(int)"), qPrintable(trace));
        QVERIFY2(lines.front().contains("tst_ExceptionReport.cpp:"), qPrintable(trace));
        QVERIFY2(lines.front().contains("tst_ExceptionReport"), qPrintable(trace));
        // Depths 2, 1 and 0 give a frame each.
        QVERIFY(trace.count("throwFromDeepInside") >= 3);
        // The trace goes on past the thrower, through the lambda, to this test.
        QVERIFY2(trace.contains("theTraceNamesTheFunctionThatThrew"), qPrintable(trace));
    }

    void anObjectThatIsNoExceptionIsNamedByItsType() {
        const CaughtException e = catchFrom(throwSomethingElse);
        QVERIFY(!e.isException);
        // Only the end is compared, because the type sits in an unnamed namespace whose name
        // stands before it.
        QVERIFY2(e.className.endsWith("NotAnException"), qPrintable(e.className));
        // With no message to show, the type's name takes its place and gets the full stop too.
        QCOMPARE(ExceptionReport::MessageText(e), e.className + '.');
        QVERIFY(namedTrace(e).split('\n').front().contains("throwSomethingElse"));
    }

    void aWorkerThreadsExceptionReachesTheMainThread() {
        CaughtException received;
        int calls = 0;
        // Set before the thread starts. It refers to local variables of this test, so it has to be
        // taken away again before they go.
        ExceptionTracking::SetWorkerExceptionSink([&](const CaughtException& e) {
            // A failure here returns from the lambda only. The count then stays at 0, so the wait
            // below fails as well.
            QCOMPARE(QThread::currentThread(), qApp->thread());
            received = e;
            ++calls;
        });
        QThread* worker = ExceptionTracking::CreateTrackedThread([] { throwFromDeepInside(1); },
                                                                 QStringLiteral("page renderer"));
        worker->start();
        // The main thread is blocked here and handles no events, so the sink cannot have run on it
        // yet.
        QVERIFY(worker->wait(10000));
        delete worker;
        // Runs the event loop, in which the hand-over arrives. The worker is already deleted, so
        // the description must carry the thread's name and ID itself.
        QTRY_COMPARE(calls, 1);
        ExceptionTracking::SetWorkerExceptionSink({});
        QVERIFY(received.fromWorkerThread);
        QCOMPARE(received.threadName, QStringLiteral("page renderer"));
        QVERIFY(received.threadId != ExceptionTracking::MainThreadId());
        QVERIFY(namedTrace(received).split('\n').front().contains("throwFromDeepInside(int)"));
        QVERIFY(ExceptionReport::Header(received).join('\n').contains("Thread: page renderer"));
    }

    void theMessageEndsWithAFullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("added") << "Disk full"
                               << "Disk full.";
        // A message that already ends in a full stop does not get a second one.
        QTest::newRow("kept") << "Disk full."
                              << "Disk full.";
        // The pair \r\n counts as one line break and not as two, and a lone \r becomes \n.
        QTest::newRow("line breaks made uniform") << "One\r\nTwo\rThree"
                                                  << "One\nTwo\nThree.";
    }

    void theMessageEndsWithAFullStop() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        CaughtException e;
        // Marks the text as that of an exception; an object that is none is shown by its type
        // instead.
        e.isException = true;
        e.message = message;
        QCOMPARE(ExceptionReport::MessageText(e), shown);
    }

    // The sections in the order the maker reads them; each row is one marker line.
    void theSectionsAreInOrder_data() {
        QTest::addColumn<QString>("marker");
        // The rows run in the order of this list, and the test depends on it: a marker moved here
        // must also have moved in the report. A new line of the report gets its row at the place
        // where it is printed.
        for (const char* marker : {"Exception class: std::runtime_error",
                                   "Exception message: the page could not be turned.",
                                   "Exception address: 0x",
                                   "Main thread ID = ",
                                   "Exception thread ID = ",
                                   "Exception stack",
                                   "Call stack for main thread",
                                   "System info",
                                   "System: ",
                                   "Processor: ",
                                   "Memory: ",
                                   "Swap Memory: ",
                                   "Color depth: 24 bpp",
                                   "Display 1: 1920x1080 pixels, 96 dpi",
                                   "Loaded Modules info",
                                   "List of loaded modules:",
                                   "Running Processes info",
                                   "Active Controls hierarchy:",
                                   "QTextEdit \"Editor\"",
                                   "Quillan basic info",
                                   "Quillan version 2.6.0.115 BETA",
                                   "Quillan.ini path: /home/u/.config/Quillan/Quillan.ini",
                                   "Language: nl",
                                   "Help file: /opt/quillan/help.chm",
                                   "Edit file: /data/p1.rtf",
                                   "Image file: /data/p1.tif [2/3]",
                                   "Image width x height: 2480x3508",
                                   "Quillan project info",
                                   "Project name: Register 1811",
                                   "Autoreplace file: /data/ar.db",
                                   "External modules",
                                   "Text editor: Qt ",
                                   "Image formats: libjpeg-turbo ",
                                   "GPL Ghostscript version 10.00.0 installed.",
                                   "Library path: /usr/lib/libgs.so.10"}) {
            QTest::newRow(marker) << QString::fromUtf8(marker);
        }
    }

    void theSectionsAreInOrder() {
        QFETCH(QString, marker);
        // Built once, by the first row, and shared by the rest. Positions could not be compared
        // between reports built afresh, whose stacks and system information may differ in length.
        static const QString report = [] {
            CaughtException e = catchFrom([] { throwFromDeepInside(0); });
            ReportContext context;
            // Width, height, dots per inch and colour depth. They return in "Display 1: 1920x1080
            // pixels, 96 dpi" and "Color depth: 24 bpp".
            context.screens = {{1920, 1080, 96, 24}};
            context.activeControls = {"QTextEdit \"Editor\"", "TMainForm \"TMainForm\""};
            ProgramState s;
            s.iniFilePath = "/home/u/.config/Quillan/Quillan.ini";
            s.language = "nl";
            s.helpFile = "/opt/quillan/help.chm";
            s.editFile = "/data/p1.rtf";
            s.pictFile = "/data/p1.tif";
            // Page 2 of 3 is shown behind the image file as "[2/3]".
            s.page = 2;
            s.pageCount = 3;
            s.hasImageView = true;
            s.imageWidth = 2480;
            s.imageHeight = 3508;
            s.projectName = "Register 1811";
            s.autoReplaceFile = "/data/ar.db";
            // Given as plain data, so the expected lines do not depend on a Ghostscript installed
            // where the test runs.
            s.ghostscript = GhostscriptInfo{"GPL Ghostscript", "10.00.0", "/usr/lib/libgs.so.10"};
            // The state is handed over as a function, called while the report is built, so that a
            // failure in it can be confined to its own section.
            context.program = [s] { return s; };
            context.mainThreadStack = CaptureStack();
            return (ExceptionReport::Header(e) + ExceptionReport::Body(e, context)).join('\n');
        }();
        // Carries the position of the last marker found from one row to the next. The search
        // starts at 0 at the least, because indexOf counts a negative start from the end of the
        // text.
        static qsizetype previous = -1;
        const qsizetype at = report.indexOf(marker, std::max<qsizetype>(previous, 0));
        // A missing marker gives -1, which is never greater than previous. After a failure
        // previous keeps its value, so the following rows are still measured from the last marker
        // found.
        QVERIFY2(at > previous, qPrintable(marker + " missing or out of order in:\n" + report));
        previous = at;
    }

    void aSectionThatFailsLeavesTheOthers() {
        CaughtException e;
        e.className = "std::bad_alloc";
        ReportContext context;
        context.activeControls = {"QLineEdit \"ZoomCombo\""};
        // Stands for a program whose state can no longer be read at the time of the report.
        context.program = []() -> ProgramState { throw std::runtime_error("settings are gone"); };
        const QString text = ExceptionReport::Body(e, context).join('\n');
        QVERIFY(text.contains("(Quillan basic info could not be added: settings are gone)"));
        // Nothing of the failed section is left beside the line that tells of the failure.
        QVERIFY(!text.contains("Quillan.ini path:"));
        QVERIFY(text.contains("Main thread ID = "));
        QVERIFY(text.contains("Processor: "));
        QVERIFY(text.contains("Loaded Modules info"));
        QVERIFY(text.contains("QLineEdit \"ZoomCombo\""));
    }

    void theCopiedReportStartsWithTheMessage() {
        const QString text =
            ExceptionReport::ReportAsText("Disk full.", "Exception class: X\nmore");
        // The message stands alone on top, with an empty line between it and the details.
        QCOMPARE(text.split('\n').mid(0, 3), QStringList({"Disk full.", "", "Exception class: X"}));
    }

    void processorFeatures_data() {
        QTest::addColumn<QByteArray>("cpuinfo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mhz");
        QTest::addColumn<QString>("features");
        // The clock is rounded, 2199.998 to 2200. The second processor's vendor must not replace
        // the first one's. Some flags go by other names than the features shown: pni is SSE3, lm
        // is 64 bits and nx is DEP.
        QTest::newRow("x86-64")
            << QByteArray(
                   "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) CPU\n"
                   "cpu MHz\t\t: 2199.998\nflags\t\t: fpu mmx sse sse2 pni ssse3 sse4_1 sse4_2 lm "
                   "nx\n\n"
                   "processor\t: 1\nvendor_id\t: Other\n")
            << "Intel(R) Xeon(R) CPU" << 2200 << " MMX SSE SSE2 SSE3 SSSE3 SSE41 SSE42 64 bits DEP";
        // Spaces around the colon instead of tabs, and a clock rounded down from 1000.4. The
        // features come in an order of the parser's own: mmx stands before mmxext in the flags,
        // yet MMXex is listed first. Without lm there is no "64 bits".
        QTest::newRow("old AMD") << QByteArray(
                                        "vendor_id : AuthenticAMD\nmodel name : AMD Athlon\ncpu "
                                        "MHz : 1000.4\nfdiv_bug : no\n"
                                        "flags : mmx mmxext 3dnow 3dnowext sse sse4a\n")
                                 << "AMD Athlon" << 1000 << " MMXex MMX SSE SSE4A 3DNow!ex 3DNow!";
        // Where there is nothing to read the result is empty, with 0 for the clock, and not a
        // failure.
        QTest::newRow("nothing") << QByteArray() << "" << 0 << "";
    }

    void processorFeatures() {
        QFETCH(QByteArray, cpuinfo);
        QFETCH(QString, name);
        QFETCH(int, mhz);
        QFETCH(QString, features);
        const QuilInfoSupplier::ProcessorInfo cpu = QuilInfoSupplier::ParseCpuInfo(cpuinfo);
        QCOMPARE(cpu.name, name);
        QCOMPARE(cpu.mhz, mhz);
        // Each feature brings its own leading space, so they are joined with nothing between them.
        QCOMPARE(cpu.features.join(QString()), features);
    }
};

// No window system is needed, since the screens and active controls are passed in as data.
QTEST_GUILESS_MAIN(tst_ExceptionReport)
#include "tst_ExceptionReport.moc"
