// Names of the page images extracted from a PDF, and the rules that decide which files
// are such pages. Pages lie beside the PDF and are named "<pdf> p. 001.jpg", with at least
// three digits. A file counts as an extracted page only when its name has exactly that form
// and the PDF it names is present in the same folder, so a user's own "x.pdf photo.jpg" is
// never taken for one (and never deleted).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct PdfPageName {
    QString PdfFile;  // the PDF's path as written in the page's name
    int Page = 0;
};

// "<pdf> p. 007.jpg".
QString PdfPageFileName(const QString& pdfFile, int page);

// The interpreter's output pattern for the pages of pdfFile. Every '%' of the path is
// doubled, so that only the page number's "%03d" is read as a directive.
QString PdfOutputMask(const QString& pdfFile);

// Splits a name of the page form; the words "pdf", "p." and "jpg" in any letter case.
// Nothing is asked of the disk.
std::optional<PdfPageName> ParsePdfPageName(const QString& file);

// A page image whose PDF exists, under exactly the name the page carries.
bool IsExtractedPdfPage(const QString& file);

// Both are page images of one and the same PDF (names compared exactly).
bool IsPageOfSamePdf(const QString& file, const QString& other);

// Indexes of the extracted page images in a list of full paths.
QList<int> ExtractedPdfPages(const QStringList& entries);

// Moving on from the current entry to entry next: when current is a page of a PDF and
// next is not a page of that same PDF, current was that PDF's last page. Returns the
// indexes to delete, from next - 1 backwards, at most as many as current's page number, as
// long as each is an extracted page of the same PDF. Empty when nothing is to be deleted.
QList<int> PdfPagesBehind(const QStringList& entries, const QString& current, int next);
