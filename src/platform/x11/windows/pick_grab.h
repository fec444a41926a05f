// The pointer held during the start-up pause, with a crosshair as xwininfo
// and xkill show, so that the click that picks the source is not also
// delivered to it.  The grab ends with the click's release, or with the
// object.
#pragma once

#include "platform/x11/connection/conn.h"
#include "platform/x11/connection/events.h"

namespace qmx {

class PickGrab {
public:
    // Where the server refuses the grab (another client holds the pointer)
    // nothing is held, and clicks reach their windows as they would.
    explicit PickGrab(Conn &conn);
    ~PickGrab();
    PickGrab(const PickGrab &) = delete;
    PickGrab &operator=(const PickGrab &) = delete;

    // For a press under the grab, the top-level window under the pointer
    // (0 over the root or a menu), which the press picks; otherwise 0.  Lets
    // go once a button pressed under the grab comes up again.
    XWin OnEvent(const Event &e);
    bool Held() const { return held_; }

private:
    void Release();

    Conn &conn_;
    unsigned long cursor_ = 0;
    bool held_ = false;
    unsigned pressed_ = 0;  // the buttons pressed under the grab, bit n for button n
};

}  // namespace qmx
