// A hostile client: events made up with XSendEvent and sent to a window,
// as any client on the display may.
#pragma once

#include <string>
#include <vector>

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
    // Writes the root's _NET_CLIENT_LIST, as any client may.
    bool SetClientList(const std::vector<WindowId> &ids);
    // n presses and releases of the key that gives c, as real input
    // through XTEST: to whatever window has the focus.
    bool Flood(char c, int n);
    // The root window's id.
    WindowId Root() const;

private:
    void *dpy_ = nullptr;  // Xlib's Display, kept out of the tests' sight
};

}  // namespace qmtest
