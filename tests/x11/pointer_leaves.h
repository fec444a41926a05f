// The user's pointer leaving a window, as the test's own connection to its
// server sees it through XInput 2: the master pointer that left is told
// apart, so that a pointer of the program's own crossing the window does
// not count.
#pragma once

#include <string>

namespace qmtest {

class PointerLeaves {
public:
    // Watches window from now on.
    PointerLeaves(const std::string &display, unsigned long window);
    ~PointerLeaves();
    PointerLeaves(const PointerLeaves &) = delete;
    PointerLeaves &operator=(const PointerLeaves &) = delete;

    bool Ok() const { return dpy_ != nullptr && device_ != 0; }
    // Times the core pointer (the user's) left the window so far; the
    // server is asked first, so that none is still on its way.
    int Count();

private:
    void *dpy_ = nullptr;  // Xlib's Display, kept out of the tests' sight
    int opcode_ = 0;
    int device_ = 0;
    int count_ = 0;
};

}  // namespace qmtest
