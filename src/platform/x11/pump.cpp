// The event loop's one pass, and the pause built on it.
#include <poll.h>

#include <algorithm>
#include <thread>

#include "platform/input.h"
#include "platform/x11/inputmap.h"
#include "platform/x11/platform.h"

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

}  // namespace

void Platform::Pump()
{
    if (!conn) return;
    Event e;
    while (NextEvent(*conn, e)) {
        if (sources) sources->OnEvent(e);
        if (frames) frames->OnEvent(e);
        if (IsInput(e.kind)) {
            WindowRecord *w = tracker->Live(e.window);
            if (w && w->own) Input(*this, *w, e);
        } else {
            tracker->OnEvent(e);
        }
    }
    tracker->Settle([&](WindowRecord &w) { Post(*this, w, IDCMP_NEWSIZE, 0, 0); });
    PrintStatsNow(*this);
}

void Platform::Wait(int32 ticks)
{
    using Clock = std::chrono::steady_clock;
    const auto length = std::chrono::milliseconds((int64_t)std::max<int32>(ticks, 0) * 20);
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
