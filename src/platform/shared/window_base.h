// What a window record of the display platforms carries on either: the
// API's records it stands behind, the program's choices for it, and input
// messages posted to it.  Each platform's record adds its own.
#pragma once

#include <string>

#include "platform/intuition.h"
#include "platform/shared/pool.h"
#include "platform/shared/port.h"
#include "platform/shared/rect.h"
#include "platform/shared/stats.h"

namespace shared {

struct WindowBase {
    struct Window window {};
    struct RastPort rport {};
    struct MsgPort port;

    bool own = false;
    bool closed = false;
    bool gimmeZeroZero = false;
    uint32 idcmp = 0;
    std::string name;                // another program's window: its title, ISO-8859-1
    std::string shownTitle;          // one of ours: the title shown, ISO-8859-1
    int pointerX = 0, pointerY = 0;  // in the client (inner) area

    // The client area in screen pixels, as the record tells it.
    Box Inner() const
    {
        return {window.LeftEdge + window.BorderLeft, window.TopEdge + window.BorderTop,
                window.Width - window.BorderLeft - window.BorderRight,
                window.Height - window.BorderTop - window.BorderBottom};
    }
};

// Hands an input message to the window's port, at its pointer, or merges a
// mouse move into one still waiting there: only what its IDCMP asks for,
// while it is open.  True when a new message was queued; one lost to a
// full pool counts as dropped.
bool Post(MessagePool &pool, Stats &stats, WindowBase &window, uint32 cls, uint16 code,
          uint16 qualifier);

}  // namespace shared
