// User-facing texts of the load failure kinds.
#include "LoadResult.h"

// Picks the translated sentence for a failure kind, and an empty string for success. Only the JPEG
// and PNG texts include `detail`; with the others it is dropped, even if the loader filled it in.
QString TLoadMessages::Text(const TLoadResult& result) {
    switch (result.failure) {
        case TLoadFailure::None:
            return {};
        case TLoadFailure::InvalidGraphic:
            return tr("Unsupported (uncommon) image subformat or not a valid image.");
        case TLoadFailure::UnsupportedColorDepth:
            return tr("Image uses unsupported (uncommon) color depth.");
        case TLoadFailure::CorruptData:
            return tr("This image is corrupt. It can't be read.");
        case TLoadFailure::ReadError:
            return tr("EReadError: most likely this is an invalid image or uncommon image type");
        case TLoadFailure::JpegError:
            // A detail of "Premature end of JPEG file" ends up between the parentheses.
            return tr("Invalid JPEG image (%1).").arg(result.detail);
        case TLoadFailure::PngError:
            return tr("Invalid PNG image (%1).").arg(result.detail);
        case TLoadFailure::OutOfMemory:
            return tr("Can't load image most likely due to not enough available free memory.");
    }
    // Reached only by a value that matches no case above.
    return {};
}
