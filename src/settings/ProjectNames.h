// The rule for project names: not empty, and none of the characters that would break the
// project's section name or a shortcut file name.
#pragma once

#include <QString>

bool IsValidProjectName(const QString& name);
