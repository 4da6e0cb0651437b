// Scroll Lock through the X keyboard extension's named indicator.
#include "X11ScrollLock.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

X11ScrollLock::X11ScrollLock() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        open(nullptr);
    }
}

X11ScrollLock::X11ScrollLock(const QByteArray& displayName) {
    open(displayName.constData());
}

void X11ScrollLock::open(const char* displayName) {
    // A connection of our own: the indicator is read rarely and the lookup is a round trip.
    m_display = XOpenDisplay(displayName);
    if (m_display) {
        m_indicator = XInternAtom(m_display, "Scroll Lock", False);
    }
}

X11ScrollLock::~X11ScrollLock() {
    if (m_display) {
        XCloseDisplay(m_display);
    }
}

bool X11ScrollLock::IsOn() const {
    if (!m_display || m_indicator == 0) {
        return false;
    }
    Bool on = False;
    if (!XkbGetNamedIndicator(m_display, m_indicator, nullptr, &on, nullptr, nullptr)) {
        return false;
    }
    return on;
}
