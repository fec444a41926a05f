// Keeps the mirror the user's window while its input is forwarded.
//
// A forwarded press fires the window manager's click-to-focus grab on the
// source for the program's own pointer; the focus the manager sets inside
// that grab lands on the program's keyboard, yet its core FocusIn names no
// device, so the manager takes the source for the active window (its close
// binding then closes the source) while the user's keyboard stays on the
// mirror, or, under some managers, moves the user's keyboard itself to the
// source.  When _NET_ACTIVE_WINDOW becomes the source shortly after a
// forwarded press, the mirror asks to be activated again and the user's
// keyboard goes from the source to the mirror: a FocusIn between clients,
// which every manager follows.  Never through None or PointerRoot (managers
// then fall back to their focus order, the source first); the program's own
// keyboard stays where the manager put it, and nothing waits for the manager.
#pragma once

#include <chrono>

#include "platform/x11/connection/conn.h"

namespace qmx {

class FocusKeeper {
public:
    // ownKeyboard: the program's master keyboard (0 for none), never moved.
    FocusKeeper(Conn &conn, int ownKeyboard);

    // A press was forwarded from the mirror to the source.  Not armed when
    // the user pressed elsewhere after the press forwarded: a program slow to
    // forward must not take back the activation the user gave since.
    void Forwarded(XWin source, XWin mirror);
    // A press of the user's own over that root child: unless it was on the
    // mirror, what the manager activates next is the user's choice.
    void UserPressed(XWin topLevel);
    // A press of the user's on one of the program's windows, as the program
    // reads it: always before the press can be forwarded.
    void UserPressedOwn(XWin window);
    // The root's _NET_ACTIVE_WINDOW changed.
    void ActiveChanged();

private:
    using Clock = std::chrono::steady_clock;
    bool Armed() const;
    int UserKeyboard();

    Conn &conn_;
    int ownKeyboard_;
    int userKeyboard_ = -1;  // found at first need; 0 without XInput 2
    XWin source_ = 0, mirror_ = 0;
    Clock::time_point until_{};
    XWin ownTop_ = 0;         // the root child of the user's last press on a window of ours
    bool elsewhere_ = false;  // a press of the user's over another root child since
};

}  // namespace qmx
