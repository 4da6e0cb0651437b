// Prints the plain text of RTF files for scripts (the crash test), one file per argument:
//   rtf_text FILE...
// Each file gives a line "ok <length in UTF-16 units>", "missing" or "unreadable <reason>",
// followed for "ok" by the text, percent-encoded (UTF-8) on one line.
#include "RtfReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.exists()) {
            std::printf("missing\n");
            continue;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            std::printf("unreadable %s\n", qPrintable(file.errorString()));
            continue;
        }
        QTextDocument doc;
        const RtfReadResult read = RtfReader::Read(file.readAll(), &doc);
        if (!read.Ok) {
            std::printf("unreadable %s\n", qPrintable(read.Error.simplified()));
            continue;
        }
        const QString text = doc.toPlainText();
        std::printf("ok %d\n%s\n", int(text.size()), text.toUtf8().toPercentEncoding().constData());
    }
    return 0;
}
