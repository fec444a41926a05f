// The client-side way: the source area fetched from the source drawable, the triangles
// drawn here by the software compositor in bands over a few threads, the
// result sent to the window.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/x11/pixels/affine.h"
#include "platform/x11/pixels/bands.h"
#include "platform/x11/pixels/drawer.h"
#include "platform/x11/pixels/fetch_ahead.h"
#include "platform/x11/pixels/target_images.h"

namespace qmx {

namespace {

// Below this many pixels a frame is drawn on one thread.
constexpr long kBandedPixels = 1L << 17;
constexpr int kBandRows = 32;

// The cores this process may run on, not the machine's: under taskset or a
// container's CPU set, more threads than that only take turns.
int Helpers()
{
    cpu_set_t set;
    unsigned cores = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = (unsigned)CPU_COUNT(&set);
    if (cores == 0) cores = std::thread::hardware_concurrency();
    return (int)std::clamp(cores, 1u, 8u) - 1;
}

struct Target {
    Target(Conn &conn, bool shared) : images(conn, shared) {}
    TargetImages images;
    raster::Rect unsent;  // filled here, not yet written
    struct Fill {
        raster::Rect rect;
        uint32_t rgb;
    };
    std::vector<Fill> fills;  // not yet made in the picture
};

// The source pixels the triangles reach, with a pixel more around for the
// filter, within the drawable; never empty, so that positions beyond it
// clamp to its nearest edge.
raster::Rect SourceArea(const raster::TexVertex *v, std::size_t count, int rootW, int rootH)
{
    double s0 = INFINITY, t0 = INFINITY, s1 = -INFINITY, t1 = -INFINITY;
    for (std::size_t i = 0; i < count; i++) {
        if (!std::isfinite(v[i].s) || !std::isfinite(v[i].t)) continue;
        s0 = std::min(s0, (double)v[i].s);
        s1 = std::max(s1, (double)v[i].s);
        t0 = std::min(t0, (double)v[i].t);
        t1 = std::max(t1, (double)v[i].t);
    }
    if (!(s0 <= s1) || !(t0 <= t1)) return {0, 0, 1, 1};
    auto clampTo = [](double value, int lo, int hi) {
        return (int)std::clamp(value, (double)lo, (double)hi);
    };
    raster::Rect r;
    r.x0 = clampTo(std::floor(s0) - 1, 0, rootW - 1);
    r.y0 = clampTo(std::floor(t0) - 1, 0, rootH - 1);
    r.x1 = clampTo(std::ceil(s1) + 2, r.x0 + 1, rootW);
    r.y1 = clampTo(std::ceil(t1) + 2, r.y0 + 1, rootH);
    return r;
}

// Through shared memory a frame's stages overlap the next one's: the
// source of frame N + 1 is fetched and the picture of frame N - 1 read by
// the server while frame N is drawn here (see SourceFetch, TargetImages).
class ImageDrawer final : public Drawer {
public:
    // slow: for the tests of the choice of path, 50 ms more a frame.
    ImageDrawer(Conn &conn, bool shared, bool slow)
        : conn_(conn), shared_(shared), slow_(slow), source_(conn, shared), bands_(Helpers())
    {
        XState &x = conn.X();
        gc_ = XCreateGC(x.dpy, x.root, 0, nullptr);
        XSetGraphicsExposures(x.dpy, gc_, False);
        covers_.reserve(8);
    }
    ~ImageDrawer() override
    {
        targets_.clear();
        XFreeGC(conn_.X().dpy, gc_);
    }

    const char *Name() const override { return shared_ ? "shm" : "image"; }
    int Threads() const override { return bands_.Threads(); }

    bool Fill(XWin window, int width, int height, raster::Rect r, uint32_t rgb) override
    {
        DrawingScope scope(conn_);
        Target *t = TargetFor(window, width, height);
        if (!t) return false;
        // Made with the next composite, over the threads it draws on.
        t->fills.push_back({r, rgb});
        t->unsent = Union(t->unsent, r);
        return scope.Clean();
    }

    bool Composite(const CompositeJob &job) override
    {
        if (slow_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        DrawingScope scope(conn_);
        Target *t = TargetFor(job.window, job.width, job.height);
        if (!t) return false;
        const raster::Rect area =
            SourceArea(job.vertices, job.count, job.source.width, job.source.height);
        if (!source_.Get({job.source.drawable, job.source.version, area, job.source.live}))
            return false;
        source_.Ahead();

        Covers(*t);
        covers_.push_back(Intersect(Inside(UprightRect(job.vertices, job.count)), job.clip));
        const raster::Image dst = t->images.Next(covers_, source_.Handled(), bands_);
        MakeFills(*t, dst);
        local_.assign(job.vertices, job.vertices + job.count);
        for (raster::TexVertex &v : local_) {
            v.s -= (float)area.x0;
            v.t -= (float)area.y0;
        }
        Draw(dst, job.clip, job.filter);
        const raster::Rect out = Union(t->unsent, job.clip);
        t->unsent = {};
        if (!t->images.Write(job.window, gc_, out)) return false;
        conn_.Flush();
        return scope.Clean();
    }

    void Present() override
    {
        DrawingScope scope(conn_);
        for (auto &entry : targets_) {
            Target &t = *entry.second;
            if (Empty(t.unsent)) continue;
            Covers(t);
            const raster::Image dst = t.images.Next(covers_, source_.Handled(), bands_);
            MakeFills(t, dst);
            t.images.Write(entry.first, gc_, t.unsent);
            t.unsent = {};
        }
    }

    // Through shared memory the next frame waits for what it needs itself.
    void Finish() override
    {
        if (shared_) {
            conn_.Flush();
            return;
        }
        conn_.Sync();
    }

    void Sync() override { conn_.Sync(); }

    void Forget(XWin window) override
    {
        auto it = targets_.find(window);
        if (it == targets_.end()) return;
        it->second->images.Settle();
        targets_.erase(it);
    }

private:
    Target *TargetFor(XWin window, int width, int height)
    {
        std::unique_ptr<Target> &t = targets_[window];
        if (!t) t = std::make_unique<Target>(conn_, shared_);
        if (t->images.Width() != width || t->images.Height() != height) {
            if (!t->images.Resize(width, height)) {
                targets_.erase(window);
                return nullptr;
            }
        }
        return t.get();
    }

    // A pixel more inside on each side: a centre on an edge may go to
    // either side of it.
    static raster::Rect Inside(raster::Rect r)
    {
        if (Empty(r)) return r;
        return {r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1};
    }

    // What the pending fills overwrite whole.
    void Covers(const Target &t)
    {
        covers_.clear();
        for (const Target::Fill &f : t.fills) covers_.push_back(f.rect);
    }

    void MakeFills(Target &t, const raster::Image &dst)
    {
        for (const Target::Fill &f : t.fills) {
            const long pixels = (long)(f.rect.x1 - f.rect.x0) * (f.rect.y1 - f.rect.y0);
            const int rows = f.rect.y1 - f.rect.y0;
            const int count = pixels < kBandedPixels ? 1 : (rows + kBandRows - 1) / kBandRows;
            bands_.Run(count, [&](int i) {
                raster::Rect band = f.rect;
                if (count > 1) {
                    band.y0 = f.rect.y0 + i * kBandRows;
                    band.y1 = std::min(f.rect.y1, band.y0 + kBandRows);
                }
                raster::FillRect(dst, band, f.rgb);
            });
        }
        t.fills.clear();
    }

    void Draw(const raster::Image &dst, raster::Rect clip, raster::Filter filter)
    {
        raster::Image src = source_.View();
        const raster::ConstImage from{src.pixels, src.width, src.height, src.stride};
        const long pixels = (long)(clip.x1 - clip.x0) * (clip.y1 - clip.y0);
        const int rows = clip.y1 - clip.y0;
        const int count = pixels < kBandedPixels ? 1 : (rows + kBandRows - 1) / kBandRows;
        bands_.Run(count, [&](int i) {
            raster::Rect band = clip;
            if (count > 1) {
                band.y0 = clip.y0 + i * kBandRows;
                band.y1 = std::min(clip.y1, band.y0 + kBandRows);
            }
            raster::DrawTriangles(dst, from, local_.data(), local_.size(), band, filter);
        });
    }

    Conn &conn_;
    bool shared_;
    bool slow_;
    SourceFetch source_;
    std::unordered_map<XWin, std::unique_ptr<Target>> targets_;
    std::vector<raster::TexVertex> local_;
    std::vector<raster::Rect> covers_;
    GC gc_ = nullptr;
    Bands bands_;
};

}  // namespace

std::unique_ptr<Drawer> MakeImageDrawer(Conn &conn, bool shared)
{
    if (!PixelImage::Supported(conn, shared)) return nullptr;
    const char *fault = std::getenv("QUADMIRROR_TEST_FAULT");
    const bool slow = shared && fault && std::strcmp(fault, "slow-shm") == 0;
    return std::make_unique<ImageDrawer>(conn, shared, slow);
}

}  // namespace qmx
