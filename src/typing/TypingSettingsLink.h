// What the typing aids read from and write to the settings store, without knowing it: the
// correction options, the quick-text slots in their stored (escaped) form, and the autotext
// specification with its counter. The application gives an adapter over the settings store.
#pragma once

#include <QString>

struct TypingOptions {
    bool TWoCaps = true;
    bool IJException = true;
    bool sEcondCap = false;
    bool IgnoreSecondSpace = false;
    bool AutoReplace = false;
    bool WarnOnCorrection = false;
    QString WarningSoundFile;  // empty: the system beep
};

class TypingSettingsLink {
public:
    virtual ~TypingSettingsLink() = default;

    virtual TypingOptions Options() const = 0;

    // Slot 0-9 as stored in the ini file; decoding and encoding are the caller's.
    virtual QString GetQuickText(int index) const = 0;
    virtual void SetQuickText(int index, const QString& stored) = 0;

    virtual QString InsertFileDefinition() const = 0;
    virtual bool InsertFileOnNextImage() const = 0;
    // The image shown now, or empty.
    virtual QString CurrentPictureFile() const = 0;
    // The counter's text for CounterValue; advances CounterValue by one.
    virtual QString CounterToString() = 0;
};
