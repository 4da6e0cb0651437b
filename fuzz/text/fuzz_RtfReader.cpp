// Feeds arbitrary bytes to the RTF reader: it may refuse them, never crash or hang, and
// whatever it reads must survive a save: written, read and written again it gives the same
// bytes.
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTextDocument doc;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!RtfReader::Read(input, &doc).Ok)
        return 0;
    const QByteArray first = RtfWriter::Write(&doc);
    QTextDocument second;
    if (!RtfReader::Read(first, &second).Ok)
        std::abort();
    if (second.toPlainText() != doc.toPlainText())
        std::abort();
    // Saved, read and saved again: the same bytes from the first save on.
    if (RtfWriter::Write(&second) != first)
        std::abort();
    return 0;
}
