// The main window's state that several controllers read and write: the start-up and
// re-entrancy guards, the mouse mode of the image and the last key typed in the editor. The
// main window owns one and hands it to each controller that needs it, so nobody keeps a copy
// or a pointer into the window.
//
// A guard sets a value for the length of a scope and gives the previous one back when the
// scope ends, also when it is left early, so nested guards (an autotext inserted while a
// correction runs) never clear a flag an outer scope still needs:
//
//     const auto correcting = state.Guard(state.Correcting, true);
#pragma once

#include "SettingsTypes.h"

#include <QtGlobal>
#include <type_traits>
#include <utility>

template <typename T>
class [[nodiscard]] TStateGuard {
public:
    TStateGuard(T& field, T value) : m_field(field), m_previous(std::exchange(field, value)) {}
    ~TStateGuard() { m_field = m_previous; }
    TStateGuard(const TStateGuard&) = delete;
    TStateGuard& operator=(const TStateGuard&) = delete;

private:
    T& m_field;
    T m_previous;
};

struct TFormState {
    // From the window's creation to the end of its first showing: showing an image does not
    // touch the text file and resizing does not store pane sizes.
    bool FStartUp = true;
    // Tool bar boxes are being set from the editor: their change handlers do not write back.
    bool FUpdating = true;
    // A project's stored state (or the start-up image) is being restored.
    bool FProjectLoading = false;
    // The program itself is changing the editor's text: the image does not follow it.
    bool Correcting = false;
    // What a drag on the image does.
    TPellMouseMode MouseMode = pmmMoveImage;
    // The editor's last key as a virtual key code (0: none), for the image-follow rule.
    quint16 LastKeyPressed = 0;

    template <typename T>
    static TStateGuard<T> Guard(T& field, std::type_identity_t<T> value) {
        return TStateGuard<T>(field, value);
    }
};
