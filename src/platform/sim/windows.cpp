// Public screens and the program's own windows.
#include <algorithm>

#include "platform/sim/paint.h"
#include "platform/sim/sim.h"
#include "platform/shared/tags.h"

namespace sim {

namespace {

// An outer size from the inner size and borders, within [min, max].
int OuterSize(int64_t inner, int border0, int border1, uint32_t min, uint32_t max)
{
    int64_t size = std::min<int64_t>(inner + border0 + border1, max);
    size = std::max<int64_t>(size, min);
    return static_cast<int>(std::clamp<int64_t>(size, 0, INT16_MAX));
}

}  // namespace

struct Screen *Platform::LockPubScreen(CONST_STRPTR name)
{
    ScreenRecord *screen = ScreenNamed(name ? name : config_.defaultScreen);
    if (!screen) return nullptr;
    screen->locks++;
    return &screen->screen;
}

void Platform::UnlockPubScreen(CONST_STRPTR name, struct Screen *screen)
{
    // The screen when given, else the one of that name.
    ScreenRecord *record =
        screen ? ScreenOf(screen) : ScreenNamed(name ? name : config_.defaultScreen);
    if (!record)
        Error(screen ? "not a screen of the platform" : "no public screen of that name");
    else if (record->locks == 0)
        Error("unlock of " + record->reported + " without a lock");
    else
        record->locks--;
}

struct Window *Platform::OpenWindowTags(const struct TagItem *tags)
{
    if (config_.openWindowFails) return nullptr;
    ScreenRecord &screen = *ScreenNamed(config_.defaultScreen);
    const shared::WindowTags t = shared::ReadWindowTags(tags);
    uint32_t flags = t.flags.value_or(0);
    const Borders &b = config_.windowBorders;

    mirrors_++;
    WinRecord &r =
        NewWindow(mirrors_ == 1 ? "mirror" : "mirror#" + std::to_string(mirrors_), screen);
    r.program = true;
    r.gzz = t.gimmeZeroZero.value_or(0) != 0 || (flags & WFLG_GIMMEZEROZERO);
    r.minWidth = static_cast<int>(std::min<uint32_t>(t.minWidth.value_or(0), INT16_MAX));
    r.minHeight = static_cast<int>(std::min<uint32_t>(t.minHeight.value_or(0), INT16_MAX));
    r.maxWidth = static_cast<int>(std::min<uint32_t>(t.maxWidth.value_or(INT16_MAX), INT16_MAX));
    r.maxHeight = static_cast<int>(std::min<uint32_t>(t.maxHeight.value_or(INT16_MAX), INT16_MAX));

    struct Window &w = r.window;
    w.LeftEdge = Clamp16(shared::Signed(t.left.value_or(0)));
    w.TopEdge = Clamp16(shared::Signed(t.top.value_or(0)));
    w.BorderLeft = b[0], w.BorderTop = b[1], w.BorderRight = b[2], w.BorderBottom = b[3];
    // Without an inner size the window is as large as its screen.
    int64_t innerW =
        t.innerWidth ? int64_t{*t.innerWidth} : int64_t{screen.screen.Width} - b[0] - b[2];
    int64_t innerH =
        t.innerHeight ? int64_t{*t.innerHeight} : int64_t{screen.screen.Height} - b[1] - b[3];
    w.Width = static_cast<int16>(OuterSize(innerW, b[0], b[2], static_cast<uint32_t>(r.minWidth),
                                           static_cast<uint32_t>(r.maxWidth)));
    w.Height = static_cast<int16>(OuterSize(innerH, b[1], b[3], static_cast<uint32_t>(r.minHeight),
                                            static_cast<uint32_t>(r.maxHeight)));
    if (t.title) {
        w.Title = *t.title;
        recorder_.Title(w.Title);
    }
    Insert(r, true);
    if (t.activate.value_or(0) != 0 || (flags & WFLG_ACTIVATE)) SetActive(&w);
    Repaint(screen, PaintedArea(w));
    return &w;
}

void Platform::CloseWindow(struct Window *window)
{
    if (!window) return;
    WinRecord *r = WinOf(window);
    if (!r)
        Error("not a window of the platform");
    else if (!r->program)
        Error(r->id + " is not the program's to close");
    else if (r->closed)
        Error(r->id + " closed twice");
    if (!r || !r->program || r->closed) return;
    TakeShots(true);
    // What still waits on its port is the platform's to dispose of.
    pool_.Drain(r->port.queue);
    Remove(*r);
}

void Platform::SetWindowTitles(struct Window *window, CONST_STRPTR title)
{
    WinRecord *r = WinOf(window);
    if (!r || r->closed) {
        Error(r ? r->id + " is closed" : "not a window of the platform");
        return;
    }
    window->Title = title;
    recorder_.Title(title);
}

}  // namespace sim
