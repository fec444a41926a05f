// library/: the platform API's libraries on the other parts, as on X11.
//
// The platform's own shapes behind the API's records: the bitmap the API
// leaves opaque (the message port is the one X11 has too), and what a
// window record carries.
#pragma once

#include <memory>
#include <string>

#include "platform/intuition.h"
#include "platform/shared/port.h"
#include "platform/wayland/windows/canvas.h"
#include "platform/wayland/windows/mirror.h"

namespace qmw {
struct WindowRecord;
}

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
