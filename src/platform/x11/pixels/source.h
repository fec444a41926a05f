// Whose pixels a frame reads: the source window's own contents (with the
// menus and tooltips lying over it) where the Composite extension can name
// them, the screen's otherwise; and whether they changed since.
#pragma once

#include <memory>

#include "platform/x11/pixels/drawer.h"
#include "platform/x11/connection/events.h"

namespace qmx {

class SourceReader {
public:
    // damage false: every read counts as changed.
    SourceReader(Conn &conn, bool damage);
    ~SourceReader();
    SourceReader(const SourceReader &) = delete;
    SourceReader &operator=(const SourceReader &) = delete;

    void OnEvent(const Event &event);

    // The topmost in the screen's stacking order of a few top-level
    // client windows; 0 when none can be found.
    XWin Topmost(const XWin *windows, int count);

    // What a frame reading area (root pixels) samples: the client area of
    // window (which lies exactly there) or, for window 0 or where that
    // window's contents cannot be had, the screen.
    SourceView Read(XWin window, Box area);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qmx
