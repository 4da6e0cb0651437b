// Reads whether Scroll Lock is toggled on, from the X11 keyboard indicator. Elsewhere (other
// platforms, offscreen, Wayland without X) it reads as off. The typing controller gets it as
// a plain reader function, so tests give their own.
#pragma once

#include <QByteArray>

struct _XDisplay;

class X11ScrollLock {
public:
    X11ScrollLock();
    ~X11ScrollLock();
    X11ScrollLock(const X11ScrollLock&) = delete;
    X11ScrollLock& operator=(const X11ScrollLock&) = delete;

    bool IsOn() const;

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_indicator = 0;
};
