// One connection to an X server with RENDER, behind plain types.
#pragma once

#include <memory>
#include <string>

#include "platform/x11/xtypes.h"

namespace qmx {

struct XState;  // Xlib's handles: only the files that use Xlib see inside

class Conn {
public:
    // None when no display can be opened, its server does not answer
    // within a few seconds, or it lacks RENDER; *why says which.  Installs the error handlers: an X error never ends the
    // program, a lost connection prints one "ERROR: " line and exits 0.
    static std::unique_ptr<Conn> Open(std::string *why);
    ~Conn();
    Conn(const Conn &) = delete;
    Conn &operator=(const Conn &) = delete;

    int Fd() const;
    XWin Root() const;
    // The root window's size as last seen.
    int ScreenWidth() const;
    int ScreenHeight() const;
    void SetScreenSize(int width, int height);

    void Flush();
    // Returns once the server has handled every request sent before.
    void Sync();
    // The number of X errors reported so far.
    unsigned long Errors() const;

    XState &X() { return *x_; }

private:
    explicit Conn(std::unique_ptr<XState> x);
    std::unique_ptr<XState> x_;
};

}  // namespace qmx
