// The quillan-image command: identifies an image file the way the program sees it, and
// renders a page as the image view would show it, for scripts and troublesome files.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

class TQuillanImageTool {
    Q_DECLARE_TR_FUNCTIONS(TQuillanImageTool)
public:
    // Runs one command (arguments without the program name); returns the exit code:
    // 0 done, 1 the file could not be read or written, 2 wrong usage.
    static int Run(const QStringList& arguments, QTextStream& out, QTextStream& err);

private:
    static int Info(const QStringList& arguments, QTextStream& out, QTextStream& err);
    static int Render(const QStringList& arguments, QTextStream& out, QTextStream& err);
    static QString Usage();
};
