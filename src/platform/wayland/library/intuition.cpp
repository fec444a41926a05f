// intuition: the virtual screen, the program's own window and its title.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/shared/latin1.h"
#include "platform/shared/opening.h"
#include "platform/wayland/library/platform.h"

using qmw::g_platform;

namespace {

// The mirror window as the compositor is asked for it.  WA_Left, WA_Top,
// WA_DragBar, WA_Backdrop, WA_Borderless: the compositor's business;
// WA_CloseGadget: every toplevel can be closed.
qmw::MirrorSetup SetupFor(const shared::Opening &o)
{
    qmw::MirrorSetup s;
    s.width = o.width;
    s.height = o.height;
    s.minWidth = o.minWidth;
    s.minHeight = o.minHeight;
    s.maxWidth = o.maxWidth;
    s.maxHeight = o.maxHeight;
    s.sizable = (o.flags & WFLG_SIZEGADGET) != 0;
    if (o.title) s.title = text::Latin1ToUtf8(o.title);
    return s;
}

qmw::WindowRecord *RecordOf(const struct Window *window)
{
    return window ? static_cast<qmw::WindowRecord *>(window->Platform) : nullptr;
}

}  // namespace

struct Screen *IntuitionIFace::LockPubScreen(CONST_STRPTR name)
{
    qmw::Platform &p = *g_platform;
    if (!p.display) return nullptr;
    if (name && std::strcmp(name, "Workbench") != 0) return nullptr;
    return &p.screen;
}

void IntuitionIFace::UnlockPubScreen(CONST_STRPTR, struct Screen *) {}

struct Window *IntuitionIFace::OpenWindowTags(struct NewWindow *, const struct TagItem *tags)
{
    qmw::Platform &p = *g_platform;
    if (!p.display || p.OwnOpen()) return nullptr;
    const shared::Opening o = shared::ReadOpening(tags);
    auto r = std::make_unique<qmw::WindowRecord>();
    qmw::WindowRecord *record = r.get();
    qmw::MirrorWindow::Events events;
    events.resized = [&p, record](int w, int h) { p.OnResized(*record, w, h); };
    events.closeAsked = [&p] { p.OnCloseAsked(); };
    std::string why;
    r->own = true;
    r->idcmp = o.idcmp;
    r->gimmeZeroZero = (o.flags & WFLG_GIMMEZEROZERO) != 0;
    r->window.Title = o.title;
    r->shownTitle = o.title ? o.title : "";
    r->window.WScreen = &p.screen;
    r->window.RPort = &r->rport;
    r->window.UserPort = &r->port;
    r->window.Platform = record;
    r->rport.BitMap = &r->bitmap;
    r->rport.Platform = record;
    r->bitmap.window = record;
    r->mirror = qmw::MirrorWindow::Open(*p.display, SetupFor(o), events, &why);
    if (!r->mirror) {
        std::fprintf(stderr, "quadmirror: %s\n", why.c_str());
        return nullptr;
    }
    // Placed nowhere the program reads: Wayland keeps a window's place
    // from its client.  Its content is its inner area.
    r->window.Width = (int16)r->mirror->Width();
    r->window.Height = (int16)r->mirror->Height();
    r->canvas.Resize(r->mirror->Width(), r->mirror->Height());
    // QUADMIRROR_DAMAGE=0 takes every frame as new (for measuring).
    const char *damage = std::getenv("QUADMIRROR_DAMAGE");
    r->canvas.DrawAlways(damage && std::strcmp(damage, "0") == 0);
    if (p.seat) p.seat->Watch(r->mirror->Surface());
    p.windowOpened = true;
    p.own.push_back(std::move(r));
    // The first frame, black, maps the window.
    p.Present();
    return &record->window;
}

void IntuitionIFace::CloseWindow(struct Window *window)
{
    qmw::Platform &p = *g_platform;
    qmw::WindowRecord *r = RecordOf(window);
    if (!r || !r->own || r->closed) return;
    qmw::Empty(r->port, p.pool);
    if (p.seat) p.seat->Watch(nullptr);
    r->mirror.reset();
    r->closed = true;
}

void IntuitionIFace::SetWindowTitles(struct Window *window, CONST_STRPTR windowTitle, CONST_STRPTR)
{
    if (!window || windowTitle == shared::TitleUnchanged()) return;
    window->Title = windowTitle;
    qmw::WindowRecord *r = RecordOf(window);
    if (!r || !r->own || r->closed || !r->mirror) return;
    const std::string_view text = windowTitle ? windowTitle : "";
    if (text == r->shownTitle) return;
    r->shownTitle = text;
    r->mirror->SetTitle(text::Latin1ToUtf8(text));
}
