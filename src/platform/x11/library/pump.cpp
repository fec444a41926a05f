// The event loop's one pass, and the pause built on it.
#include <poll.h>

#include <algorithm>
#include <thread>

#include "platform/input.h"
#include "platform/x11/library/input_map.h"
#include "platform/x11/library/platform.h"
#include "platform/x11/library/signals.h"
#include "platform/x11/windows/click_watch.h"

namespace qmx {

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

void Platform::Pump()
{
    if (!conn) return;
    if (!closeAsked && CloseSignalled() && !pool.Full()) {
        if (WindowRecord *w = tracker->FirstOwn()) {
            Post(*this, *w, IDCMP_CLOSEWINDOW, 0, 0);
            closeAsked = true;
        }
    }
    Event e;
    // With every message out, what would need one waits in the X queue
    // until the program replies some: nothing typed is lost.
    while (PeekEvent(*conn, e)) {
        if (pool.Full() && WantsMessage(e)) break;
        NextEvent(*conn, e);
        if (sources) sources->OnEvent(e);
        if (frames) frames->OnEvent(e);
        WindowRecord *w = tracker->Live(e.window);
        if (IsInput(e.kind)) {
            if (w && w->own && !w->vanished) Input(*this, *w, e);
            continue;
        }
        if (e.kind == EventKind::Destroy && w && w->own && !w->vanished) Vanished(*this, *w);
        if (e.kind == EventKind::RawPress) {
            if (!injector || !injector->Owns(e.device))
                tracker->OnClick(TopLevelUnder(*conn, e.device));
            continue;
        }
        tracker->OnEvent(e);
    }
    tracker->Settle([&](WindowRecord &w) { Post(*this, w, IDCMP_NEWSIZE, 0, 0); });
    PrintStatsNow(*this);
}

void Platform::Wait(int32 ticks)
{
    using Clock = std::chrono::steady_clock;
    auto length = std::chrono::milliseconds((int64_t)std::max<int32>(ticks, 0) * 20);
    if (testPause && !ownOpened) {
        XWin own;
        ownOpened = tracker && tracker->Own(&own, 1) > 0;
        if (!ownOpened) length = std::min(length, *testPause);
    }
    if (!conn) {
        std::this_thread::sleep_for(length);
        return;
    }
    const auto deadline = Clock::now() + length;
    // The frame drawn so far goes out before the pause.
    if (drawer) drawer->Present();
    for (;;) {
        Pump();
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return;
        conn->Flush();
        pollfd fd{conn->Fd(), POLLIN, 0};
        const int64_t ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        poll(&fd, 1, (int)std::min<int64_t>(ms, 1000));
    }
}

}  // namespace qmx
