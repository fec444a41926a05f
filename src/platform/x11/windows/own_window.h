// A top-level window of the program's own, behind plain types.
#pragma once

#include <string>
#include <string_view>

#include "platform/x11/connection/conn.h"

namespace qmx {

// The kinds of input a window asks for.
enum Inputs : unsigned {
    kKeys = 1u << 0,
    kButtons = 1u << 1,
    kMotion = 1u << 2,
    kExposure = 1u << 3,
};

struct OwnWindowSetup {
    int left = 0, top = 0;  // outer top-left, screen pixels
    int innerWidth = 1, innerHeight = 1;
    // Outer size limits, 0 for none.
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    bool sizable = true;
    bool closable = true;  // the window manager may ask it to close
    bool borderless = false;
    bool activate = false;
    unsigned inputs = 0;
    std::string title;  // ISO-8859-1
};

class OwnWindow {
public:
    // Opens and maps the window and waits (a while at most) until it is
    // shown; Id() is 0 when the server refused it.
    OwnWindow(Conn &conn, const OwnWindowSetup &setup);
    ~OwnWindow();
    OwnWindow(const OwnWindow &) = delete;
    OwnWindow &operator=(const OwnWindow &) = delete;

    XWin Id() const { return id_; }
    // WM_NAME as ISO-8859-1, _NET_WM_NAME as UTF-8.
    void SetTitle(std::string_view latin1);
    // The outer size limits in client terms once the frame is known.
    void SetFrame(Edges frame);
    // The server destroyed the window already: nothing is sent for it
    // from now on.
    void Forget() { id_ = 0; }

private:
    void SetSizeHints(Edges frame);

    Conn &conn_;
    OwnWindowSetup setup_;
    XWin id_ = 0;
};

}  // namespace qmx
