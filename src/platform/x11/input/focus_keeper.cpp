#include "platform/x11/input/focus_keeper.h"

#include <X11/extensions/XInput2.h>

#include "platform/x11/connection/xlib.h"
#include "platform/x11/windows/top_levels.h"

namespace qmx {

namespace {

// How long after a forwarded press the manager's answer to it may come;
// a loaded server and manager take their time.
constexpr std::chrono::milliseconds kMoment{2000};

// _NET_ACTIVE_WINDOW's source indication of a pager: the user's own
// request made through a program, which focus-stealing prevention lets by.
constexpr long kFromPager = 2;

}  // namespace

FocusKeeper::FocusKeeper(Conn &conn, int ownKeyboard) : conn_(conn), ownKeyboard_(ownKeyboard) {}

bool FocusKeeper::Armed() const { return source_ && Clock::now() < until_; }

void FocusKeeper::Forwarded(XWin source, XWin mirror)
{
    if (elsewhere_) return;
    source_ = source;
    mirror_ = mirror;
    until_ = Clock::now() + kMoment;
}

void FocusKeeper::UserPressed(XWin topLevel)
{
    if (topLevel != ownTop_) elsewhere_ = true;
    if (Armed() && topLevel != TopLevelOf(conn_, mirror_)) source_ = 0;
}

void FocusKeeper::UserPressedOwn(XWin window)
{
    Conn::Quiet quiet(conn_);  // the window may go at any moment
    ownTop_ = TopLevelOf(conn_, window);
    elsewhere_ = false;
}

int FocusKeeper::UserKeyboard()
{
    if (userKeyboard_ >= 0) return userKeyboard_;
    userKeyboard_ = 0;
    XState &x = conn_.X();
    if (x.xiOpcode < 0) return 0;
    // The core keyboard is the first master; another master is a second
    // user's or the program's own.
    int n = 0;
    XIDeviceInfo *info = XIQueryDevice(x.dpy, XIAllMasterDevices, &n);
    for (int i = 0; i < n; i++) {
        const int id = info[i].deviceid;
        if (info[i].use == XIMasterKeyboard && id != ownKeyboard_ &&
            (userKeyboard_ == 0 || id < userKeyboard_))
            userKeyboard_ = id;
    }
    if (info) XIFreeDeviceInfo(info);
    return userKeyboard_;
}

void FocusKeeper::ActiveChanged()
{
    if (!Armed()) return;
    Conn::Quiet quiet(conn_);  // the source or the mirror may go at any moment
    const XWin active = ActiveWindowHint(conn_);
    const XWin sourceTop = TopLevelOf(conn_, source_);
    if (!active || (active != source_ && active != sourceTop)) return;
    XState &x = conn_.X();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = mirror_;
    e.xclient.message_type = x.atoms.netActiveWindow;
    e.xclient.format = 32;
    e.xclient.data.l[0] = kFromPager;
    e.xclient.data.l[1] = (long)x.lastTime;  // the change's own time: after the press
    e.xclient.data.l[2] = (long)active;
    XSendEvent(x.dpy, x.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    const int keyboard = UserKeyboard();
    if (!keyboard) return;
    // A focus set where it already is makes no event: from the mirror it
    // first goes to the source, so that the manager sees it come back.
    ::Window focus = 0;
    if (XIGetFocus(x.dpy, keyboard, &focus) == Success &&
        (focus == None || focus == PointerRoot || TopLevelOf(conn_, focus) != sourceTop))
        XISetFocus(x.dpy, keyboard, source_, CurrentTime);
    XISetFocus(x.dpy, keyboard, mirror_, CurrentTime);
}

}  // namespace qmx
