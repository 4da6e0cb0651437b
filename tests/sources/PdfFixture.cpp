// Generated PostScript pages turned into PDF with ps2pdf.
#include "PdfFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace PdfFixture {

// PostScript is put together page by page, converted by ps2pdf in a temporary folder and moved to
// the requested path once the conversion has succeeded. WritePdf repeats one size for the number
// of pages and leaves the work to WritePdfPages; WriteDamagedPdf cuts the beginning out of such a
// file or writes plain text instead. The temporary folder disappears with its contents when the
// function returns.
bool WritePdf(const QString& path, int pages, QString* error, int width, int height) {
    return WritePdfPages(path, QList<QSize>(pages, QSize(width, height)), error);
}

bool WritePdfPages(const QString& path, const QList<QSize>& pageSizes, QString* error) {
    QTemporaryDir work;
    const QString ps = work.filePath(QStringLiteral("in.ps"));
    const QString pdf = work.filePath(QStringLiteral("out.pdf"));
    QFile file(ps);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    // Vector bars only: no fonts to load, so the files render fast.
    QByteArray text = "%!PS\n";
    for (int page = 1; page <= pageSizes.size(); ++page) {
        const int width = pageSizes[page - 1].width();
        const int height = pageSizes[page - 1].height();
        // A page size stays in force until it is set again, so it is written for page 1 and at
        // changes: sizes A, A, B set it on pages 1 and 3.
        if (page == 1 || pageSizes[page - 1] != pageSizes[page - 2]) {
            text += "<< /PageSize [" + QByteArray::number(width) + " " +
                    QByteArray::number(height) + "] >> setpagedevice\n";
        }
        text += "0 0 0 setrgbcolor\n";
        // Page n carries n bars, at most 40, which makes pages distinguishable. The last bar
        // starts at 4 + 39 * 4 = 160, inside the default width of 200.
        for (int bar = 0; bar < page && bar < 40; ++bar) {
            text += QByteArray::number(4 + bar * 4) + " 10 2 " + QByteArray::number(height - 20) +
                    " rectfill\n";
        }
        text += "showpage\n";
    }
    file.write(text);
    file.close();
    QProcess ps2pdf;
    ps2pdf.start(QStringLiteral("ps2pdf"), {ps, pdf});
    if (!ps2pdf.waitForFinished(60000) || ps2pdf.exitCode() != 0 || !QFileInfo::exists(pdf)) {
        if (error) {
            *error = QStringLiteral("ps2pdf failed: ") + ps2pdf.errorString() +
                     QString::fromLocal8Bit(ps2pdf.readAllStandardError());
        }
        return false;
    }
    // QFile::rename does not replace an existing file, so an older one must go first.
    QFile::remove(path);
    if (!QFile::rename(pdf, path)) {
        if (error) {
            *error = QStringLiteral("cannot move the PDF to ") + path;
        }
        return false;
    }
    return true;
}

bool WriteDamagedPdf(const QString& path, const QString& kind) {
    QByteArray content;
    if (kind == QLatin1String("truncated")) {
        QTemporaryDir work;
        const QString whole = work.filePath(QStringLiteral("whole.pdf"));
        if (!WritePdf(whole, 3)) {
            return false;
        }
        QFile in(whole);
        if (!in.open(QIODevice::ReadOnly)) {
            return false;
        }
        content = in.read(600);
    } else {
        content = "garbage, not a pdf ((\n";
    }
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(content) == content.size();
}

}  // namespace PdfFixture
