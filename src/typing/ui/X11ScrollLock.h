// Reads whether Scroll Lock is toggled on, from the X11 keyboard indicator. Elsewhere (other
// platforms, offscreen, Wayland without X) it reads as off. The typing controller gets it as
// a plain reader function, so tests give their own.
#pragma once

#include <QByteArray>

struct _XDisplay;

class X11ScrollLock {
public:
    // The display of the running X11 application; none on other platforms.
    X11ScrollLock();
    // A named display (tests run their own X server).
    explicit X11ScrollLock(const QByteArray& displayName);
    ~X11ScrollLock();
    X11ScrollLock(const X11ScrollLock&) = delete;
    X11ScrollLock& operator=(const X11ScrollLock&) = delete;

    bool IsOn() const;

private:
    void open(const char* displayName);

    _XDisplay* m_display = nullptr;
    unsigned long m_indicator = 0;
};
