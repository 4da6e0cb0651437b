// Writes the comparison's inputs into a folder: page.jpg (the 6000 x 8000 document-like page
// of the decode benchmarks, quality 90) and sample.pdf (50 A4 pages, as the PDF benchmark
// makes it).
//   bench_make_inputs DIR
#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <cstdio>

#include "PdfFixture.h"
#include "SyntheticPage.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_make_inputs DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    QImageWriter jpeg(dir.filePath(QStringLiteral("page.jpg")), "jpeg");
    jpeg.setQuality(90);
    if (!jpeg.write(SyntheticPage(6000, 8000, true))) {
        std::fprintf(stderr, "page.jpg: %s\n", qPrintable(jpeg.errorString()));
        return 1;
    }
    QString error;
    if (!PdfFixture::WritePdf(dir.filePath(QStringLiteral("sample.pdf")), 50, &error, 595, 842)) {
        std::fprintf(stderr, "sample.pdf: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
