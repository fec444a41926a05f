#include "platform/x11/pixels/shrunk_source.h"

#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <cmath>

#include "platform/x11/connection/xlib.h"

namespace qmx {

namespace {

// The widest strip of source columns copied out at a time: 128 MB in the
// server for a target 4096 high.
constexpr int kStrip = 8192;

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

// What pixman (RENDER in Xvfb and in most drivers) samples at all: an
// image under 2 GB and under 32767 pixels a side, sampled at positions that
// stay within 16.16 fixed point with a step of kx, ky source pixels per
// target pixel (the target's area and a pixel around it, the filter's
// reach included).  Beyond that a composite silently draws nothing.
bool Readable(const SourceView &from, const Area &reach, double kx, double ky)
{
    constexpr double kMost = 32767;
    if (from.width >= kMost || from.height >= kMost) return false;
    if ((long)from.width * from.height * 4 > 0x7FFFFFFFL) return false;
    return reach.x + reach.w + 2 * kx + 2 < kMost && reach.y + reach.h + 2 * ky + 2 < kMost;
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
        XState &x = conn.X();
        if (reader) XRenderFreePicture(x.dpy, reader);
        if (rowsGc) XFreeGC(x.dpy, rowsGc);
        if (rows) XFreePixmap(x.dpy, rows);
        reader = None;
        rowsGc = nullptr;
        rows = None;
        readFrom = 0;
        rowsSize = {};
    }

    // The source drawable's depth and its format for RENDER.
    bool Describe(XWin drawable)
    {
        if (described == drawable) return true;
        described = 0;
        XState &x = conn.X();
        ::Window root;
        int px, py;
        unsigned int pw, ph, pb;
        if (!XGetGeometry(x.dpy, drawable, &root, &px, &py, &pw, &ph, &pb, &depth)) return false;
        format = depth == (unsigned)x.depth ? XRenderFindVisualFormat(x.dpy, x.visual)
                 : depth == 32              ? XRenderFindStandardFormat(x.dpy, PictStandardARGB32)
                                            : nullptr;
        if (!format) return false;
        described = drawable;
        return true;
    }

    // A picture of its own, so that the transform given here never meets
    // the one a drawer gives the source's picture.
    void Reader(XWin drawable)
    {
        XState &x = conn.X();
        XRenderPictureAttributes attrs{};
        attrs.repeat = RepeatPad;
        reader = XRenderCreatePicture(x.dpy, drawable, format, CPRepeat, &attrs);
        XRenderSetPictureFilter(x.dpy, reader, FilterBilinear, nullptr, 0);
    }

    // Drawn in one composite with bilinear sampling both ways, where the
    // server's RENDER (pixman under Xvfb and most drivers) can take it
    // straight from the drawable.
    void DrawDirect(const SourceView &from, const Area &reach, int w, int h)
    {
        XState &x = conn.X();
        if (readFrom != from.drawable || rows) {
            FreeReader();
            Reader(from.drawable);
            readFrom = from.drawable;
        }
        const double kx = (double)reach.w / w, ky = (double)reach.h / h;
        // RENDER maps pixel centres to positions: the target's continuous
        // coordinates scaled back onto the area reached.
        XTransform t{{{XDoubleToFixed(kx), 0, XDoubleToFixed(reach.x)},
                      {0, XDoubleToFixed(ky), XDoubleToFixed(reach.y)},
                      {0, 0, XDoubleToFixed(1)}}};
        XRenderSetPictureTransform(x.dpy, reader, &t);
        XRenderComposite(x.dpy, PictOpSrc, reader, None, target, 0, 0, 0, 0, 0, 0, (unsigned)w,
                         (unsigned)h);
    }

    // Otherwise the rows the target stands for are copied out (whole
    // rows, nearest) a strip of columns at a time into a pixmap of the
    // target's height, and RENDER scales each strip only across, its
    // positions counted from the strip's first column.
    void DrawInStrips(const SourceView &from, const Area &reach, int w, int h)
    {
        XState &x = conn.X();
        const double kx = (double)reach.w / w, sy = (double)h / reach.h;
        // Target columns per strip: their source columns, a pixel more on
        // either side for the filter, fit in kStrip.
        const int perStrip = std::max(1, (int)((kStrip - 4) / kx));
        const int stripW = std::min(kStrip, from.width);
        if (!rows || rowsSize.w != stripW || rowsSize.h != h || readFrom != from.drawable) {
            FreeReader();
            rows = XCreatePixmap(x.dpy, x.root, (unsigned)stripW, (unsigned)h, depth);
            rowsGc = XCreateGC(x.dpy, rows, 0, nullptr);
            XSetGraphicsExposures(x.dpy, rowsGc, False);
            Reader(rows);
            readFrom = from.drawable;
            rowsSize = {0, 0, stripW, h};
        }
        for (int d0 = 0; d0 < w; d0 += perStrip) {
            const int d1 = std::min(w, d0 + perStrip);
            const int s0 = std::max(0, (int)std::floor(reach.x + d0 * kx) - 1);
            const int s1 =
                std::min({from.width, (int)std::ceil(reach.x + d1 * kx) + 1, s0 + stripW});
            for (int j = 0; j < h; j++) {
                const int y =
                    std::clamp(reach.y + (int)((j + 0.5) / sy), reach.y, reach.y + reach.h - 1);
                XCopyArea(x.dpy, from.drawable, rows, rowsGc, s0, y, (unsigned)(s1 - s0), 1, 0, j);
            }
            // At the source's right edge the filter reaches a column past
            // it, which must repeat the edge as RepeatPad would, not hold
            // an earlier strip's.
            if (s1 - s0 < stripW)
                XCopyArea(x.dpy, rows, rows, rowsGc, s1 - s0 - 1, 0, 1, (unsigned)h, s1 - s0, 0);
            XTransform t{{{XDoubleToFixed(kx), 0, XDoubleToFixed(reach.x - s0)},
                          {0, XDoubleToFixed(1), 0},
                          {0, 0, XDoubleToFixed(1)}}};
            XRenderSetPictureTransform(x.dpy, reader, &t);
            XRenderComposite(x.dpy, PictOpSrc, reader, None, target, d0, 0, 0, 0, d0, 0,
                             (unsigned)(d1 - d0), (unsigned)h);
        }
    }

    void Draw(const SourceView &from, const Area &reach, int w, int h)
    {
        if (Readable(from, reach, (double)reach.w / w, (double)reach.h / h))
            DrawDirect(from, reach, w, h);
        else
            DrawInStrips(from, reach, w, h);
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
        // A drawer's step through the source, at most: the mirror's
        // smaller side spanning both of the source's.
        const double step = (double)(reach.w + reach.h) / std::max(1, std::min(width, height));
        if ((long)reach.w * reach.h <= kMostPixels && Readable(from, reach, step, step)) {
            // Small again: what is kept here (and the source pixmap the
            // reader holds in the server) goes at once.
            if (pixmap) FreeTarget();
            if (reader) FreeReader();
            return from;
        }
        // Not below 8: a strip's step then stays within what RENDER samples.
        const int side = std::clamp(std::max(width, height), 8, kMostSide);
        const int w = std::min(reach.w, side), h = std::min(reach.h, side);
        if (!Describe(from.drawable)) return from;
        Target(w, h);
        if (from.drawable != drawnFrom || from.version != drawnVersion || !(reach == drawnReach)) {
            Draw(from, reach, w, h);
            drawnFrom = from.drawable;
            drawnVersion = from.version;
            drawnReach = reach;
        }
        const double sx = (double)w / reach.w, sy = (double)h / reach.h;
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
    XWin described = 0;
    unsigned int depth = 0;
    XRenderPictFormat *format = nullptr;
    ::Picture reader = None;
    XWin readFrom = 0;  // the source the reader serves
    ::Pixmap rows = None;
    GC rowsGc = nullptr;
    Area rowsSize;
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
