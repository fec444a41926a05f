// The platform's own shapes behind the API's records: the bitmap the API
// leaves opaque (the message port is shared), and what a window record
// carries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/intuition.h"
#include "platform/shared/port.h"
#include "platform/x11/windows/own_window.h"

namespace qmx {
struct WindowRecord;
}

// What a RastPort draws into: positions are screen pixels.  Reading any
// bitmap reads the screen; drawing reaches only the inner area of the
// program's own window it belongs to.
struct BitMap {
    qmx::WindowRecord *window = nullptr;  // none: the screen itself, read only
};

namespace qmx {

struct WindowRecord {
    struct Window window {};
    struct RastPort rport {};
    struct MsgPort port;
    struct BitMap bitmap;

    XWin xwin = 0;
    bool own = false;
    bool closed = false;
    bool vanished = false;  // one of ours that another client destroyed
    bool dirty = false;     // to be read again from the server
    bool gimmeZeroZero = false;
    uint32 idcmp = 0;
    uint64_t mapped = 0;             // the later mapped, the higher
    uint64_t turnMade = 0;           // the program's turn it was made in
    uint64_t turnClosed = 0;         // and closed in
    std::string name;                // another program's window: its title
    std::string shownTitle;          // one of ours: the title the server has
    Edges frame;                     // as last read, before clamping
    XWin topLevel = 0;               // the root child holding it, as last found
    int pointerX = 0, pointerY = 0;  // client coordinates
    std::unique_ptr<OwnWindow> ownWindow;

    // The client area in screen pixels, as the record tells it.
    Box Inner() const
    {
        return {window.LeftEdge + window.BorderLeft, window.TopEdge + window.BorderTop,
                window.Width - window.BorderLeft - window.BorderRight,
                window.Height - window.BorderTop - window.BorderBottom};
    }
};

}  // namespace qmx
