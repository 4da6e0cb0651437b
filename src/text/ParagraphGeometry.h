// The paragraph defaults of new texts (whole points) as the editor's block format, through
// the RTF codec's geometry, so that a default paragraph looks, saves and reads back like the
// same paragraph written in an RTF file.
#pragma once

#include "ParagraphDefaults.h"
#include "RtfFormat.h"

#include <QTextBlockFormat>

namespace ParagraphGeometry {

// Points to twips; the line spacing value is \sl / 20 for every rule, so "Specified" and
// "Specified or more" are in points and "Multiple" counts twelfths of a line (12 is single).
RtfFormat::ParagraphTwips TwipsOf(const ParagraphDefaults& p);
// Gives format all eight values; its other properties (tabs, lists, headings) stay.
void Apply(const ParagraphDefaults& p, QTextBlockFormat& format);
// The eight values of a paragraph, to the nearest whole point.
ParagraphDefaults ParagraphOf(const QTextBlockFormat& format);

}  // namespace ParagraphGeometry
