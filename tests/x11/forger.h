// A hostile client: events made up with XSendEvent and sent to a window,
// as any client on the display may.
#pragma once

#include <string>

#include "xtools.h"

namespace qmtest {

class Forger {
public:
    explicit Forger(const std::string &display);
    ~Forger();
    Forger(const Forger &) = delete;
    Forger &operator=(const Forger &) = delete;
    bool Ok() const { return dpy_ != nullptr; }

    // A press and release of the key that gives the character (with Shift
    // in the state where the keymap needs it).
    bool Key(WindowId window, char c);
    // A press and release of button 1 at (x, y) of the window.
    bool Click(WindowId window, int x, int y);
    // A DestroyNotify for a window that lives on.
    bool Destroyed(WindowId window);

private:
    void *dpy_ = nullptr;  // Xlib's Display, kept out of the tests' sight
};

}  // namespace qmtest
