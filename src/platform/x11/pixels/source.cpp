#include "platform/x11/pixels/source.h"

#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/x11/windows/top_levels.h"
#include "platform/x11/pixels/damage.h"
#include "platform/x11/pixels/window_pixmap.h"

namespace qmx {

namespace {

// An override-redirect window (a menu, a tooltip) over the source.
struct Overlay {
    ::Window window;
    Box outer;  // border included, root pixels
};

// RENDER (pixman) reads nothing at all from a picture 32767 pixels a side
// or of 2 GB.  A window of another format that large is converted a tile
// at a time, each tile copied out plainly first, at the window's depth.
constexpr int kTile = 4096;

bool RenderReadsWhole(const WindowPixmap &p)
{
    const long w = p.Width() + 2L * p.Border(), h = p.Height() + 2L * p.Border();
    return w < 32767 && h < 32767 && w * h * 4 <= 0x7FFFFFFFL;
}

void ConvertInTiles(XState &x, const WindowPixmap &from, ::Picture to)
{
    const int w = from.Width(), h = from.Height(), b = from.Border();
    const int tw = std::min(w, kTile), th = std::min(h, kTile);
    const ::Pixmap tile =
        XCreatePixmap(x.dpy, x.root, (unsigned)tw, (unsigned)th, (unsigned)from.Depth());
    GC gc = XCreateGC(x.dpy, tile, 0, nullptr);
    XSetGraphicsExposures(x.dpy, gc, False);
    const ::Picture picture = XRenderCreatePicture(x.dpy, tile, from.Format(), 0, nullptr);
    for (int ty = 0; ty < h; ty += kTile)
        for (int tx = 0; tx < w; tx += kTile) {
            const auto cw = (unsigned)std::min(kTile, w - tx), ch = (unsigned)std::min(kTile, h - ty);
            XCopyArea(x.dpy, from.Drawable(), tile, gc, b + tx, b + ty, cw, ch, 0, 0);
            XRenderComposite(x.dpy, PictOpSrc, picture, None, to, 0, 0, 0, 0, tx, ty, cw, ch);
        }
    XRenderFreePicture(x.dpy, picture);
    XFreeGC(x.dpy, gc);
    XFreePixmap(x.dpy, tile);
}

}  // namespace

struct SourceReader::Impl {
    Impl(Conn &c, bool damage) : conn(c), damage(c, damage)
    {
        XState &x = conn.X();
        format = XRenderFindVisualFormat(x.dpy, x.visual);
        XRenderPictureAttributes attrs{};
        attrs.subwindow_mode = IncludeInferiors;
        root = XRenderCreatePicture(x.dpy, x.root, format, CPSubwindowMode, &attrs);
        copyGc = XCreateGC(x.dpy, x.root, 0, nullptr);
        XSetGraphicsExposures(x.dpy, copyGc, False);
    }
    ~Impl()
    {
        XState &x = conn.X();
        Drop();
        FreeStaging();
        XRenderFreePicture(x.dpy, root);
        XFreeGC(x.dpy, copyGc);
    }

    void Drop()
    {
        for (auto &entry : overlayPixmaps) damage.Unwatch(entry.first);
        overlayPixmaps.clear();
        overlays.clear();
        if (source) damage.Unwatch(source->Window());
        source.reset();
        topLevel = 0;
    }

    void FreeStaging()
    {
        XState &x = conn.X();
        if (stagingPicture) XRenderFreePicture(x.dpy, stagingPicture);
        if (staging) XFreePixmap(x.dpy, staging);
        staging = None;
        stagingPicture = None;
        stagingW = stagingH = 0;
    }

    SourceView Root(Box area)
    {
        damage.Watch(conn.Root());
        return {conn.Root(), root,        conn.ScreenWidth(),       conn.ScreenHeight(),
                0,           0,           conn.Root(),              damage.RootVersion(area),
                !damage.Watching(conn.Root())};
    }

    // The override-redirect windows above the source's frame that reach
    // into its area, lowest first.
    void ScanOverlays(Box area)
    {
        overlaysStale = false;
        XState &x = conn.X();
        if (!topLevel) topLevel = TopLevelOf(conn, source->Window());
        ::Window rootReturn, parent, *children = nullptr;
        unsigned int n = 0;
        found.clear();
        if (topLevel && XQueryTree(x.dpy, x.root, &rootReturn, &parent, &children, &n)) {
            unsigned int i = 0;
            while (i < n && children[i] != topLevel) i++;
            for (i++; i < n; i++) {
                XWindowAttributes a;
                if (!XGetWindowAttributes(x.dpy, children[i], &a)) continue;
                if (!a.override_redirect || a.map_state != IsViewable || a.c_class != InputOutput)
                    continue;
                const Box outer{a.x, a.y, a.width + 2 * a.border_width,
                                a.height + 2 * a.border_width};
                if (Overlap(outer, area)) found.push_back({children[i], outer});
            }
        }
        if (children) XFree(children);
        const bool same = found.size() == overlays.size() &&
                          std::equal(found.begin(), found.end(), overlays.begin(),
                                     [](const Overlay &p, const Overlay &q) {
                                         return p.window == q.window && p.outer == q.outer;
                                     });
        if (same) return;
        overlayGeneration++;
        overlays.swap(found);
        std::erase_if(overlayPixmaps, [&](const auto &entry) {
            const bool kept = std::any_of(overlays.begin(), overlays.end(), [&](const Overlay &o) {
                return o.window == entry.first;
            });
            if (!kept) damage.Unwatch(entry.first);
            return !kept;
        });
        for (const Overlay &o : overlays) {
            std::unique_ptr<WindowPixmap> &p = overlayPixmaps[o.window];
            if (p) continue;
            p = std::make_unique<WindowPixmap>(conn, o.window);
            damage.Watch(o.window);
        }
    }

    // The client area with its overlays, in the screen's own format.
    SourceView Staged(Box area, uint64_t version)
    {
        XState &x = conn.X();
        const int w = source->Width(), h = source->Height();
        if (w != stagingW || h != stagingH) {
            FreeStaging();
            staging = XCreatePixmap(x.dpy, x.root, (unsigned)w, (unsigned)h, (unsigned)x.depth);
            XRenderPictureAttributes attrs{};
            attrs.repeat = RepeatPad;
            stagingPicture = XRenderCreatePicture(x.dpy, staging, format, CPRepeat, &attrs);
            stagingW = w;
            stagingH = h;
            stagedVersion = 0;
        }
        if (stagedVersion != version) {
            stagedVersion = version;
            const int b = source->Border();
            // A plain copy where no conversion is needed, which any size
            // takes.
            if (source->ScreenLike())
                XCopyArea(x.dpy, source->Drawable(), staging, copyGc, b, b, (unsigned)w,
                          (unsigned)h, 0, 0);
            else if (!RenderReadsWhole(*source))
                ConvertInTiles(x, *source, stagingPicture);
            else
                XRenderComposite(x.dpy, PictOpSrc, source->PlainPicture(), None, stagingPicture, b,
                                 b, 0, 0, 0, 0, (unsigned)w, (unsigned)h);
            for (const Overlay &o : overlays) {
                const WindowPixmap &p = *overlayPixmaps[o.window];
                if (!p.Ready()) continue;
                XRenderComposite(x.dpy, p.HasAlpha() ? PictOpOver : PictOpSrc, p.PlainPicture(),
                                 None, stagingPicture, 0, 0, 0, 0, o.outer.x - area.x,
                                 o.outer.y - area.y, (unsigned)o.outer.w, (unsigned)o.outer.h);
            }
        }
        return {staging, stagingPicture, w,      h,
                area.x,  area.y,         source->Window(), version,
                !damage.Watching(source->Window())};
    }

    SourceView Read(XWin window, Box area)
    {
        XState &x = conn.X();
        if (!window || !x.composite) {
            Drop();
            return Root(area);
        }
        if (source && source->Window() != window) Drop();
        if (!source) {
            epoch++;
            source = std::make_unique<WindowPixmap>(conn, window);
            damage.Watch(window);
            overlaysStale = true;
        }
        source->Update();
        // A window not viewable since it was first asked for has nothing
        // of its own to show yet.
        if (!source->Ready()) return Root(area);
        damage.Unwatch(conn.Root());
        if (overlaysStale || area != lastArea) ScanOverlays(area);
        lastArea = area;

        // A window read again later starts its counts afresh: the epoch
        // keeps its versions apart from the earlier ones.
        uint64_t version =
            (epoch << 40) + damage.Version(window) + source->Generation() + overlayGeneration;
        for (auto &entry : overlayPixmaps) {
            entry.second->Update();
            version += damage.Version(entry.first) + entry.second->Generation();
        }
        if (!overlays.empty() || !source->ScreenLike()) return Staged(area, version);
        const int b = source->Border();
        return {source->Drawable(),
                source->Picture(),
                source->Width() + 2 * b,
                source->Height() + 2 * b,
                area.x - b,
                area.y - b,
                window,
                version,
                !damage.Watching(window)};
    }

    void OnEvent(const Event &e)
    {
        switch (e.kind) {
        case EventKind::Damaged: damage.OnDamage(e.window, {e.x, e.y, e.width, e.height}); break;
        case EventKind::Destroy:
            // The server freed its damage; destroying it again would fail.
            damage.Gone(e.window);
            [[fallthrough]];
        case EventKind::Reparent:
            if (source && e.window == source->Window()) topLevel = 0;
            [[fallthrough]];
        case EventKind::Map:
            // A window becomes viewable when its last unmapped ancestor (a
            // frame) is mapped: named again after any map.
            if (source) source->MarkStale();
            for (auto &entry : overlayPixmaps) entry.second->MarkStale();
            [[fallthrough]];
        case EventKind::Unmap:
        case EventKind::Configure:
            overlaysStale = true;
            if (source && e.window == source->Window()) source->MarkStale();
            if (auto it = overlayPixmaps.find(e.window); it != overlayPixmaps.end())
                it->second->MarkStale();
            break;
        default: break;
        }
    }

    Conn &conn;
    DamageWatch damage;
    XRenderPictFormat *format = nullptr;
    ::Picture root = None;
    GC copyGc = nullptr;
    std::unique_ptr<WindowPixmap> source;
    ::Window topLevel = 0;
    Box lastArea;
    bool overlaysStale = true;
    std::vector<Overlay> overlays, found;
    std::unordered_map<::Window, std::unique_ptr<WindowPixmap>> overlayPixmaps;
    uint64_t overlayGeneration = 0;
    uint64_t epoch = 0;
    ::Pixmap staging = None;
    ::Picture stagingPicture = None;
    int stagingW = 0, stagingH = 0;
    uint64_t stagedVersion = 0;
};

SourceReader::SourceReader(Conn &conn, bool damage) : impl_(std::make_unique<Impl>(conn, damage)) {}
SourceReader::~SourceReader() = default;

void SourceReader::OnEvent(const Event &event) { impl_->OnEvent(event); }

SourceView SourceReader::Read(XWin window, Box area) { return impl_->Read(window, area); }

XWin SourceReader::Topmost(const XWin *windows, int count)
{
    Conn &conn = impl_->conn;
    XState &x = conn.X();
    ::Window rootReturn, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(x.dpy, x.root, &rootReturn, &parent, &children, &n)) return 0;
    XWin best = 0;
    int bestAt = -1;
    for (int k = 0; k < count; k++) {
        const XWin top = TopLevelOf(conn, windows[k]);
        for (int i = 0; i < (int)n; i++)
            if (children[i] == top && i > bestAt) best = windows[k], bestAt = i;
    }
    if (children) XFree(children);
    return best;
}

}  // namespace qmx
