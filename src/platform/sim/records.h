// The platform's own records behind the handles the program holds.  Every
// record lives at a fixed address for the whole run, closed or not.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/graphics.h"
#include "platform/intuition.h"
#include "platform/p96.h"
#include "platform/shared/queue.h"
#include "platform/shared/rect.h"
#include "platform/raster/raster.h"
#include "platform/sim/config.h"
#include "platform/utility.h"

namespace sim {
struct WinRecord;
struct ScreenRecord;
}  // namespace sim

// A queue of messages linked through mn_Succ, oldest first.
struct MsgPort {
    MessageQueue queue;
    sim::WinRecord *owner = nullptr;  // none for the platform's reply port
};

// A screen's pixels, 0x00RRGGBB, row-major without padding.
struct BitMap {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    sim::ScreenRecord *screen = nullptr;

    raster::Image Image() { return {pixels.data(), width, height, width}; }
    raster::ConstImage View() const { return {pixels.data(), width, height, width}; }
};

namespace sim {

struct LibRecord {
    std::string name;      // the library's name, also lib_Name
    std::string reported;  // "base:NAME"
    bool present = true;
    bool mainInterface = true;
    int opens = 0;     // opens not yet balanced by a close
    int obtained = 0;  // interfaces handed out, for their names
    // Every base is laid out as intuition's, so the one that is can be cast.
    struct IntuitionBase node {};

    struct Library *Base() { return &node.LibNode; }
};

using AnyInterface = std::variant<ExecIFace, DOSIFace, GraphicsIFace, IntuitionIFace, UtilityIFace,
                                  GadToolsIFace, P96IFace>;

struct IfaceRecord {
    AnyInterface object;
    std::string reported;  // "iface:NAME", "iface:NAME#2", "iface:NAME#startup"
    bool startup = false;
    bool dropped = false;

    struct Interface *Get()
    {
        return std::visit(
            [](auto &iface) -> struct Interface * { return &iface; }, object);
    }
};

struct ScreenRecord {
    std::string name;      // ISO-8859-1
    std::string reported;  // "screen:NAME"
    std::string bitmapReported;
    uint32_t color = 0;
    struct Screen screen {};
    struct BitMap bitmap;
    int locks = 0;
    std::vector<WinRecord *> stack;  // head (frontmost) first
};

struct WinRecord {
    std::string id;
    std::string rportReported, portReported;
    std::string titleText;  // a scene window's title bytes
    struct Window window {};
    struct RastPort rport {};
    struct MsgPort port;
    ScreenRecord *screen = nullptr;
    Fill fill = Fill::Color;
    uint32_t color = 0;
    bool program = false;  // opened by the program: the mirror
    bool gzz = false;
    bool closed = false;
    int minWidth = 0, minHeight = 0, maxWidth = INT16_MAX, maxHeight = INT16_MAX;
};

inline int16 Clamp16(int64_t value)
{
    return static_cast<int16>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// A rectangle in screen pixels.
using Area = shared::Rect;

inline Area OuterArea(const Window &w)
{
    return {w.LeftEdge, w.TopEdge, w.LeftEdge + w.Width, w.TopEdge + w.Height};
}

inline Area InnerArea(const Window &w)
{
    return {w.LeftEdge + w.BorderLeft, w.TopEdge + w.BorderTop,
            w.LeftEdge + w.Width - w.BorderRight, w.TopEdge + w.Height - w.BorderBottom};
}

}  // namespace sim
