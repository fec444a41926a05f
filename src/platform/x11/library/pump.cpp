// The event loop's one pass, and the pause built on it.
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/input.h"
#include "platform/shared/signals.h"
#include "platform/x11/library/input_map.h"
#include "platform/x11/library/platform.h"
#include "platform/x11/windows/click_watch.h"

namespace qmx {

using shared::CloseSignalled;
using shared::DieOfCloseSignal;

namespace {

void Input(Platform &p, WindowRecord &w, const Event &e)
{
    switch (e.kind) {
    case EventKind::Key:
    case EventKind::Button:
    case EventKind::Motion:
        w.pointerX = e.x;
        w.pointerY = e.y;
        break;
    default: break;
    }
    const uint16 qualifier = QualifierOf(e.state);
    std::optional<Translated> t;
    switch (e.kind) {
    case EventKind::Key: t = FromKey(e.keysym, e.latin1, e.press); break;
    case EventKind::Button: t = FromButton(e.button, e.press); break;
    case EventKind::Motion: t = Translated{IDCMP_MOUSEMOVE, IECODE_NOBUTTON}; break;
    case EventKind::Close: t = Translated{IDCMP_CLOSEWINDOW, 0}; break;
    case EventKind::Exposed: t = Translated{IDCMP_REFRESHWINDOW, 0}; break;
    default: break;
    }
    if (t) Post(p, w, t->cls, t->code, qualifier);
}

bool IsInput(EventKind kind)
{
    return kind == EventKind::Key || kind == EventKind::Button || kind == EventKind::Motion ||
           kind == EventKind::Close || kind == EventKind::Exposed;
}

// Another client destroyed a window of ours: the program hears of it as of
// a close request, and until it closes the window nothing reaches the
// server for it.
void Vanished(Platform &p, WindowRecord &w)
{
    w.vanished = true;
    w.ownWindow->Forget();
    if (p.drawer) {
        // What the drawer kept there went with the window.
        Conn::Quiet quiet(*p.conn);
        p.drawer->Forget(w.xwin);
    }
    Post(p, w, IDCMP_CLOSEWINDOW, 0, 0);
}

}  // namespace

bool Platform::WantsMessage(const Event &e)
{
    WindowRecord *w = tracker->Live(e.window);
    if (!w || !w->own || w->vanished) return false;
    if (e.kind == EventKind::Destroy) return true;
    if (!IsInput(e.kind)) return false;
    return !(e.kind == EventKind::Motion && WaitingMove(w->port));
}

int Platform::Pump()
{
    if (!conn) return 0;
    int handled = 0;
    if (!closeAsked && CloseSignalled() && !pool.Full()) {
        if (WindowRecord *w = tracker->FirstOwn()) {
            Post(*this, *w, IDCMP_CLOSEWINDOW, 0, 0);
            closeAsked = true;
        }
    }
    Event e;
    // With every message out, what would need one waits in the X queue
    // until the program replies some: nothing typed is lost, up to a bound
    // past which the oldest input goes (counted), so that a flood cannot
    // grow the queue without end.  A close request always waits its turn.
    closeWaiting = CloseSignalled() && !closeAsked;
    while (PeekEvent(*conn, e)) {
        if (pool.Full() && WantsMessage(e)) {
            const bool closing = e.kind == EventKind::Close || e.kind == EventKind::Destroy;
            if (closing || QueuedEvents(*conn) <= kMaxBacklog) {
                closeWaiting = closeWaiting || closing;
                break;
            }
            NextEvent(*conn, e);
            handled++;
            stats.dropped++;
            continue;
        }
        NextEvent(*conn, e);
        handled++;
        if (pickGrab) {
            if (const XWin picked = pickGrab->OnEvent(e)) tracker->OnClick(picked);
        }
        if (sources) sources->OnEvent(e);
        if (frames) frames->OnEvent(e);
        WindowRecord *w = tracker->Live(e.window);
        if (IsInput(e.kind)) {
            if (w && w->own && !w->vanished) {
                if (injector && e.kind == EventKind::Button && e.press)
                    injector->Keeper().UserPressedOwn(e.window);
                Input(*this, *w, e);
            }
            continue;
        }
        if (e.kind == EventKind::Destroy && w && w->own && !w->vanished) Vanished(*this, *w);
        if (e.kind == EventKind::RawPress) {
            if (!injector || !injector->Owns(e.device)) {
                const XWin top = TopLevelUnder(*conn, e.device);
                tracker->OnClick(top);
                if (injector) injector->Keeper().UserPressed(top);
            }
            continue;
        }
        if (injector && e.kind == EventKind::Property && e.window == conn->Root() &&
            e.prop == Prop::ActiveWindow)
            injector->Keeper().ActiveChanged();
        tracker->OnEvent(e);
    }
    tracker->Settle([&](WindowRecord &w) { Post(*this, w, IDCMP_NEWSIZE, 0, 0); });
    PrintStatsNow(*this);
    return handled;
}

void Platform::Wait(int32 ticks)
{
    using Clock = std::chrono::steady_clock;
    auto length = std::chrono::milliseconds((int64_t)std::max<int32>(ticks, 0) * 20);
    if (testPause && !windowOpened) length = std::min(length, *testPause);
    if (!conn) {
        const auto deadline = std::chrono::steady_clock::now() + length;
        while (std::chrono::steady_clock::now() < deadline) {
            if (CloseSignalled()) EndBeforeTheWindow();
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                deadline - std::chrono::steady_clock::now(), std::chrono::milliseconds(50)));
        }
        return;
    }
    tracker->TurnEnded();
    if (ticks <= 0) {
        WaitForChange();
        return;
    }
    const auto deadline = Clock::now() + length;
    // The pause before the program's first window is the one in which the
    // user picks the source.
    if (!windowOpened && !pickPaused_) {
        pickPaused_ = true;
        pickGrab = std::make_unique<PickGrab>(*conn);
    }
    // The frame drawn so far goes out before the pause.
    if (drawer) drawer->Present();
    for (;;) {
        Pump();
        // A close request is answered now, however long the pause: the
        // program reads its messages only once the pause is over (and
        // frees the pool a waiting one needs).
        if (closePosted || (closeWaiting && windowOpened)) break;
        if (CloseSignalled() && !windowOpened) EndBeforeTheWindow();
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        PollConnection(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    pickGrab.reset();
}

void Platform::EndBeforeTheWindow()
{
    // Before its window the program has nothing to close and would open
    // the mirror after the pause: the run ends here, letting go of what the
    // server would keep.
    pickGrab.reset();
    injector.reset();
    if (conn) conn->Sync();
    std::fflush(stdout);
    DieOfCloseSignal();
}

void Platform::PollConnection(int64_t ms)
{
    conn->Flush();
    pollfd fd{conn->Fd(), POLLIN, 0};
    poll(&fd, 1, (int)std::min<int64_t>(ms, 1000));
}

void Platform::WaitForChange()
{
    if (drawer) drawer->Present();
    const unsigned long posted = stats.posted;
    const int handled = Pump();
    // A turn that sent nothing and heard nothing would send nothing again:
    // only an X event (damage, input, a move, a property) can change that,
    // so the next turn waits for one instead of spinning on a core.  At
    // most a tick, as a Delay(1) would.
    const unsigned long sent = frames ? frames->Sent() : 0;
    const bool idle = frames && sent == sentAtLastWait_ && handled == 0 && posted == stats.posted;
    sentAtLastWait_ = sent;
    if (!idle) return;
    Event e;
    if (PeekEvent(*conn, e)) return;
    PollConnection(20);
    Pump();
}

}  // namespace qmx
