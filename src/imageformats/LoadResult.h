// The outcome of decoding an image file: success, or one of the failure kinds the image
// view turns into its messages.
#pragma once

#include <QCoreApplication>
#include <QString>

enum class TLoadFailure {
    None,
    InvalidGraphic,         // not a valid image, or a subformat no decoder handles
    UnsupportedColorDepth,  // the colour depth cannot be converted
    CorruptData,            // the header points outside the file's data
    ReadError,              // the file cannot be opened or read
    JpegError,              // libjpeg refused the data; detail holds its text
    PngError,               // libpng refused the data; detail holds its text
    OutOfMemory,            // the bitmap cannot be allocated
};

struct TLoadResult {
    TLoadFailure failure = TLoadFailure::None;
    QString detail;

    bool ok() const { return failure == TLoadFailure::None; }
    explicit operator bool() const { return ok(); }

    static TLoadResult Success() { return {}; }
    static TLoadResult Fail(TLoadFailure kind, const QString& detail = {}) {
        return {kind, detail};
    }
};

// The user-facing text for a failed load, as the image view shows it (caption "Open Image").
class TLoadMessages {
    Q_DECLARE_TR_FUNCTIONS(TPellImgView)
public:
    static QString Text(const TLoadResult& result);
};
