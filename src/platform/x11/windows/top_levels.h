// windows/: top-level windows as the server and window manager show them,
// their titles, the program's own windows, and the clicks that pick a source.
//
// The screen's top-level windows as the window manager (or, without one,
// the server) shows them, behind plain types.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/x11/connection/conn.h"

namespace qmx {

struct ClientInfo {
    Box inner;                        // client area, root coordinates
    Edges frame;                      // the frame around it (its X border without a manager)
    std::optional<std::string> name;  // ISO-8859-1
};

// Asks for the root's events that tell of top-level windows coming, going,
// moving, and of the focus.
void WatchRoot(Conn &conn);
// Asks for a client's own structure, property and focus events.
void WatchClient(Conn &conn, XWin client);

// The EWMH window manager's client list, the earliest mapped first; none
// without such a manager.
std::optional<std::vector<XWin>> ManagedClients(Conn &conn);
// The root's children, the bottom of the stack first.
std::vector<XWin> RootChildren(Conn &conn);
// Without a manager: the client a root child holds (itself, or the window
// below it that carries WM_STATE) when it is a viewable InputOutput window
// that is not override-redirect; else 0.  watch: where it looks below, the
// windows it reads there are asked for their property changes too (keeping
// what else this connection asked of each), so that a manager setting
// WM_STATE on a client inside its frame only after mapping the frame is
// seen.
XWin ListedClient(Conn &conn, XWin child, bool watch = false);

// None when the window has gone.
std::optional<ClientInfo> ReadClient(Conn &conn, XWin client);

// The windows within a few levels below each of the root's children that
// skip does not name, with the root child holding them (a root child holds
// itself).  One request for the root and one for each child looked into:
// a list naming windows that do not exist costs nothing more.
std::unordered_map<XWin, XWin> Homes(Conn &conn, const std::function<bool(XWin)> &skip);

// The root's child that holds the window: its frame, or itself without a
// manager; 0 when it has gone.
XWin TopLevelOf(Conn &conn, XWin window);
// 0 for the root or a window that has gone.
XWin ParentOf(Conn &conn, XWin window);

// The window holding the input focus, 0 for none or the root.
XWin FocusWindow(Conn &conn);
// The window manager's word on the active window, 0 for none.
XWin ActiveWindowHint(Conn &conn);

}  // namespace qmx
