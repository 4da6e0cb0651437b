// Building the error report section by section.
#include "ExceptionReport.h"

#include "QuilInfoSupplier.h"
#include "StackTrace.h"

#include <QDateTime>
#include <exception>

namespace ExceptionReport {

namespace {

QString generatedLine() {
    return QStringLiteral("Stack list, generated %1")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// An empty stack adds nothing at all, not even its title. Otherwise the title, the time, the
// frames and a separator are appended.
void addStack(QStringList& lines, const QString& title, const std::vector<std::uintptr_t>& stack,
              const StackSymbolizer& symbols) {
    if (stack.empty())
        return;
    lines << title << generatedLine();
    lines << FormatTrace(symbols.SymbolizeTrace(stack));
    lines << Separator();
}

}  // namespace

QString Separator() {
    return QString(SeparatorWidth, QLatin1Char('-'));
}

// Something thrown that is not a std::exception has no message, so its class name stands in. "
// Disk full\r\n" becomes "Disk full.", and an empty message becomes ".".
QString MessageText(const CaughtException& e) {
    QString text = e.isException ? e.message : e.className;
    // Pairs go before single carriage returns; the other way round, "\r\n" would turn into two
    // line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text = text.trimmed();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

QStringList Header(const CaughtException& e) {
    QStringList lines;
    lines << QStringLiteral("Exception class: %1").arg(e.className);
    // Without a std::exception the message would just repeat the class name above.
    if (e.isException)
        lines << QStringLiteral("Exception message: %1").arg(MessageText(e));
    if (e.fromWorkerThread) {
        lines << QStringLiteral("Thread: %1 (ID %2)")
                     .arg(e.threadName.isEmpty() ? QStringLiteral("worker") : e.threadName)
                     .arg(e.threadId);
    } else {
        lines << QStringLiteral("Exception address: 0x%1")
                     .arg(quint64(e.address), 16, 16, QLatin1Char('0'));
    }
    lines << Separator();
    return lines;
}

QStringList Body(const CaughtException& e, const ReportContext& context) {
    QStringList lines;
    // Each part is built on its own: what fails is noted and the rest still follows.
    auto part = [&](const char* title, const std::function<void()>& build) {
        // Remembers where the section starts, so that a failure can drop its half-written lines.
        // If 10 lines stood before and 3 were added when it threw, the list goes back to 10 and
        // then gains the note and a separator.
        const qsizetype before = lines.size();
        try {
            build();
        } catch (const std::exception& failure) {
            lines.resize(before);
            lines << QStringLiteral("(%1 could not be added: %2)")
                         .arg(QLatin1String(title), QString::fromUtf8(failure.what()))
                  << Separator();
        } catch (...) {
            lines.resize(before);
            lines << QStringLiteral("(%1 could not be added)").arg(QLatin1String(title))
                  << Separator();
        }
    };

    part("Thread IDs", [&] {
        lines << QStringLiteral("Main thread ID = %1").arg(ExceptionTracking::MainThreadId());
        // A thread ID of 0 counts as not set and is shown as the main thread's.
        lines << QStringLiteral("Exception thread ID = %1")
                     .arg(e.threadId ? e.threadId : ExceptionTracking::MainThreadId());
        lines << Separator();
    });
    // Optional so that it is constructed inside a part, where an exception from it becomes a note.
    // If that fails, the main thread's section tries again; if it succeeds, both stacks share the
    // one symbolizer.
    std::optional<StackSymbolizer> symbols;
    part("Exception stack", [&] {
        symbols.emplace();
        addStack(lines, QStringLiteral("Exception stack"), e.stack, *symbols);
    });
    part("Call stack for main thread", [&] {
        if (!symbols)
            symbols.emplace();
        addStack(lines, QStringLiteral("Call stack for main thread"), context.mainThreadStack,
                 *symbols);
    });
    part("System info", [&] {
        QuilInfoSupplier::AddSystemInfo(lines, false, context.screens);
        lines << Separator();
    });
    part("Loaded Modules info", [&] {
        // The separator is added just when the call reports true, so a section that declines
        // leaves no stray line. The process list below works the same way.
        if (QuilInfoSupplier::AddModulesInfo(lines, false))
            lines << Separator();
    });
    part("Running Processes info", [&] {
        if (QuilInfoSupplier::AddProcessesInfo(lines, false))
            lines << Separator();
    });
    part("Active Controls hierarchy", [&] {
        // Leaves this section's lambda, not Body().
        if (context.activeControls.isEmpty())
            return;
        lines << QStringLiteral("Active Controls hierarchy:") << context.activeControls
              << Separator();
    });
    part("Quillan basic info", [&] {
        // The state is asked for inside the part, so an exception from the callback costs this
        // section and not the report.
        if (context.program)
            QuilInfoSupplier::AddProgramInfo(lines, false, context.program());
    });
    return lines;
}

// A message that already ends in a line break gets no second one, so "A" and "A\n" both give a
// single empty line before the details.
QString ReportAsText(const QString& message, const QString& details) {
    QString text = message;
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text + QLatin1Char('\n') + details;
}

}  // namespace ExceptionReport
