#include "platform/x11/xerror_table.h"

#include <X11/X.h>
#include <X11/Xproto.h>
#include <X11/extensions/shmproto.h>

#include <iterator>

namespace qmx {

namespace {

constexpr Request Core(int code) { return {Protocol::Core, code}; }
constexpr Request Shm(int code) { return {Protocol::Shm, code}; }

// A watcher of other programs' windows names windows it does not own: any
// of them may be destroyed between the event that told of it and the
// request.  The list holds only the requests this program sends about such
// windows, and only the errors a destroyed window gives them.
constexpr ForgivenError kForgiven[] = {
    {Core(X_GetWindowAttributes), BadWindow, "a client or frame window looked at may have gone"},
    // XGetWindowAttributes sends GetGeometry along with GetWindowAttributes.
    {Core(X_GetGeometry), BadDrawable, "the window whose attributes are read may have gone"},
    {Core(X_ChangeWindowAttributes), BadWindow, "a client whose events are selected may have gone"},
    {Core(X_QueryTree), BadWindow, "a frame searched for its client may have gone"},
    {Core(X_GetProperty), BadWindow,
     "a window whose name, state or frame extents are read may have gone"},
    {Core(X_TranslateCoords), BadWindow, "the window forwarded to, or one under it, may have gone"},
    {Core(X_SendEvent), BadWindow, "the window forwarded to may have gone"},
    {Core(X_SetInputFocus), BadWindow, "the window focused may have gone"},
    {Core(X_SetInputFocus), BadMatch,
     "the window focused may have been unmapped: no longer viewable"},
    // The pixel plotted into the source at a forwarded position.
    {Core(X_CreateGC), BadDrawable, "the source window plotted into may have gone"},
    {Core(X_PolyPoint), BadDrawable, "the source window plotted into may have gone"},
    {Core(X_FreeGC), BadGC, "the plot's GC was never made: its window had gone"},
    // Not a window but the same kind of refusal: a server on another machine
    // or in another namespace cannot reach this process's memory.  The
    // attach is checked and the drawer does without shared memory.
    {Shm(X_ShmAttach), BadAccess, "the server cannot reach this process's shared memory"},
};

}  // namespace

Request RequestOf(const ExtensionOpcodes &opcodes, int major, int minor)
{
    // Core opcodes are below 128; extensions get theirs from 128 on.
    if (major > 0 && major < 128) return {Protocol::Core, major};
    if (opcodes.render && major == opcodes.render) return {Protocol::Render, minor};
    if (opcodes.shm && major == opcodes.shm) return {Protocol::Shm, minor};
    return {Protocol::Other, major};
}

std::span<const ForgivenError> ForgivenErrors() { return kForgiven; }

const char *ForgivenReason(Request request, int error)
{
    for (const ForgivenError &f : kForgiven)
        if (f.request == request && f.error == error) return f.reason;
    return nullptr;
}

}  // namespace qmx
