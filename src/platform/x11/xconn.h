// One connection to an X server with RENDER, behind plain types.
#pragma once

#include <memory>
#include <string>

#include "platform/x11/xtypes.h"

namespace qmx {

struct XState;  // Xlib's handles: only the files that use Xlib see inside

class Conn {
public:
    // None when no display can be opened or it lacks RENDER; *why says
    // which.  Installs the error handlers: an X error never ends the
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

    // While one lives, X errors are counted but not printed: for requests
    // about a window known to be gone.  Waits for the server as it goes.
    class Quiet {
    public:
        explicit Quiet(Conn &conn);
        ~Quiet();
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        Conn &conn_;
    };

    XState &X() { return *x_; }

private:
    explicit Conn(std::unique_ptr<XState> x);
    std::unique_ptr<XState> x_;
};

}  // namespace qmx
