// Internal to the files that use Xlib: the connection's Xlib handles.
// Never include this where the platform's records are known: Xlib's Window
// and Screen would clash with them.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "platform/x11/connection/conn.h"

namespace qmx {

struct Event;

struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState, utf8String;
    Atom netWmName, netFrameExtents, netClientList, netActiveWindow, netSupportingWmCheck;
    Atom netWmPid, motifWmHints;
};

struct XState {
    Display *dpy = nullptr;
    int screen = 0;
    ::Window root = 0;
    Visual *visual = nullptr;
    int depth = 0;
    int width = 0, height = 0;
    Atoms atoms{};
    Time lastTime = CurrentTime;  // the latest server time seen in an event
    int xiOpcode = -1;            // XInput 2's major opcode, -1 without it
    bool composite = false;       // windows' own pixmaps can be named
    int damageEvent = -1;         // the Damage extension's first event, -1 without it
    // The pen of forwarded pixels, made for the window it last drew in (a
    // GC serves drawables of its own depth only).
    GC pointGc = nullptr;
    ::Window pointGcWindow = 0;
};

// Asked once, when a connection is found lost, before the program ends:
// cleans up what it can over a connection of its own and returns whether
// the server still answered there (it closed the lost one, as xkill has it
// do, rather than going away).  failed is the connection that was lost.
using LastWords = bool (*)(void *data, Display *failed);
// None: the lost connection is only reported.
void SetLastWords(LastWords words, void *data);

// Notes the X errors of a stretch of requests.
class ErrorTrap {
public:
    explicit ErrorTrap(Conn &conn) : conn_(conn), before_(conn.Errors()) {}
    // Waits for the server, then tells whether any request since failed.
    bool Failed()
    {
        conn_.Sync();
        return conn_.Errors() != before_;
    }

private:
    Conn &conn_;
    unsigned long before_;
};

// One property of a window; empty when it is missing or the window gone.
struct Property {
    Atom type = None;
    int format = 0;
    std::string bytes;  // items as Xlib hands them (format 32: longs)
    unsigned long items = 0;
};
Property ReadProperty(XState &x, ::Window w, Atom name);
// The items of a property of format 32, as many as its bytes hold; none
// for another format.
std::vector<XWin> PropertyLongs(const Property &p);
// The first item of a property of format 32, or fallback.
unsigned long PropertyLong(XState &x, ::Window w, Atom name, unsigned long fallback);

// The record of one X event; a key event also asks the display's keymap.
void TranslateEvent(XState &x, XEvent &e, Event &out);

}  // namespace qmx
