// The settings the PDF features read and write, without the whole settings store: the
// rendering resolution and quality, when extracted pages are deleted, and where the
// progress dialog stood last time.
#pragma once

#include <QPoint>

class PdfSettingsLink {
public:
    // A stored dialog coordinate of this value means "no position stored yet".
    static constexpr int NoPosition = -9999;

    virtual ~PdfSettingsLink() = default;

    virtual int PdfResolution() const = 0;
    virtual void SetPdfResolution(int dpi) = 0;
    virtual int JpegQuality() const = 0;
    virtual bool DeleteAfterLastImage() const = 0;
    virtual bool DeleteAfterDirectoryChange() const = 0;

    virtual QPoint ProgressDlgPos() const = 0;
    virtual void SetProgressDlgPos(const QPoint& pos) = 0;
};
