// The server-side way: RENDER samples the source through a picture
// transform; an exact translation goes out as a plain copy.
// Triangles that share one affine map (the two halves of a turned
// rectangle) go out as one composite; an upright rectangle needs no mask.
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/x11/pixels/affine.h"
#include "platform/x11/pixels/drawer.h"
#include "platform/x11/connection/xlib.h"

namespace qmx {

namespace {

// 16.16 fixed point, saturated: RENDER's coordinates are 16-bit anyway.
XFixed Fixed(double value)
{
    return (XFixed)std::clamp(std::round(value * 65536.0), -2147483647.0, 2147483647.0);
}

// Whole-pixel offsets, where the map is one.
bool Translation(const Affine &m, int *dx, int *dy)
{
    const double tiny = 1e-9, whole = 1e-6;
    if (std::fabs(m.a - 1) > tiny || std::fabs(m.e - 1) > tiny || std::fabs(m.b) > tiny ||
        std::fabs(m.d) > tiny)
        return false;
    const double rx = std::round(m.c), ry = std::round(m.f);
    if (std::fabs(m.c - rx) > whole || std::fabs(m.f - ry) > whole || std::fabs(rx) > 32767 ||
        std::fabs(ry) > 32767)
        return false;
    *dx = (int)rx;
    *dy = (int)ry;
    return true;
}

// Without a default, a filter added to the compositor is a warning here
// until RENDER is given its counterpart.
const char *RenderFilter(raster::Filter filter)
{
    switch (filter) {
    case raster::Filter::Nearest: return FilterNearest;
    case raster::Filter::Bilinear: return FilterBilinear;
    }
    return FilterNearest;
}

class RenderDrawer final : public Drawer {
public:
    // windowFormat: the format of the windows' pictures, the screen's but for
    // a test of a refused frame; slow: for the tests of the choice of path.
    RenderDrawer(Conn &conn, XRenderPictFormat *a8, XRenderPictFormat *windowFormat, bool slow)
        : conn_(conn), a8_(a8), windowFormat_(windowFormat), slow_(slow)
    {}
    ~RenderDrawer() override
    {
        XState &x = conn_.X();
        for (auto &entry : pictures_) XRenderFreePicture(x.dpy, entry.second);
    }

    const char *Name() const override { return "render"; }

    bool Fill(XWin window, int, int, raster::Rect r, uint32_t rgb) override
    {
        fills_.push_back({window, r, rgb});
        return true;
    }

    void Present() override
    {
        DrawingScope scope(conn_);
        SendFills(0);
    }

    bool Composite(const CompositeJob &job) override
    {
        if (slow_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        XState &x = conn_.X();
        DrawingScope scope(conn_);
        SendFills(job.window);
        const Picture dst = PictureOf(job.window);
        XRectangle clip{(short)job.clip.x0, (short)job.clip.y0,
                        (unsigned short)(job.clip.x1 - job.clip.x0),
                        (unsigned short)(job.clip.y1 - job.clip.y0)};
        // Sent only when it changes: at hundreds of frames a second every
        // request counts.
        Clip &kept = clips_[job.window];
        if (!kept.set || kept.rect.x != clip.x || kept.rect.y != clip.y ||
            kept.rect.width != clip.width || kept.rect.height != clip.height) {
            XRenderSetPictureClipRectangles(x.dpy, dst, 0, 0, &clip, 1);
            kept = {true, clip};
        }
        const Picture src = job.source.picture;
        if (src != sampled_.picture) sampled_ = {src};

        const raster::TexVertex *v = job.vertices;
        std::size_t i = 0;
        while (i + 3 <= job.count) {
            Affine map;
            if (!AffineOf(v + i, &map)) {
                i += 3;
                continue;
            }
            std::size_t end = i + 3;
            Affine next;
            while (end + 3 <= job.count && AffineOf(v + end, &next) && SameMap(map, next)) end += 3;
            Draw(src, dst, map, v + i, end - i, job.clip, job.filter);
            i = end;
        }
        // The server answers later; a refusal arriving then fails the next
        // frame.
        return scope.Clean();
    }

    void Finish() override { conn_.Sync(); }

    void Forget(XWin window) override
    {
        std::erase_if(fills_, [&](const PendingFill &f) { return f.window == window; });
        clips_.erase(window);
        auto it = pictures_.find(window);
        if (it == pictures_.end()) return;
        XRenderFreePicture(conn_.X().dpy, it->second);
        pictures_.erase(it);
    }

private:
    struct PendingFill {
        XWin window;
        raster::Rect rect;
        uint32_t rgb;
    };

    // The pending fills of one window, or of all for 0.
    void SendFills(XWin window)
    {
        XState &x = conn_.X();
        std::erase_if(fills_, [&](const PendingFill &f) {
            if (window && f.window != window) return false;
            const Picture dst = PictureOf(f.window);
            XRenderPictureAttributes attrs{};
            attrs.clip_mask = None;
            XRenderChangePicture(x.dpy, dst, CPClipMask, &attrs);
            clips_[f.window].set = false;
            XRenderColor color{(unsigned short)(((f.rgb >> 16) & 0xFF) * 257),
                               (unsigned short)(((f.rgb >> 8) & 0xFF) * 257),
                               (unsigned short)((f.rgb & 0xFF) * 257), 0xFFFF};
            XRenderFillRectangle(x.dpy, PictOpSrc, dst, &color, f.rect.x0, f.rect.y0,
                                 (unsigned)(f.rect.x1 - f.rect.x0),
                                 (unsigned)(f.rect.y1 - f.rect.y0));
            return true;
        });
    }

    Picture PictureOf(XWin window)
    {
        Picture &p = pictures_[window];
        if (!p) p = XRenderCreatePicture(conn_.X().dpy, window, windowFormat_, 0, nullptr);
        return p;
    }

    // With the source offset equal to the destination's, the transform maps
    // destination positions straight to source positions.
    void Draw(Picture src, Picture dst, const Affine &m, const raster::TexVertex *v,
              std::size_t count, raster::Rect clip, raster::Filter filter)
    {
        XState &x = conn_.X();
        const raster::Rect upright = Intersect(UprightRect(v, count), clip);
        const bool rect = !Empty(upright);
        int dx = 0, dy = 0;
        // Every sample then falls on a pixel's centre: no filter, no
        // transform, the server's plain copy.
        const bool copy = rect && Translation(m, &dx, &dy);
        XTransform t{{{Fixed(copy ? 1 : m.a), Fixed(copy ? 0 : m.b), Fixed(copy ? 0 : m.c)},
                      {Fixed(copy ? 0 : m.d), Fixed(copy ? 1 : m.e), Fixed(copy ? 0 : m.f)},
                      {0, 0, XDoubleToFixed(1)}}};
        // Nothing else gives a source picture a transform or a filter.
        const raster::Filter sampling = copy ? raster::Filter::Nearest : filter;
        if (!sampled_.set || std::memcmp(&sampled_.transform, &t, sizeof t) != 0) {
            XRenderSetPictureTransform(x.dpy, src, &t);
            sampled_.transform = t;
        }
        if (!sampled_.set || sampled_.filter != sampling) {
            XRenderSetPictureFilter(x.dpy, src, RenderFilter(sampling), nullptr, 0);
            sampled_.filter = sampling;
        }
        sampled_.set = true;

        if (rect) {
            XRenderComposite(x.dpy, PictOpSrc, src, None, dst, upright.x0 + dx, upright.y0 + dy, 0,
                             0, upright.x0, upright.y0, (unsigned)(upright.x1 - upright.x0),
                             (unsigned)(upright.y1 - upright.y0));
            return;
        }
        triangles_.clear();
        for (std::size_t i = 0; i + 3 <= count; i += 3) {
            XTriangle tri;
            XPointFixed *p[3] = {&tri.p1, &tri.p2, &tri.p3};
            for (int k = 0; k < 3; k++) *p[k] = {Fixed(v[i + k].x), Fixed(v[i + k].y)};
            triangles_.push_back(tri);
        }
        if (triangles_.empty()) return;
        // RENDER offsets the source by (xSrc, ySrc) minus the first vertex's
        // whole pixel, so passing that pixel keeps the offset at zero.  The
        // source is opaque, so Over with the triangles' coverage replaces
        // what they cover, as Src does, and leaves the rest alone.
        const int fx = triangles_[0].p1.x >> 16, fy = triangles_[0].p1.y >> 16;
        XRenderCompositeTriangles(x.dpy, PictOpOver, src, dst, a8_, fx, fy, triangles_.data(),
                                  (int)triangles_.size());
    }

    Conn &conn_;
    XRenderPictFormat *a8_;
    XRenderPictFormat *windowFormat_;
    bool slow_;
    std::unordered_map<XWin, Picture> pictures_;
    struct Clip {
        bool set = false;
        XRectangle rect{};
    };
    std::unordered_map<XWin, Clip> clips_;
    // What the source picture was last given.
    struct Sampled {
        Picture picture = None;
        bool set = false;
        XTransform transform{};
        raster::Filter filter = raster::Filter::Nearest;
    } sampled_;
    std::vector<XTriangle> triangles_;
    std::vector<PendingFill> fills_;
};

}  // namespace

std::unique_ptr<Drawer> MakeRenderDrawer(Conn &conn)
{
    XState &x = conn.X();
    XRenderPictFormat *format = XRenderFindVisualFormat(x.dpy, x.visual);
    XRenderPictFormat *a8 = XRenderFindStandardFormat(x.dpy, PictStandardA8);
    if (!format || !a8) return nullptr;
    // For the tests of a refused frame: the windows' pictures made in a
    // format that does not match them, which the server refuses.  For those
    // of the choice of path: 50 ms more a frame.
    const char *fault = std::getenv("QUADMIRROR_TEST_FAULT");
    const bool mismatch = fault && std::strcmp(fault, "picture-format") == 0;
    const bool slow = fault && std::strcmp(fault, "slow-render") == 0;
    return std::make_unique<RenderDrawer>(conn, a8, mismatch ? a8 : format, slow);
}

}  // namespace qmx
