#include "platform/x11/connection/error_table.h"

#include <X11/X.h>
#include <X11/Xproto.h>
#include <X11/extensions/composite.h>
#include <X11/extensions/damagewire.h>
#include <X11/extensions/shmproto.h>

#include <iterator>

namespace qmx {

namespace {

constexpr Request Core(int code) { return {Protocol::Core, code}; }
constexpr Request Shm(int code) { return {Protocol::Shm, code}; }
constexpr Request Composite(int code) { return {Protocol::Composite, code}; }
constexpr Request Damage(int code) { return {Protocol::Damage, code}; }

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
    // The source's and the menus' own pixels.  The pixmap named and its
    // pictures outlive the window, so reading them never fails; the
    // requests about the window itself, and its damage, which the server
    // frees with it, do.
    {Composite(X_CompositeRedirectWindow), BadWindow,
     "a source or menu window redirected may have gone"},
    {Composite(X_CompositeNameWindowPixmap), BadWindow,
     "a source or menu window whose pixmap is named may have gone"},
    {Composite(X_CompositeNameWindowPixmap), BadMatch,
     "a source or menu window found viewable may have been unmapped since"},
    {Composite(X_CompositeUnredirectWindow), BadWindow,
     "a source or menu window let go of may have gone"},
    {Damage(X_DamageCreate), BadDrawable, "a source or menu window watched may have gone"},
    {Damage(X_DamageSubtract), kBadDamage,
     "a window's damage goes with the window, before its destruction is read"},
    {Damage(X_DamageDestroy), kBadDamage,
     "a window's damage goes with the window, before its destruction is read"},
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
    if (opcodes.composite && major == opcodes.composite) return {Protocol::Composite, minor};
    if (opcodes.damage && major == opcodes.damage) return {Protocol::Damage, minor};
    return {Protocol::Other, major};
}

int ErrorOf(const ExtensionOpcodes &opcodes, int code)
{
    // Extensions' errors are numbered from 128 on.
    if (opcodes.damageError >= 128 && code == opcodes.damageError + BadDamage) return kBadDamage;
    return code;
}

std::span<const ForgivenError> ForgivenErrors() { return kForgiven; }

const char *ForgivenReason(Request request, int error)
{
    for (const ForgivenError &f : kForgiven)
        if (f.request == request && f.error == error) return f.reason;
    return nullptr;
}

}  // namespace qmx
