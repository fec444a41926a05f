#include "platform/x11/windows/top_levels.h"

#include <algorithm>
#include <cstring>

#include "platform/x11/windows/titles.h"
#include "platform/x11/connection/xlib.h"

namespace qmx {

std::vector<XWin> PropertyLongs(const Property &p)
{
    std::vector<XWin> out;
    if (p.format != 32) return out;
    // An empty list is common (a window manager with no clients yet).
    const std::size_t n = std::min<std::size_t>(p.items, p.bytes.size() / sizeof(long));
    for (std::size_t i = 0; i < n; i++) {
        long item;
        std::memcpy(&item, p.bytes.data() + i * sizeof item, sizeof item);
        out.push_back(static_cast<XWin>(item));
    }
    return out;
}

namespace {

// An EWMH window manager names a check window that names itself.
bool HasEwmhManager(XState &x)
{
    const XWin check = PropertyLong(x, x.root, x.atoms.netSupportingWmCheck, 0);
    return check != 0 && PropertyLong(x, check, x.atoms.netSupportingWmCheck, 0) == check;
}

bool HasWmState(XState &x, ::Window w) { return ReadProperty(x, w, x.atoms.wmState).type != None; }

// Asked for its property changes as well, keeping what else this
// connection asks of it.
void WatchProperties(XState &x, ::Window w)
{
    XWindowAttributes a;
    if (XGetWindowAttributes(x.dpy, w, &a) && !(a.your_event_mask & PropertyChangeMask))
        XSelectInput(x.dpy, w, a.your_event_mask | PropertyChangeMask);
}

// Without an EWMH manager: the window below a frame that carries WM_STATE.
// watch: each window is watched before it is read, so that WM_STATE set on
// it later is seen, even just after the read.
XWin ClientBelow(XState &x, ::Window frame, int depth, bool watch)
{
    ::Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(x.dpy, frame, &root, &parent, &children, &n)) return 0;
    XWin found = 0;
    for (unsigned int i = 0; i < n && !found; i++) {
        if (watch) WatchProperties(x, children[i]);
        if (HasWmState(x, children[i])) found = children[i];
    }
    for (unsigned int i = 0; i < n && !found && depth > 0; i++)
        found = ClientBelow(x, children[i], depth - 1, watch);
    if (children) XFree(children);
    return found;
}

std::optional<std::string> ReadName(XState &x, ::Window w)
{
    Property net = ReadProperty(x, w, x.atoms.netWmName);
    if (net.type == x.atoms.utf8String && net.format == 8) return Utf8ToLatin1(net.bytes);

    XTextProperty text;
    if (!XGetWMName(x.dpy, w, &text)) return std::nullopt;
    std::string bytes(reinterpret_cast<const char *>(text.value), text.nitems);
    std::optional<std::string> name;
    if (text.encoding == XA_STRING) {
        name = bytes;
    } else if (text.encoding == x.atoms.utf8String) {
        name = Utf8ToLatin1(bytes);
    } else {
        char **list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(x.dpy, &text, &list, &count) >= Success && count > 0 &&
            list) {
            name = Utf8ToLatin1(list[0]);
        } else {
            name = AsciiOnly(bytes);
        }
        if (list) XFreeStringList(list);
    }
    if (text.value) XFree(text.value);
    return name;
}

}  // namespace

void WatchRoot(Conn &conn)
{
    XState &x = conn.X();
    XSelectInput(x.dpy, x.root, SubstructureNotifyMask | StructureNotifyMask | PropertyChangeMask);
}

void WatchClient(Conn &conn, XWin client)
{
    XState &x = conn.X();
    XSelectInput(x.dpy, client, StructureNotifyMask | PropertyChangeMask | FocusChangeMask);
}

std::optional<std::vector<XWin>> ManagedClients(Conn &conn)
{
    XState &x = conn.X();
    if (!HasEwmhManager(x)) return std::nullopt;
    Property list = ReadProperty(x, x.root, x.atoms.netClientList);
    if (list.type == None) return std::nullopt;
    return PropertyLongs(list);
}

std::vector<XWin> RootChildren(Conn &conn)
{
    XState &x = conn.X();
    std::vector<XWin> out;
    ::Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(x.dpy, x.root, &root, &parent, &children, &n)) return out;
    out.assign(children, children + n);
    if (children) XFree(children);
    return out;
}

XWin ListedClient(Conn &conn, XWin child, bool watch)
{
    XState &x = conn.X();
    XWindowAttributes a;
    if (!XGetWindowAttributes(x.dpy, child, &a)) return 0;
    if (a.override_redirect || a.c_class != InputOutput || a.map_state != IsViewable) return 0;
    const XWin client = HasWmState(x, child) ? child : ClientBelow(x, child, 2, watch);
    return client ? client : child;
}

std::optional<ClientInfo> ReadClient(Conn &conn, XWin client)
{
    XState &x = conn.X();
    XWindowAttributes a;
    if (!XGetWindowAttributes(x.dpy, client, &a)) return std::nullopt;
    int rx = 0, ry = 0;
    ::Window child;
    if (!XTranslateCoordinates(x.dpy, client, x.root, 0, 0, &rx, &ry, &child)) return std::nullopt;

    ClientInfo info;
    info.inner = {rx, ry, a.width, a.height};
    std::vector<XWin> extents = PropertyLongs(ReadProperty(x, client, x.atoms.netFrameExtents));
    if (extents.size() >= 4) {
        info.frame = {(int)extents[0], (int)extents[1], (int)extents[2], (int)extents[3]};
    } else {
        const XWin top = TopLevelOf(conn, client);
        XWindowAttributes f;
        if (top && top != client && XGetWindowAttributes(x.dpy, top, &f)) {
            const int b = f.border_width;
            info.frame = {rx - f.x, f.x + f.width + 2 * b - rx - a.width, ry - f.y,
                          f.y + f.height + 2 * b - ry - a.height};
        } else {
            info.frame = {a.border_width, a.border_width, a.border_width, a.border_width};
        }
    }
    info.name = ReadName(x, client);
    return info;
}

XWin ParentOf(Conn &conn, XWin window)
{
    XState &x = conn.X();
    ::Window root, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(x.dpy, window, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    return parent;
}

namespace {

void AddBelow(XState &x, ::Window window, XWin home, int depth,
              std::unordered_map<XWin, XWin> &out)
{
    ::Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(x.dpy, window, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; i++) {
        out.emplace(children[i], home);
        if (depth > 0) AddBelow(x, children[i], home, depth - 1, out);
    }
    if (children) XFree(children);
}

}  // namespace

std::unordered_map<XWin, XWin> Homes(Conn &conn, const std::function<bool(XWin)> &skip)
{
    XState &x = conn.X();
    std::unordered_map<XWin, XWin> out;
    ::Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(x.dpy, x.root, &root, &parent, &children, &n)) return out;
    for (unsigned int i = 0; i < n; i++) {
        out.emplace(children[i], children[i]);
        // Frames nest a client at most a few levels down.
        if (!skip(children[i])) AddBelow(x, children[i], children[i], 2, out);
    }
    if (children) XFree(children);
    return out;
}

XWin TopLevelOf(Conn &conn, XWin window)
{
    const XWin root = conn.Root();
    while (window && window != root) {
        const XWin parent = ParentOf(conn, window);
        if (parent == root) return window;
        window = parent;
    }
    return 0;
}

XWin FocusWindow(Conn &conn)
{
    XState &x = conn.X();
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(x.dpy, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == x.root) return 0;
    return focus;
}

XWin ActiveWindowHint(Conn &conn)
{
    XState &x = conn.X();
    return PropertyLong(x, x.root, x.atoms.netActiveWindow, 0);
}

}  // namespace qmx
