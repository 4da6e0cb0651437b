// Small PDF files made at test time: PostScript written here and turned into PDF by
// Ghostscript's ps2pdf, so no binary fixture needs to be kept in the tree.
#pragma once

#include <QList>
#include <QSize>
#include <QString>

namespace PdfFixture {

// Page size of the generated pages, in points.
constexpr int PageWidth = 200;
constexpr int PageHeight = 100;

// Writes a PDF of the given number of pages to path (any name: it is made under a plain
// name and then renamed). False, with the reason, when ps2pdf is missing or fails. The
// page size is in points.
bool WritePdf(const QString& path, int pages, QString* error = nullptr, int width = PageWidth,
              int height = PageHeight);

// The same with a size of its own for each page (width x height in points).
bool WritePdfPages(const QString& path, const QList<QSize>& pageSizes, QString* error = nullptr);

// A file named like a PDF that the interpreter cannot read: "garbage" is not PDF at all,
// "truncated" is the first bytes of a real PDF.
bool WriteDamagedPdf(const QString& path, const QString& kind);

}  // namespace PdfFixture
