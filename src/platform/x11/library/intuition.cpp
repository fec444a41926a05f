// intuition: the screen, the program's own windows and their titles.
#include <cstring>
#include <string_view>

#include "platform/shared/opening.h"
#include "platform/x11/library/platform.h"
#include "platform/x11/windows/monitors.h"

using qmx::g_platform;

namespace {

// The window as X makes it, from what the tags ask.
qmx::OwnWindowSetup SetupFor(const shared::Opening &o)
{
    qmx::OwnWindowSetup s;
    s.left = o.left;
    s.top = o.top;
    s.innerWidth = o.width;
    s.innerHeight = o.height;
    s.minWidth = o.minWidth;
    s.minHeight = o.minHeight;
    s.maxWidth = o.maxWidth;
    s.maxHeight = o.maxHeight;
    s.closable = o.closeGadget.value_or(false);
    s.borderless = o.borderless.value_or(false);
    // WA_DragBar, WA_Backdrop: the window manager's business.
    s.sizable = (o.flags & WFLG_SIZEGADGET) != 0;
    s.activate = (o.flags & WFLG_ACTIVATE) != 0;
    if (o.idcmp & (IDCMP_RAWKEY | IDCMP_VANILLAKEY)) s.inputs |= qmx::kKeys;
    if (o.idcmp & IDCMP_MOUSEBUTTONS) s.inputs |= qmx::kButtons;
    if (o.idcmp & IDCMP_MOUSEMOVE) s.inputs |= qmx::kMotion;
    if (o.idcmp & IDCMP_REFRESHWINDOW) s.inputs |= qmx::kExposure;
    if (o.title) s.title = o.title;
    return s;
}

// On the monitor holding the source, which is where the user looks.
void PlaceOnSourceMonitor(qmx::Platform &p, const shared::Opening &o, qmx::OwnWindowSetup &setup)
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
    const shared::Opening o = shared::ReadOpening(tags);
    qmx::OwnWindowSetup setup = SetupFor(o);
    PlaceOnSourceMonitor(p, o, setup);
    auto x = std::make_unique<qmx::OwnWindow>(*p.conn, setup);
    if (!x->Id()) return nullptr;
    p.windowOpened = true;
    qmx::WindowRecord &r = p.tracker->AddOwn(std::move(x));
    r.idcmp = o.idcmp;
    r.gimmeZeroZero = (o.flags & WFLG_GIMMEZEROZERO) != 0;
    r.window.Title = o.title;
    r.shownTitle = setup.title;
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
    if (!window || windowTitle == shared::TitleUnchanged()) return;
    window->Title = windowTitle;
    qmx::WindowRecord *r = RecordOf(window);
    if (!r || !r->own || r->closed || r->vanished) return;
    const std::string_view text = windowTitle ? windowTitle : "";
    // A title bar redrawn every frame costs the window manager dearly.
    if (text == r->shownTitle) return;
    r->shownTitle = text;
    r->ownWindow->SetTitle(text);
}
