// Tesseract's layout analysis (its page segmentation, no recognition) as a finder of text
// lines, for the harness's comparison with the program's own line map. Built when
// libtesseract is there; the program itself does not use it.
#pragma once

#include <QImage>

#include "LineMap.h"

// Whether this build has it.
bool TesseractLayoutAvailable();
// The text lines Tesseract's layout analysis finds on the page, grouped into columns as the
// line map groups them. An empty map without Tesseract.
TLineMap FindTextLinesByTesseract(const QImage& page);
