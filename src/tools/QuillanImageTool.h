// The quillan-image command: identifies an image file the way the program sees it, and
// renders a page as the image view would show it, for scripts and troublesome files.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QStringList>
#include <QTextStream>

#include "FileFormatList.h"
#include "LoadResult.h"

// A page as the view holds it (grey pages one byte a pixel).
struct TLoadedPage {
    TLoadResult result;
    TGraphicClass graphicClass = nullptr;
    QImage image;
    int count = 0;
    int orientation = 0;
    int reduction = 1;  // the image is the page reduced this many times (see DecodePage)
    QSize fullSize;
};

class TQuillanImageTool {
    Q_DECLARE_TR_FUNCTIONS(TQuillanImageTool)
public:
    // Runs one command (arguments without the program name); returns the exit code:
    // 0 done, 1 the file could not be read or written, 2 wrong usage.
    static int Run(const QStringList& arguments, QTextStream& out, QTextStream& err);

    // Page `page` (0-based) of `file`, reduced by up to `maxReduction` where the format can.
    static TLoadedPage Load(const QString& file, int page, bool autoRotate, int maxReduction = 1);
    static QString FailureText(const QString& file, const TLoadResult& result);
    static QString Usage();

private:
    static int Info(const QStringList& arguments, QTextStream& out, QTextStream& err);
    static int Render(const QStringList& arguments, QTextStream& out, QTextStream& err);
};
