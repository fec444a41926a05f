// The virtual screen: the shared windows' records kept true to their
// streams, side by side, and the screen's window list.
#include <poll.h>

#include "platform/shared/latin1.h"
#include "platform/wayland/library/platform.h"

namespace qmw {

void Platform::Refresh()
{
    if (!casting || shared.empty()) return;
    // Only after the casting woke us: a record read costs a copy of its
    // name.
    if (!wakeReadable_) return;
    wakeReadable_ = false;
    bool listChanged = false;
    for (auto &r : shared) {
        const SharedWindow w = casting->Window(r->index);
        Slot &slot = slots[(std::size_t)r->index];
        if (w.frames != r->frames) activity++;
        r->frames = w.frames;
        if (!r->closed) {
            slot.width = w.width;
            slot.height = w.height;
        }
        if (w.closed && !r->closed) {
            // Closed by its owner: the record stays, marked closed, off the
            // list.
            r->closed = true;
            slot.open = false;
            Empty(r->port, pool);
            listChanged = true;
            activity++;
        }
        if (r->name.empty() || r->window.Title == nullptr) {
            r->name = text::Utf8ToLatin1(w.name.empty() ? std::string("Window") : w.name);
            r->window.Title = r->name.c_str();
        }
    }
    LayOut(slots.data(), (int)slots.size(), placed.data());
    for (auto &r : shared) {
        const Box &b = placed[(std::size_t)r->index];
        r->window.LeftEdge = (int16)b.x;
        r->window.TopEdge = (int16)b.y;
        r->window.Width = (int16)b.w;
        r->window.Height = (int16)b.h;
    }
    const Box s = ScreenFor(placed.data(), (int)placed.size(), display->OutputWidth(),
                            display->OutputHeight());
    screen.Width = (int16)s.w;
    screen.Height = (int16)s.h;
    if (listChanged || !screen.FirstWindow) Relink();
}

void Platform::Relink()
{
    struct Window **link = &screen.FirstWindow;
    struct Window *first = nullptr;
    for (auto &r : shared) {
        if (r->closed) continue;
        *link = &r->window;
        link = &r->window.NextWindow;
        if (!first) first = &r->window;
    }
    *link = nullptr;
    if (!first) screen.FirstWindow = nullptr;
    // The first window shared stands for the one the user made active.
    intuition.ActiveWindow = first;
}

void Platform::PollBoth(int64_t ms)
{
    if (display) display->Flush();
    pollfd fds[2];
    nfds_t n = 0;
    if (display) fds[n++] = {display->Fd(), POLLIN, 0};
    const int wake = casting ? casting->WakeFd() : -1;
    if (wake >= 0) fds[n++] = {wake, POLLIN, 0};
    if (seat) {
        const int repeat = seat->MsToRepeat(std::chrono::steady_clock::now());
        if (repeat >= 0 && repeat < ms) ms = repeat;
    }
    poll(fds, n, (int)std::min<int64_t>(ms, 1000));
}

}  // namespace qmw
