// Public screens and the program's own windows.
#include <algorithm>

#include "platform/sim/sim.h"
#include "platform/sim/tags.h"

namespace sim {

namespace {

// A number tag's value, or fallback when the tag is absent.
uint32_t Number(const struct TagItem *tags, Tag tag, uint32_t fallback)
{
    const struct TagItem *item = FindTag(tags, tag);
    return item ? static_cast<uint32_t>(item->ti_Data) : fallback;
}

int64_t Signed(const struct TagItem *tags, Tag tag)
{
    return static_cast<int32_t>(Number(tags, tag, 0));
}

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
    uint32_t flags = Number(tags, WA_Flags, 0);
    const Borders &b = config_.windowBorders;

    mirrors_++;
    WinRecord &r =
        NewWindow(mirrors_ == 1 ? "mirror" : "mirror#" + std::to_string(mirrors_), screen);
    r.program = true;
    r.gzz = Number(tags, WA_GimmeZeroZero, 0) != 0 || (flags & WFLG_GIMMEZEROZERO);
    r.minWidth = static_cast<int>(std::min<uint32_t>(Number(tags, WA_MinWidth, 0), INT16_MAX));
    r.minHeight = static_cast<int>(std::min<uint32_t>(Number(tags, WA_MinHeight, 0), INT16_MAX));
    r.maxWidth =
        static_cast<int>(std::min<uint32_t>(Number(tags, WA_MaxWidth, INT16_MAX), INT16_MAX));
    r.maxHeight =
        static_cast<int>(std::min<uint32_t>(Number(tags, WA_MaxHeight, INT16_MAX), INT16_MAX));

    struct Window &w = r.window;
    w.LeftEdge = Clamp16(Signed(tags, WA_Left));
    w.TopEdge = Clamp16(Signed(tags, WA_Top));
    w.BorderLeft = b[0], w.BorderTop = b[1], w.BorderRight = b[2], w.BorderBottom = b[3];
    // Without an inner size the window is as large as its screen.
    int64_t innerW = FindTag(tags, WA_InnerWidth) ? Number(tags, WA_InnerWidth, 0)
                                                  : int64_t{screen.screen.Width} - b[0] - b[2];
    int64_t innerH = FindTag(tags, WA_InnerHeight) ? Number(tags, WA_InnerHeight, 0)
                                                   : int64_t{screen.screen.Height} - b[1] - b[3];
    w.Width = static_cast<int16>(OuterSize(innerW, b[0], b[2], static_cast<uint32_t>(r.minWidth),
                                           static_cast<uint32_t>(r.maxWidth)));
    w.Height = static_cast<int16>(OuterSize(innerH, b[1], b[3], static_cast<uint32_t>(r.minHeight),
                                            static_cast<uint32_t>(r.maxHeight)));
    if (const struct TagItem *title = FindTag(tags, WA_Title)) {
        w.Title = reinterpret_cast<CONST_STRPTR>(title->ti_Data);
        recorder_.Title(w.Title);
    }
    Insert(r, true);
    if (Number(tags, WA_Activate, 0) != 0 || (flags & WFLG_ACTIVATE)) SetActive(&w);
    Repaint(screen);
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
