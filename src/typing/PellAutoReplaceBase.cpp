// Active/file-name logic shared by every autoreplacement store.
#include "PellAutoReplaceBase.h"

#include <QFileInfo>

// Keeps the file name and the active flag of a store in step, while derived classes supply the
// actual creating, reading and dropping of the list through virtual calls. A newly named file that
// does not exist is created first, and then the list is read or dropped according to the active
// flag.
void TPellAutoReplaceBase::SetFilename(const QString& fileName) {
    applyFilename(fileName);
}

void TPellAutoReplaceBase::applyFilename(const QString& name) {
    // Naming the current file again changes nothing, so a derived class that has to reopen it must
    // do so before this call.
    if (name == m_fileName) {
        return;
    }
    m_writeEnabled = false;
    m_fileName = name;
    if (!name.isEmpty() && !QFileInfo::exists(name)) {
        CreateAutoReplaceFile();
    }
    // Tested only now because CreateAutoReplaceFile may itself have switched the store on.
    if (m_active) {
        ReadAutoReplaceList();
    } else {
        RemoveAutoReplaceList();
    }
}

void TPellAutoReplaceBase::SetActive(bool active) {
    // Set before the read, since an override of ReadAutoReplaceList may look at the flag.
    m_active = active;
    if (active) {
        ReadAutoReplaceList();
    } else {
        m_writeEnabled = false;
        RemoveAutoReplaceList();
    }
}

void TPellAutoReplaceBase::beep() const {
    // Calling an empty std::function throws, so without a beeper the signal is simply skipped.
    if (m_beeper) {
        m_beeper();
    }
}

QString TPellAutoReplaceBase::GetAutoreplaceString(const QString&, bool) {
    return {};
}

bool TPellAutoReplaceBase::Exists(const QString&) {
    return false;
}

bool TPellAutoReplaceBase::GetFirst(TAutoReplaceInfo&) {
    return false;
}

bool TPellAutoReplaceBase::GetNext(TAutoReplaceInfo&) {
    return false;
}

bool TPellAutoReplaceBase::GetInfo(const QString&, TAutoReplaceInfo&) {
    return false;
}

bool TPellAutoReplaceBase::DeleteItem(const QString&) {
    return false;
}

bool TPellAutoReplaceBase::AddItem(const QString&, const QString&) {
    return false;
}

bool TPellAutoReplaceBase::UpdateItem(const QString&, const QString&) {
    return false;
}

void TPellAutoReplaceBase::DeleteUnusedItems(int) {}

void TPellAutoReplaceBase::DeleteNeverusedItems(int) {}

int TPellAutoReplaceBase::CloseCounts(QString*) {
    return 0;
}
