/*
 * Checks the name character by character and refuses it at the first forbidden one.
 */
#include "ProjectNames.h"

bool IsValidProjectName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (QStringLiteral(":\\/.[]*?").contains(c))
            return false;
    }
    return true;
}
