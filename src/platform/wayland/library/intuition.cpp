// intuition: the virtual screen, the program's own window and its title.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/shared/latin1.h"
#include "platform/shared/tags.h"
#include "platform/wayland/library/platform.h"

using qmw::g_platform;

namespace {

int ToRange(int32 value, int lo, int hi) { return (int)std::clamp<int32>(value, lo, hi); }

void SetFlag(uint32 &flags, uint32 bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

struct Opening {
    qmw::MirrorSetup setup;
    uint32 idcmp = 0;
    uint32 flags = 0;
    CONST_STRPTR title = nullptr;
};

Opening Read(const struct TagItem *tags)
{
    Opening o;
    const shared::WindowTags t = shared::ReadWindowTags(tags);
    auto range = [](const std::optional<uint32> &tag, int lo, int hi, int *out) {
        if (tag) *out = ToRange(shared::Signed(*tag), lo, hi);
    };
    range(t.innerWidth, 1, 32767, &o.setup.width);
    range(t.innerHeight, 1, 32767, &o.setup.height);
    range(t.minWidth, 0, 32767, &o.setup.minWidth);
    range(t.minHeight, 0, 32767, &o.setup.minHeight);
    range(t.maxWidth, 0, 32767, &o.setup.maxWidth);
    range(t.maxHeight, 0, 32767, &o.setup.maxHeight);
    if (t.maxWidth) o.setup.width = std::min(o.setup.width, std::max(o.setup.maxWidth, 1));
    if (t.maxHeight) o.setup.height = std::min(o.setup.height, std::max(o.setup.maxHeight, 1));
    o.setup.width = std::max(o.setup.width, o.setup.minWidth);
    o.setup.height = std::max(o.setup.height, o.setup.minHeight);
    o.title = t.title.value_or(nullptr);
    o.idcmp = t.idcmp.value_or(0);
    o.flags = t.flags.value_or(0);
    if (t.sizeGadget) SetFlag(o.flags, WFLG_SIZEGADGET, *t.sizeGadget != 0);
    if (t.activate) SetFlag(o.flags, WFLG_ACTIVATE, *t.activate != 0);
    if (t.gimmeZeroZero) SetFlag(o.flags, WFLG_GIMMEZEROZERO, *t.gimmeZeroZero != 0);
    // WA_Left, WA_Top, WA_DragBar, WA_Backdrop, WA_Borderless: the
    // compositor's business; WA_CloseGadget: every toplevel can be closed.
    o.setup.sizable = (o.flags & WFLG_SIZEGADGET) != 0;
    if (o.title) o.setup.title = text::Latin1ToUtf8(o.title);
    return o;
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
    const Opening o = Read(tags);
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
    r->mirror = qmw::MirrorWindow::Open(*p.display, o.setup, events, &why);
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
    const auto unchanged = reinterpret_cast<CONST_STRPTR>(~(uintptr_t)0);
    if (!window || windowTitle == unchanged) return;
    window->Title = windowTitle;
    qmw::WindowRecord *r = RecordOf(window);
    if (!r || !r->own || r->closed || !r->mirror) return;
    const std::string_view text = windowTitle ? windowTitle : "";
    if (text == r->shownTitle) return;
    r->shownTitle = text;
    r->mirror->SetTitle(text::Latin1ToUtf8(text));
}
