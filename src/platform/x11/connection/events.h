// The X events the platform acts on, as plain records.
#pragma once

#include "platform/x11/connection/conn.h"

namespace qmx {

enum class EventKind {
    Ignored,
    Configure,  // a window moved or changed size (also the root: the screen)
    Map,
    Unmap,
    Destroy,
    Reparent,
    Property,
    Focus,
    Key,
    Button,
    Motion,
    Close,       // the window manager asks the window to close
    Exposed,     // the last of a series
    RawPress,    // a button pressed anywhere, by device
    Other,       // needs a closer look to tell: PeekEvent does not take one apart
    Damaged,     // a watched drawable changed: x, y, width, height say where
    Visibility,  // state: 0 unobscured, 1 partly, 2 wholly obscured
};

enum class Prop { Other, Name, FrameExtents, ClientList, ActiveWindow, WmState };

struct Event {
    EventKind kind = EventKind::Ignored;
    XWin window = 0;   // the window the event is about
    int x = 0, y = 0;  // configure: position; input: pointer, window coordinates
    int width = 0, height = 0;
    unsigned state = 0;  // State bits held before the event
    bool press = false;
    unsigned button = 0;
    unsigned long keysym = 0;  // as the modifiers make it
    int latin1 = -1;           // the character the key gives, -1 for none
    Prop prop = Prop::Other;
    int device = 0;        // raw press: the master device
    bool focusIn = false;  // focus: gained rather than lost
};

// Looks at the next event without waiting or taking it; false when none
// is there.  An extension's event shows as Other.
bool PeekEvent(Conn &conn, Event &out);
// Takes the next event, the one PeekEvent looked at.
void NextEvent(Conn &conn, Event &out);
// The events read from the server and not yet taken.
int QueuedEvents(Conn &conn);
// Whether an event read and not yet taken tells of window's destruction;
// the events are left as they are.
bool DestroyQueued(Conn &conn, XWin window);

}  // namespace qmx
