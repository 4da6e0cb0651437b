// The form in which a quick text is kept in the ini file, so that line breaks, tabs and
// spaces at either end survive it, and the menu caption of a quick-text slot.
#pragma once

#include <QString>

QString EncodeQuickText(QStringView text);
QString DecodeQuickText(QStringView stored);

// "&N text", with a text longer than 35 characters cut to 40 and marked " (...)".
QString QuickTextCaption(int slot, const QString& text);
