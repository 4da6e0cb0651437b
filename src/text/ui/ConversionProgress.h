// Waits for an office-suite conversion the way the user sees it: the conversion runs on a
// worker thread while a progress dialog with a Cancel button stands over the window; the
// user-interface thread keeps painting meanwhile.
#pragma once

#include "OfficeConversion.h"

class QWidget;

class ConversionProgress {
public:
    // Blocks (processing events) until the conversion has ended; the dialog is shown after
    // a moment, so that quick conversions do not flash it.
    static TOfficeConversionResult Run(QWidget* owner, const TOfficeConversionJob& job);
};
