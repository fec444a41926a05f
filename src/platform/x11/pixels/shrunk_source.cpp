#include "platform/x11/pixels/shrunk_source.h"

#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <cmath>

#include "platform/x11/connection/xlib.h"

namespace qmx {

namespace {

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Area &) const = default;
};

// The drawable's pixels the vertices reach, a pixel more around for the
// filter.
Area Reached(const raster::TexVertex *v, std::size_t count, int width, int height)
{
    double s0 = INFINITY, t0 = INFINITY, s1 = -INFINITY, t1 = -INFINITY;
    for (std::size_t i = 0; i < count; i++) {
        if (!std::isfinite(v[i].s) || !std::isfinite(v[i].t)) continue;
        s0 = std::min(s0, (double)v[i].s);
        s1 = std::max(s1, (double)v[i].s);
        t0 = std::min(t0, (double)v[i].t);
        t1 = std::max(t1, (double)v[i].t);
    }
    if (!(s0 <= s1) || !(t0 <= t1)) return {};
    const int x0 = (int)std::clamp(std::floor(s0) - 1, 0.0, (double)width);
    const int y0 = (int)std::clamp(std::floor(t0) - 1, 0.0, (double)height);
    const int x1 = (int)std::clamp(std::ceil(s1) + 1, 0.0, (double)width);
    const int y1 = (int)std::clamp(std::ceil(t1) + 1, 0.0, (double)height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

struct ShrunkSource::Impl {
    explicit Impl(Conn &c) : conn(c) {}
    ~Impl()
    {
        FreeTarget();
        FreeReader();
    }

    void FreeTarget()
    {
        XState &x = conn.X();
        if (target) XRenderFreePicture(x.dpy, target);
        if (pixmap) XFreePixmap(x.dpy, pixmap);
        target = None;
        pixmap = None;
        size = {};
        drawnVersion = 0;
    }

    void FreeReader()
    {
        if (reader) XRenderFreePicture(conn.X().dpy, reader);
        reader = None;
        readDrawable = 0;
    }

    // A picture of the source drawable's own, so that the transform given
    // here never meets the one a drawer gives the source's picture.
    bool Reader(XWin drawable)
    {
        if (reader && readDrawable == drawable) return true;
        FreeReader();
        XState &x = conn.X();
        ::Window root;
        int px, py;
        unsigned int pw, ph, pb, depth;
        if (!XGetGeometry(x.dpy, drawable, &root, &px, &py, &pw, &ph, &pb, &depth)) return false;
        XRenderPictFormat *format =
            depth == (unsigned)x.depth ? XRenderFindVisualFormat(x.dpy, x.visual)
            : depth == 32              ? XRenderFindStandardFormat(x.dpy, PictStandardARGB32)
                                       : nullptr;
        if (!format) return false;
        XRenderPictureAttributes attrs{};
        attrs.repeat = RepeatPad;
        reader = XRenderCreatePicture(x.dpy, drawable, format, CPRepeat, &attrs);
        readDrawable = drawable;
        XRenderSetPictureFilter(x.dpy, reader, FilterBilinear, nullptr, 0);
        return true;
    }

    void Target(int w, int h)
    {
        if (pixmap && size.w == w && size.h == h) return;
        FreeTarget();
        XState &x = conn.X();
        pixmap = XCreatePixmap(x.dpy, x.root, (unsigned)w, (unsigned)h, (unsigned)x.depth);
        XRenderPictureAttributes attrs{};
        attrs.repeat = RepeatPad;
        target = XRenderCreatePicture(x.dpy, pixmap, XRenderFindVisualFormat(x.dpy, x.visual),
                                      CPRepeat, &attrs);
        size = {0, 0, w, h};
    }

    SourceView Fit(const SourceView &from, raster::TexVertex *v, std::size_t count, int width,
                   int height)
    {
        const Area reach = Reached(v, count, from.width, from.height);
        if ((long)reach.w * reach.h <= kMostPixels) {
            // Small again: the server's copy goes as soon as it is not needed.
            if (pixmap) FreeTarget();
            return from;
        }
        const int side = std::clamp(std::max(width, height), 1, kMostSide);
        const int w = std::min(reach.w, side), h = std::min(reach.h, side);
        if (!Reader(from.drawable)) return from;
        Target(w, h);
        const double sx = (double)w / reach.w, sy = (double)h / reach.h;
        if (from.drawable != drawnFrom || from.version != drawnVersion || !(reach == drawnReach)) {
            XState &x = conn.X();
            // RENDER maps pixel centres to positions: the target's
            // continuous coordinates scaled back onto the area reached.
            XTransform t{{{XDoubleToFixed(1 / sx), 0, XDoubleToFixed(reach.x)},
                          {0, XDoubleToFixed(1 / sy), XDoubleToFixed(reach.y)},
                          {0, 0, XDoubleToFixed(1)}}};
            XRenderSetPictureTransform(x.dpy, reader, &t);
            XRenderComposite(x.dpy, PictOpSrc, reader, None, target, 0, 0, 0, 0, 0, 0, (unsigned)w,
                             (unsigned)h);
            drawnFrom = from.drawable;
            drawnVersion = from.version;
            drawnReach = reach;
        }
        for (std::size_t i = 0; i < count; i++) {
            v[i].s = (float)((v[i].s - reach.x) * sx);
            v[i].t = (float)((v[i].t - reach.y) * sy);
        }
        SourceView out = from;
        out.drawable = pixmap;
        out.picture = target;
        out.width = w;
        out.height = h;
        out.x = from.x + reach.x;
        out.y = from.y + reach.y;
        return out;
    }

    Conn &conn;
    ::Picture reader = None;
    XWin readDrawable = 0;
    ::Pixmap pixmap = None;
    ::Picture target = None;
    Area size;
    XWin drawnFrom = 0;
    uint64_t drawnVersion = 0;
    Area drawnReach;
};

ShrunkSource::ShrunkSource(Conn &conn) : impl_(std::make_unique<Impl>(conn)) {}
ShrunkSource::~ShrunkSource() = default;

SourceView ShrunkSource::Fit(const SourceView &source, raster::TexVertex *vertices,
                             std::size_t count, int width, int height)
{
    return impl_->Fit(source, vertices, count, width, height);
}

}  // namespace qmx
