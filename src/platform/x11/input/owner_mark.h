// Which X client made a master device.  A device's name says nothing
// anyone can trust (any process may be called anything, in any pid
// namespace, on any host): the mark is a device property holding the
// resource base the server gave the client that made it, and a client is
// alive while the server's own list of clients (X-Resource) names it.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <unordered_set>

namespace qmx {

// The resource base of this connection's client; none without X-Resource.
std::optional<unsigned long> OwnClientBase(Display *dpy);
// The resource bases of every client the server has; none without
// X-Resource.
std::optional<std::unordered_set<unsigned long>> LiveClientBases(Display *dpy);

void MarkOwner(Display *dpy, int device, unsigned long base);
// The mark a device carries, none for an unmarked or missing device.
std::optional<unsigned long> OwnerOf(Display *dpy, int device);

}  // namespace qmx
