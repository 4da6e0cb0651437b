// Page image names of extracted PDFs and the rules for recognising them.
#include "PdfPageNames.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The greedy first group takes the whole path up to the ".pdf" that stands right before the page
// suffix. The pattern is built once and shared by later calls.
const QRegularExpression& pageNamePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^(.*\\.pdf) p\\. ([0-9]{3,})\\.jpg$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

}  // namespace

QString PdfPageFileName(const QString& pdfFile, int page) {
    // Three digits are a minimum: page 7 gives "007", page 1234 gives "1234". The number is
    // formatted on its own before joining, so a "%1" in the path is not taken for a placeholder.
    return pdfFile + QStringLiteral(" p. ") +
           QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0')) + QStringLiteral(".jpg");
}

QString PdfOutputMask(const QString& pdfFile) {
    QString escaped = pdfFile;
    // "100%.pdf" becomes "100%%.pdf p. %03d.jpg". The suffix is added after the doubling, so its
    // own directive stays intact.
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return escaped + QStringLiteral(" p. %03d.jpg");
}

std::optional<PdfPageName> ParsePdfPageName(const QString& file) {
    const QRegularExpressionMatch match = pageNamePattern().match(file);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const int page = match.captured(2).toInt(&ok);
    // The pattern sets no upper limit on digits, so a number such as 9999999999 matches but does
    // not fit an int.
    if (!ok) {
        return std::nullopt;
    }
    return PdfPageName{match.captured(1), page};
}

bool IsExtractedPdfPage(const QString& file) {
    const std::optional<PdfPageName> name = ParsePdfPageName(file);
    if (!name) {
        return false;
    }
    // The PDF sits in the page's own folder under exactly the name the page carries.
    return QFileInfo(name->PdfFile).isFile();
}

bool IsPageOfSamePdf(const QString& file, const QString& other) {
    const std::optional<PdfPageName> a = ParsePdfPageName(file);
    const std::optional<PdfPageName> b = ParsePdfPageName(other);
    return a && b && a->PdfFile == b->PdfFile;
}

QList<int> ExtractedPdfPages(const QStringList& entries) {
    QList<int> pages;
    for (int i = 0; i < entries.size(); ++i) {
        if (IsExtractedPdfPage(entries.at(i))) {
            pages.append(i);
        }
    }
    return pages;
}

QList<int> PdfPagesBehind(const QStringList& entries, const QString& current, int next) {
    QList<int> doomed;
    const std::optional<PdfPageName> page = ParsePdfPageName(current);
    if (!page || page->Page <= 0 || !IsExtractedPdfPage(current)) {
        return doomed;
    }
    // A next outside the list skips this test and so counts as leaving the PDF.
    if (next >= 0 && next < entries.size() && IsPageOfSamePdf(entries.at(next), current)) {
        return doomed;
    }
    // With pages 1 to 3 at indexes 1 to 3, current page 3 and next 4, this collects 3, 2, 1 and
    // stops at the limit of three. qMin brings a next beyond the end back to the list size; a
    // negative next collects nothing. The indexes descend, so removing entries in this order does
    // not shift those still to come.
    for (int i = qMin(next, int(entries.size())) - 1; i >= 0 && doomed.size() < page->Page; --i) {
        if (!IsPageOfSamePdf(entries.at(i), current) || !IsExtractedPdfPage(entries.at(i))) {
            break;
        }
        doomed.append(i);
    }
    return doomed;
}
