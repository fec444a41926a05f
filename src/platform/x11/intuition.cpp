// intuition: the screen, the program's own windows and their titles.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/x11/platform.h"

using qmx::g_platform;

namespace {

int32 Number(const struct TagItem *t) { return (int32)(uint32)t->ti_Data; }

int ToRange(int32 value, int lo, int hi) { return (int)std::clamp<int32>(value, lo, hi); }

void SetFlag(uint32 &flags, uint32 bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

struct Opening {
    qmx::OwnWindowSpec setup;
    uint32 idcmp = 0;
    uint32 flags = 0;
    CONST_STRPTR title = nullptr;
};

Opening Read(const struct TagItem *tags)
{
    Opening o;
    o.setup.innerWidth = 320;
    o.setup.innerHeight = 200;
    o.setup.closable = false;
    for (const struct TagItem *t = tags; t && t->ti_Tag != TAG_DONE; ++t) {
        const int32 n = Number(t);
        switch (t->ti_Tag) {
        case WA_Left: o.setup.left = ToRange(n, -32768, 32767); break;
        case WA_Top: o.setup.top = ToRange(n, -32768, 32767); break;
        case WA_InnerWidth: o.setup.innerWidth = ToRange(n, 1, 32767); break;
        case WA_InnerHeight: o.setup.innerHeight = ToRange(n, 1, 32767); break;
        case WA_MinWidth: o.setup.minWidth = ToRange(n, 0, 32767); break;
        case WA_MinHeight: o.setup.minHeight = ToRange(n, 0, 32767); break;
        case WA_MaxWidth: o.setup.maxWidth = ToRange(n, 0, 32767); break;
        case WA_MaxHeight: o.setup.maxHeight = ToRange(n, 0, 32767); break;
        case WA_Title: o.title = reinterpret_cast<CONST_STRPTR>(t->ti_Data); break;
        case WA_IDCMP: o.idcmp = (uint32)t->ti_Data; break;
        case WA_Flags: o.flags |= (uint32)t->ti_Data; break;
        case WA_SizeGadget: SetFlag(o.flags, WFLG_SIZEGADGET, n != 0); break;
        case WA_Activate: SetFlag(o.flags, WFLG_ACTIVATE, n != 0); break;
        case WA_GimmeZeroZero: SetFlag(o.flags, WFLG_GIMMEZEROZERO, n != 0); break;
        case WA_CloseGadget: o.setup.closable = n != 0; break;
        case WA_Borderless: o.setup.borderless = n != 0; break;
        default: break;  // WA_DragBar, WA_Backdrop: the window manager's business
        }
    }
    o.setup.sizable = (o.flags & WFLG_SIZEGADGET) != 0;
    o.setup.activate = (o.flags & WFLG_ACTIVATE) != 0;
    if (o.idcmp & (IDCMP_RAWKEY | IDCMP_VANILLAKEY)) o.setup.inputs |= qmx::kKeys;
    if (o.idcmp & IDCMP_MOUSEBUTTONS) o.setup.inputs |= qmx::kButtons;
    if (o.idcmp & IDCMP_MOUSEMOVE) o.setup.inputs |= qmx::kMotion;
    if (o.idcmp & IDCMP_REFRESHWINDOW) o.setup.inputs |= qmx::kExposure;
    if (o.title) o.setup.title = o.title;
    return o;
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
    const Opening o = Read(tags);
    auto x = std::make_unique<qmx::OwnWindow>(*p.conn, o.setup);
    if (!x->Id()) return nullptr;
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
