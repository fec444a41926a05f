// intuition: the screen, the program's own windows and their titles.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/shared/tags.h"
#include "platform/x11/library/platform.h"
#include "platform/x11/windows/monitors.h"

using qmx::g_platform;

namespace {

int ToRange(int32 value, int lo, int hi) { return (int)std::clamp<int32>(value, lo, hi); }

void SetFlag(uint32 &flags, uint32 bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

struct Opening {
    qmx::OwnWindowSetup setup;
    uint32 idcmp = 0;
    uint32 flags = 0;
    CONST_STRPTR title = nullptr;
    int askedWidth = 0, askedHeight = 0;  // before the size limits: the program centred these
};

Opening Read(const struct TagItem *tags)
{
    Opening o;
    o.setup.innerWidth = 320;
    o.setup.innerHeight = 200;
    o.setup.closable = false;
    const shared::WindowTags t = shared::ReadWindowTags(tags);
    auto range = [](const std::optional<uint32> &tag, int lo, int hi, int *out) {
        if (tag) *out = ToRange(shared::Signed(*tag), lo, hi);
    };
    range(t.left, -32768, 32767, &o.setup.left);
    range(t.top, -32768, 32767, &o.setup.top);
    range(t.innerWidth, 1, 32767, &o.setup.innerWidth);
    range(t.innerHeight, 1, 32767, &o.setup.innerHeight);
    range(t.minWidth, 0, 32767, &o.setup.minWidth);
    range(t.minHeight, 0, 32767, &o.setup.minHeight);
    range(t.maxWidth, 0, 32767, &o.setup.maxWidth);
    range(t.maxHeight, 0, 32767, &o.setup.maxHeight);
    o.askedWidth = o.setup.innerWidth;
    o.askedHeight = o.setup.innerHeight;
    // Within the limits asked for, as the window manager would keep it: a
    // server without one would make a window of any size.
    if (t.maxWidth) o.setup.innerWidth = std::min(o.setup.innerWidth, std::max(o.setup.maxWidth, 1));
    if (t.maxHeight)
        o.setup.innerHeight = std::min(o.setup.innerHeight, std::max(o.setup.maxHeight, 1));
    o.setup.innerWidth = std::max(o.setup.innerWidth, o.setup.minWidth);
    o.setup.innerHeight = std::max(o.setup.innerHeight, o.setup.minHeight);
    o.title = t.title.value_or(nullptr);
    o.idcmp = t.idcmp.value_or(0);
    o.flags = t.flags.value_or(0);
    // A switch tag, when given, decides its flag whatever WA_Flags says.
    if (t.sizeGadget) SetFlag(o.flags, WFLG_SIZEGADGET, *t.sizeGadget != 0);
    if (t.activate) SetFlag(o.flags, WFLG_ACTIVATE, *t.activate != 0);
    if (t.gimmeZeroZero) SetFlag(o.flags, WFLG_GIMMEZEROZERO, *t.gimmeZeroZero != 0);
    if (t.closeGadget) o.setup.closable = *t.closeGadget != 0;
    if (t.borderless) o.setup.borderless = *t.borderless != 0;
    // WA_DragBar, WA_Backdrop: the window manager's business.
    o.setup.sizable = (o.flags & WFLG_SIZEGADGET) != 0;
    o.setup.activate = (o.flags & WFLG_ACTIVATE) != 0;
    if (o.idcmp & (IDCMP_RAWKEY | IDCMP_VANILLAKEY)) o.setup.inputs |= qmx::kKeys;
    if (o.idcmp & IDCMP_MOUSEBUTTONS) o.setup.inputs |= qmx::kButtons;
    if (o.idcmp & IDCMP_MOUSEMOVE) o.setup.inputs |= qmx::kMotion;
    if (o.idcmp & IDCMP_REFRESHWINDOW) o.setup.inputs |= qmx::kExposure;
    if (o.title) o.setup.title = o.title;
    return o;
}

// On the monitor holding the source, which is where the user looks.
void PlaceOnSourceMonitor(qmx::Platform &p, const Opening &o, qmx::OwnWindowSetup &setup)
{
    const qmx::Box screen{0, 0, p.screen.Width, p.screen.Height};
    qmx::Box source = screen;
    if (const struct Window *w = p.intuition.ActiveWindow)
        source = {w->LeftEdge, w->TopEdge, w->Width, w->Height};
    const qmx::Box monitor = qmx::MonitorHolding(qmx::Monitors(*p.conn), source, screen);
    qmx::PlaceOnMonitor(monitor, screen, o.askedWidth, o.askedHeight, &setup.left, &setup.top);
}

qmx::WindowRecord *RecordOf(const struct Window *window)
{
    return window ? static_cast<qmx::WindowRecord *>(window->Platform) : nullptr;
}

}  // namespace

struct Screen *IntuitionIFace::LockPubScreen(CONST_STRPTR name)
{
    qmx::Platform &p = *g_platform;
    if (!p.conn) return nullptr;
    if (name && std::strcmp(name, "Workbench") != 0) return nullptr;
    return &p.screen;
}

void IntuitionIFace::UnlockPubScreen(CONST_STRPTR, struct Screen *) {}

struct Window *IntuitionIFace::OpenWindowTags(struct NewWindow *, const struct TagItem *tags)
{
    qmx::Platform &p = *g_platform;
    if (!p.conn) return nullptr;
    Opening o = Read(tags);
    PlaceOnSourceMonitor(p, o, o.setup);
    auto x = std::make_unique<qmx::OwnWindow>(*p.conn, o.setup);
    if (!x->Id()) return nullptr;
    p.windowOpened = true;
    qmx::WindowRecord &r = p.tracker->AddOwn(std::move(x));
    r.idcmp = o.idcmp;
    r.gimmeZeroZero = (o.flags & WFLG_GIMMEZEROZERO) != 0;
    r.window.Title = o.title;
    r.shownTitle = o.setup.title;
    return &r.window;
}

void IntuitionIFace::CloseWindow(struct Window *window)
{
    qmx::Platform &p = *g_platform;
    qmx::WindowRecord *r = RecordOf(window);
    if (!r || !r->own || r->closed) return;
    if (p.drawer && !r->vanished) p.drawer->Forget(r->xwin);
    qmx::Empty(r->port, p.pool);
    r->ownWindow.reset();
    p.tracker->Retire(*r);
}

void IntuitionIFace::SetWindowTitles(struct Window *window, CONST_STRPTR windowTitle, CONST_STRPTR)
{
    // All bits set: leave that title as it is.
    const auto unchanged = reinterpret_cast<CONST_STRPTR>(~(uintptr_t)0);
    if (!window || windowTitle == unchanged) return;
    window->Title = windowTitle;
    qmx::WindowRecord *r = RecordOf(window);
    if (!r || !r->own || r->closed || r->vanished) return;
    const std::string_view text = windowTitle ? windowTitle : "";
    // A title bar redrawn every frame costs the window manager dearly.
    if (text == r->shownTitle) return;
    r->shownTitle = text;
    r->ownWindow->SetTitle(text);
}
