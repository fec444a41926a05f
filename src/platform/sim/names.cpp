// The names the report gives the platform's handles.
#include <string>

#include "platform/sim/sim.h"

namespace sim {

namespace {

template <typename Record, typename Name>
Value Named(const void *pointer, const Record *record, Name name)
{
    if (!pointer) return nullptr;
    if (!record) return "unknown";
    return name(*record);
}

}  // namespace

Value Platform::NameOf(const struct Library *library) const
{
    return Named(library, LibOf(library), [](const LibRecord &r) { return r.reported; });
}

Value Platform::NameOf(const struct Interface *iface) const
{
    return Named(iface, IfaceOf(iface), [](const IfaceRecord &r) { return r.reported; });
}

Value Platform::NameOf(const struct Screen *screen) const
{
    return Named(screen, ScreenOf(screen), [](const ScreenRecord &r) { return r.reported; });
}

Value Platform::NameOf(const struct Window *window) const
{
    return Named(window, WinOf(window), [](const WinRecord &r) { return r.id; });
}

Value Platform::NameOf(const struct BitMap *bitmap) const
{
    return Named(bitmap, ScreenOfBitmap(bitmap),
                 [](const ScreenRecord &r) { return r.bitmapReported; });
}

Value Platform::NameOf(const struct RastPort *rport) const
{
    return Named(rport, WinOfRPort(rport), [](const WinRecord &r) { return r.rportReported; });
}

Value Platform::NameOf(const struct MsgPort *port) const
{
    if (port == &replyPort_) return "port:reply";
    return Named(port, WinOfPort(port), [](const WinRecord &r) { return r.portReported; });
}

Value Platform::NameOf(const struct Message *message) const
{
    // A message back in the pool keeps the serial it was last handed out with.
    const MessagePool::Slot *slot = pool_.Find(message);
    return Named(message, slot,
                 [](const MessagePool::Slot &s) { return "msg:" + std::to_string(s.serial); });
}

}  // namespace sim
