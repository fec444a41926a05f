// library/: the platform API's libraries on the other parts, as on X11.
//
// The platform's own shapes behind the API's records: the message port and
// the bitmap the API leaves opaque, and what a window record carries.
#pragma once

#include <memory>
#include <string>

#include "platform/intuition.h"
#include "platform/shared/queue.h"
#include "platform/wayland/windows/canvas.h"
#include "platform/wayland/windows/mirror.h"

namespace qmw {
struct WindowRecord;
}

struct MsgPort {
    // A window of the program's own queues its messages for the program; a
    // port of a shared window hands them on to it through the portal.
    enum class Kind { Queue, Forward };
    Kind kind = Kind::Queue;
    MessageQueue queue;
    qmw::WindowRecord *window = nullptr;
};

// What a RastPort draws into: reading any bitmap reads the virtual screen;
// drawing reaches only the canvas of the program's own window.
struct BitMap {
    qmw::WindowRecord *window = nullptr;  // none: the screen itself, read only
};

namespace qmw {

struct WindowRecord {
    struct Window window {};
    struct RastPort rport {};
    struct MsgPort port;
    struct BitMap bitmap;

    bool own = false;
    bool closed = false;
    int index = -1;                  // a shared window's place in the casting
    uint64_t frames = 0;             // a shared window's frames so far
    uint32 idcmp = 0;
    bool gimmeZeroZero = false;
    std::string name;                // a shared window's title, ISO-8859-1
    std::string shownTitle;          // one of ours: the title shown, ISO-8859-1
    int pointerX = 0, pointerY = 0;  // inner coordinates
    std::unique_ptr<MirrorWindow> mirror;
    Canvas canvas;
};

}  // namespace qmw
