// The interface of the autoreplacement store and its active/file-name logic. The SQLite
// store derives from it; the base versions of the data operations find and store nothing.
#pragma once

#include "AutoReplaceStore.h"
#include "TAutoReplaceInfo.h"

#include <QString>

#include <functional>

class TPellAutoReplaceBase : public AutoReplaceStore {
public:
    TPellAutoReplaceBase() = default;
    ~TPellAutoReplaceBase() override = default;
    TPellAutoReplaceBase(const TPellAutoReplaceBase&) = delete;
    TPellAutoReplaceBase& operator=(const TPellAutoReplaceBase&) = delete;

    QString Filename() const override { return m_fileName; }
    void SetFilename(const QString& fileName) override;

    bool Active() const override { return m_active; }
    void SetActive(bool active) override;

    int Count() { return GetCount(); }

    // Raised by the list dialog while it is open; the store itself does not consult it.
    bool WriteEnabled() const { return m_writeEnabled; }
    virtual void SetWriteEnabled(bool enabled) { m_writeEnabled = enabled; }

    bool ResetCountWhenChanging() const { return m_resetCountWhenChanging; }
    void SetResetCountWhenChanging(bool reset) override { m_resetCountWhenChanging = reset; }

    // Failures of the store are signalled only by this (the system beep in the program).
    void SetBeeper(std::function<void()> beeper) { m_beeper = std::move(beeper); }

    virtual int GetCount() { return 0; }
    virtual void CreateAutoReplaceFile() {}
    virtual void ReadAutoReplaceList() {}
    virtual void RemoveAutoReplaceList() {}
    virtual QString GetAutoreplaceString(const QString& source, bool incCounter);
    virtual int FindNearest(const QString&) { return 0; }
    virtual bool Exists(const QString& source);
    virtual bool GetFirst(TAutoReplaceInfo& info);
    virtual bool GetNext(TAutoReplaceInfo& info);
    virtual bool GetInfo(const QString& source, TAutoReplaceInfo& info);
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
    virtual bool DeleteItem(const QString& source);
    virtual bool AddItem(const QString& replace, const QString& with);
    virtual bool UpdateItem(const QString& replace, const QString& newWith);
    void DeleteUnusedItems(int weeks) override;
    void DeleteNeverusedItems(int weeks) override;

    // At the program's close: writes what is still waiting to be written and returns how many
    // counted uses could not be (with the reason), so they are reported once.
    virtual int CloseCounts(QString* error);

protected:
    // The shared last step of naming a file, with the name the derived class settled on.
    void applyFilename(const QString& name);
    void beep() const;

    QString m_fileName;
    bool m_active = false;
    bool m_writeEnabled = false;
    int m_currentRecord = -1;
    bool m_resetCountWhenChanging = false;

private:
    std::function<void()> m_beeper;
};
