// A shortcut of the kind a window manager takes: a key with Alt grabbed
// passively on the root by the test's own connection, so that holding it
// down holds the user's keyboard in a grab until the key is let go.
#pragma once

#include <string>

namespace qmtest {

class Shortcut {
public:
    // Alt plus the key of that keysym name ("F5").
    Shortcut(const std::string &display, const std::string &key);
    ~Shortcut();
    Shortcut(const Shortcut &) = delete;
    Shortcut &operator=(const Shortcut &) = delete;

    bool Ok() const { return ok_; }

private:
    void *dpy_ = nullptr;  // Xlib's Display, kept out of the tests' sight
    bool ok_ = false;
};

}  // namespace qmtest
