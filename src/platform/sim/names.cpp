// The names the report gives the platform's handles.
#include <string>

#include "platform/sim/sim.h"

namespace sim {

using nlohmann::json;

namespace {

template <typename Record, typename Name>
json Named(const void *pointer, const Record *record, Name name)
{
    if (!pointer) return nullptr;
    if (!record) return "unknown";
    return name(*record);
}

}  // namespace

json Platform::NameOf(const struct Library *library) const
{
    return Named(library, LibOf(library), [](const LibRecord &r) { return r.reported; });
}

json Platform::NameOf(const struct Interface *iface) const
{
    return Named(iface, IfaceOf(iface), [](const IfaceRecord &r) { return r.reported; });
}

json Platform::NameOf(const struct Screen *screen) const
{
    return Named(screen, ScreenOf(screen), [](const ScreenRecord &r) { return r.reported; });
}

json Platform::NameOf(const struct Window *window) const
{
    return Named(window, WinOf(window), [](const WinRecord &r) { return r.id; });
}

json Platform::NameOf(const struct BitMap *bitmap) const
{
    return Named(bitmap, ScreenOfBitmap(bitmap), [](const ScreenRecord &r) { return r.bitmapReported; });
}

json Platform::NameOf(const struct RastPort *rport) const
{
    return Named(rport, WinOfRPort(rport), [](const WinRecord &r) { return r.rportReported; });
}

json Platform::NameOf(const struct MsgPort *port) const
{
    if (port == &replyPort_) return "port:reply";
    return Named(port, WinOfPort(port), [](const WinRecord &r) { return r.portReported; });
}

json Platform::NameOf(const struct Message *message) const
{
    // A message back in the pool keeps the serial it was last handed out with.
    const MessagePool::Slot *slot = pool_.Find(message);
    return Named(message, slot,
                 [](const MessagePool::Slot &s) { return "msg:" + std::to_string(s.serial); });
}

}  // namespace sim
