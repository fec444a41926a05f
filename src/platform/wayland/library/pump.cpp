// The event loop's one pass, and the pause built on it.
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/input.h"
#include "platform/shared/signals.h"
#include "platform/wayland/input/key_map.h"
#include "platform/wayland/library/platform.h"

namespace qmw {

using shared::CloseSignalled;

namespace {

bool Readable(int fd)
{
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

std::optional<Translated> Translate(const InputEvent &e)
{
    switch (e.kind) {
    case InputEvent::Kind::Key: return FromKey(e.keysym, e.latin1, e.press);
    case InputEvent::Kind::Button: return FromButton(e.button, e.press);
    case InputEvent::Kind::Motion: return Translated{IDCMP_MOUSEMOVE, IECODE_NOBUTTON};
    }
    return std::nullopt;
}

}  // namespace

void Platform::OnInput(const InputEvent &e)
{
    activity++;
    if (e.kind == InputEvent::Kind::Key &&
        echoes.Take(e.keysym, e.press, std::chrono::steady_clock::now())) {
        echoed++;
        return;
    }
    if (!backlog.Push(e)) stats.dropped++;
}

void Platform::OnResized(WindowRecord &w, int width, int height)
{
    activity++;
    w.window.Width = (int16)width;
    w.window.Height = (int16)height;
    w.canvas.Resize(width, height);
    Post(*this, w, IDCMP_NEWSIZE, 0, 0);
}

void Platform::OnCloseAsked()
{
    activity++;
    closePending = true;
}

int Platform::Pump()
{
    if (!display) return 0;
    activity = 0;
    if (!connectionLost && !display->Dispatch()) {
        connectionLost = true;
        std::fprintf(stderr, "quadmirror: the connection to the Wayland compositor was lost\n");
        // As the close gadget: the program ends its usual way.
        closePending = true;
    }
    if (casting) {
        const int wake = casting->WakeFd();
        if (wake < 0 || Readable(wake)) {
            casting->Drain();
            wakeReadable_ = true;
        }
        Refresh();
    }
    if (seat) seat->Repeat(std::chrono::steady_clock::now());
    WindowRecord *w = OwnOpen();
    if (!closeAsked && CloseSignalled() && w) {
        closePending = true;
        closeAsked = true;
    }
    if (w && closePending && !pool.Full()) {
        Post(*this, *w, IDCMP_CLOSEWINDOW, 0, 0);
        closePending = false;
    }
    // With every message out, input waits here until the program replies
    // some, up to the backlog's bound (the oldest dropped and counted).
    while (const InputEvent *e = backlog.Front()) {
        if (!w) {
            backlog.Pop();
            continue;
        }
        const bool move = e->kind == InputEvent::Kind::Motion;
        if (pool.Full() && !(move && WaitingMove(w->port))) break;
        w->pointerX = e->x;
        w->pointerY = e->y;
        if (std::optional<Translated> t = Translate(*e))
            Post(*this, *w, t->cls, t->code, QualifierOf(e->state));
        backlog.Pop();
    }
    PrintStatsNow(*this);
    return activity;
}

void Platform::Present()
{
    for (auto &r : own)
        if (!r->closed && r->mirror) r->mirror->Present(r->canvas);
}

void Platform::Wait(int32 ticks)
{
    using Clock = std::chrono::steady_clock;
    auto length = std::chrono::milliseconds((int64_t)std::max<int32>(ticks, 0) * 20);
    if (testPause && !windowOpened) length = std::min(length, *testPause);
    if (!display) {
        const auto deadline = Clock::now() + length;
        while (Clock::now() < deadline) {
            if (CloseSignalled()) EndBeforeTheWindow();
            std::this_thread::sleep_for(std::min<Clock::duration>(deadline - Clock::now(),
                                                                  std::chrono::milliseconds(50)));
        }
        return;
    }
    // Forwarding asked for on the command line: once the mirror shows its
    // first frame and status line, the remote-desktop session's dialog.  A
    // composite before the stream's first frame is black, and the mirror
    // shows no other while the dialog waits.
    if (forwardAtStart && !forwardTried && windowOpened && sourceShown) {
        Present();
        StartForwardingOnce();
    }
    if (ticks <= 0) {
        WaitForChange();
        return;
    }
    const auto deadline = Clock::now() + length;
    Present();
    for (;;) {
        Pump();
        // A close request is answered now, however long the pause.
        if (closePosted || (closePending && windowOpened)) break;
        if (CloseSignalled() && !windowOpened) EndBeforeTheWindow();
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        PollBoth(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
}

void Platform::EndBeforeTheWindow()
{
    std::fflush(stdout);
    casting.reset();
    if (display) display->Flush();
    shared::DieOfCloseSignal();
}

void Platform::WaitForChange()
{
    Present();
    const unsigned long posted = stats.posted;
    const int handled = Pump();
    // A turn that drew nothing new and heard nothing would draw nothing
    // again: only an event (a frame, input, a configure) can change that,
    // so the next turn waits for one instead of spinning on a core.  At
    // most a tick, as a Delay(1) would.
    unsigned long drawn = 0;
    for (auto &r : own) drawn += r->canvas.Drawn();
    const bool idle = drawn == drawnAtLastWait_ && handled == 0 && posted == stats.posted;
    drawnAtLastWait_ = drawn;
    if (!idle) return;
    PollBoth(20);
    Pump();
}

}  // namespace qmw
