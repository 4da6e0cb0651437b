// Entry point of quillan-image.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "QuillanImageTool.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return TQuillanImageTool::Run(app.arguments().mid(1), out, err);
}
