#include "platform/x11/input/owner_mark.h"

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XRes.h>

#include <cstdint>
#include <cstring>

namespace qmx {

namespace {

constexpr char kMark[] = "QUADMIRROR_OWNER";

bool HasXRes(Display *dpy)
{
    int event, error;
    return XResQueryExtension(dpy, &event, &error) != 0;
}

}  // namespace

std::optional<std::unordered_set<unsigned long>> LiveClientBases(Display *dpy)
{
    if (!HasXRes(dpy)) return std::nullopt;
    int n = 0;
    XResClient *clients = nullptr;
    if (!XResQueryClients(dpy, &n, &clients)) return std::nullopt;
    std::unordered_set<unsigned long> bases;
    for (int i = 0; i < n; i++) bases.insert(clients[i].resource_base);
    if (clients) XFree(clients);
    return bases;
}

std::optional<unsigned long> OwnClientBase(Display *dpy)
{
    if (!HasXRes(dpy)) return std::nullopt;
    int n = 0;
    XResClient *clients = nullptr;
    if (!XResQueryClients(dpy, &n, &clients)) return std::nullopt;
    // An id this connection may use lies in its own client's range.
    const XID mine = XAllocID(dpy);
    std::optional<unsigned long> base;
    for (int i = 0; i < n && !base; i++)
        if ((mine & ~clients[i].resource_mask) == clients[i].resource_base)
            base = clients[i].resource_base;
    if (clients) XFree(clients);
    return base;
}

void MarkOwner(Display *dpy, int device, unsigned long base)
{
    const Atom mark = XInternAtom(dpy, kMark, False);
    // XInput's properties hold 32-bit items as such, not as longs.
    uint32_t value = (uint32_t)base;
    XIChangeProperty(dpy, device, mark, XA_CARDINAL, 32, XIPropModeReplace,
                     reinterpret_cast<unsigned char *>(&value), 1);
}

std::optional<unsigned long> OwnerOf(Display *dpy, int device)
{
    const Atom mark = XInternAtom(dpy, kMark, True);
    if (mark == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    if (XIGetProperty(dpy, device, mark, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                      &after, &data) != Success)
        return std::nullopt;
    std::optional<unsigned long> owner;
    if (type == XA_CARDINAL && format == 32 && items == 1 && data) {
        uint32_t value;
        std::memcpy(&value, data, sizeof value);
        owner = value;
    }
    if (data) XFree(data);
    return owner;
}

}  // namespace qmx
