// The part of the autoreplacement store that the settings store drives: its database file,
// whether it is active, and the clean-ups run when a project's settings are loaded. The
// SQLite store of the typing library implements it; the settings library stays below it.
#pragma once

#include <QString>

class AutoReplaceStore {
public:
    virtual ~AutoReplaceStore() = default;

    // The database in use. Setting a name may settle on another one (a database made beside
    // a legacy list, or empty for a file that is refused); read it back after setting.
    virtual QString Filename() const = 0;
    virtual void SetFilename(const QString& fileName) = 0;

    virtual bool Active() const = 0;
    virtual void SetActive(bool active) = 0;

    virtual void SetResetCountWhenChanging(bool reset) = 0;

    // Clean-ups by interval, in weeks.
    virtual void DeleteUnusedItems(int weeks) = 0;
    virtual void DeleteNeverusedItems(int weeks) = 0;
};
