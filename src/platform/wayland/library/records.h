// library/: the platform API's libraries on the other parts, as on X11.
//
// The platform's own shapes behind the API's records: the bitmap the API
// leaves opaque, and what a window record carries beyond the shared part.
#pragma once

#include <memory>

#include "platform/intuition.h"
#include "platform/shared/window_base.h"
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

struct WindowRecord : shared::WindowBase {
    struct BitMap bitmap;

    int index = -1;       // a shared window's place in the casting
    uint64_t frames = 0;  // a shared window's frames so far
    std::unique_ptr<MirrorWindow> mirror;
    Canvas canvas;
};

}  // namespace qmw
