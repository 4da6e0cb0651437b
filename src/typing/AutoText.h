// Expansion of the autotext definition: parts of the current image's file name, line
// breaks, tabs and a counter that advances with every %c.
#pragma once

#include <QString>

#include <functional>

// imageFile may be empty (no image open): its placeholders then expand to nothing.
// nextCounter gives the counter's text and advances it; it is called once per %c.
QString ExpandAutoText(QStringView definition, const QString& imageFile,
                       const std::function<QString()>& nextCounter);
