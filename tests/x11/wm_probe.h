// What the tests ask of the window manager that the X utilities cannot:
// the active window, the grabs and the buttons still held.  Through a
// connection of the test's own.
#pragma once

#include <string>
#include <vector>

struct _XDisplay;

namespace qmtest {

class WmProbe {
public:
    explicit WmProbe(const std::string &display);
    ~WmProbe();
    WmProbe(const WmProbe &) = delete;
    WmProbe &operator=(const WmProbe &) = delete;
    bool Ok() const { return dpy_ != nullptr; }

    // _NET_ACTIVE_WINDOW, 0 when unset.
    unsigned long Active();
    // Whether top is the client window or a frame holding it.
    bool Holds(unsigned long top, unsigned long client);
    // The master devices that another client holds grabbed.
    std::vector<std::string> Grabbed();
    // The master pointers holding a button down.
    std::vector<std::string> Held();

private:
    _XDisplay *dpy_;
};

}  // namespace qmtest
