// input/: forwarded input into other programs' windows: XTEST through the
// program's own device pair or the user's pointer, or synthetic events.
//
// Forwarded input delivered to another program's window as real input:
// through XTEST, from a connection of its own, so that it arrives with
// send_event clear as a person's input would.
//   pair       a master pointer and keyboard of the program's own: the
//              user's pointer and focus stay where they are;
//   core       the user's own pointer, borrowed for clicks and the wheel
//              while the user's buttons are up and put back at once; keys
//              and motion as synthetic events;
//   synthetic  only synthetic events, where XTEST is missing.
// The best the server allows is taken; QUADMIRROR_INPUT names one to use.
#pragma once

#include <memory>
#include <string>

#include "platform/x11/input/focus_keeper.h"
#include "platform/x11/input/send.h"

namespace qmx {

class Injector {
public:
    enum class Way { Pair, Core, Synthetic };

    Injector(Conn &conn, const char *wanted);
    ~Injector();
    Injector(const Injector &) = delete;
    Injector &operator=(const Injector &) = delete;

    Way Used() const { return way_; }
    static const char *Name(Way way);
    // A device of the program's own, whose presses pick nothing.
    bool Owns(int device) const;

    // Delivers one input at client coordinates of the client window.  The
    // windows of ours (up to count of them) let input through where it
    // lands while it goes, so that it reaches what lies below them.
    // Nothing reaches a window that is not shown.
    void Deliver(XWin client, const SyntheticInput &input, const XWin *own, int count);
    // Lets go of whatever is still held.
    void ReleaseAll();
    // Keeps the mirror the user's window after forwarded presses.
    FocusKeeper &Keeper();

private:
    struct State;
    void DeliverPair(XWin client, const SyntheticInput &input, int rootX, int rootY);
    void DeliverCore(XWin client, const SyntheticInput &input, int rootX, int rootY);
    // A key on the pair's keyboard, with the modifiers the user's keymap
    // needs for its character held around it.
    void DeliverKey(XWin client, const SyntheticInput &input);
    // Our windows over (rx, ry) of the root let input through at that one
    // pixel, until CloseHoles; the rest of them keeps taking the user's
    // input, so that a press made meanwhile is never handed to what lies
    // below them.
    void LetThroughAt(const XWin *own, int count, int rx, int ry);
    void CloseHoles();
    // Another client may remove the pair, and its ids may go to another
    // run's: XTEST through this connection would then drive the user's own
    // pointer.  A lost pair is made again; failing that, forwarding stops,
    // said once.  False when nothing may be delivered.
    bool KeepPair();

    Conn &conn_;
    std::unique_ptr<State> s_;
    std::unique_ptr<FocusKeeper> keeper_;
    Way way_ = Way::Synthetic;
    bool pairLost_ = false;  // and not made again
};

}  // namespace qmx
