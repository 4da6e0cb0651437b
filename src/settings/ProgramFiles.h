// Where the program's own read-only files are: the user guide and the translation
// catalogues. They are found from the folder of the running program, so that an install
// under any prefix works: an installed program lives in <prefix>/bin beside
// <prefix>/share/quillan (the guide) and <prefix>/share/locale (the catalogues). The build
// folder has the same shape (bin/ beside a share/ that the configure step links to the
// source tree's guide and the built catalogues), so a program or a test run from the build
// folder finds its files by the same rule.
#pragma once

#include <QString>

namespace ProgramFiles {

// <prefix>/share/quillan for the program in `programFolder`; empty when there is none.
QString DataFolder(const QString& programFolder);

// The user guide's folder (the one holding index.html); empty when the guide is missing.
QString ManualFolder(const QString& programFolder);

// The folder of the gettext catalogues, <folder>/<language>/LC_MESSAGES/quillan.mo;
// empty when there is none.
QString LocaleFolder(const QString& programFolder);

}  // namespace ProgramFiles
