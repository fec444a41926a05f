// The platform's own shapes behind the API's records: the bitmap the API
// leaves opaque, and what a window record carries beyond the shared part.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/intuition.h"
#include "platform/shared/window_base.h"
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

struct WindowRecord : shared::WindowBase {
    struct BitMap bitmap;

    XWin xwin = 0;
    bool vanished = false;    // one of ours that another client destroyed
    bool dirty = false;       // to be read again from the server
    uint64_t mapped = 0;      // the later mapped, the higher
    uint64_t turnMade = 0;    // the program's turn it was made in
    uint64_t turnClosed = 0;  // and closed in
    Edges frame;              // as last read, before clamping
    XWin topLevel = 0;        // the root child holding it, as last found
    std::unique_ptr<OwnWindow> ownWindow;
};

}  // namespace qmx
