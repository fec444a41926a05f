// The choice of drawing path.
#include "platform/x11/pixels/drawer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/x11/pixels/affine.h"

namespace qmx {

namespace {

constexpr int kRender = 0, kShared = 1;

// The source pixels the triangles sample, as a count.
long long ReadArea(const CompositeJob &job)
{
    float s0 = INFINITY, t0 = INFINITY, s1 = -INFINITY, t1 = -INFINITY;
    for (std::size_t i = 0; i < job.count; i++) {
        const raster::TexVertex &v = job.vertices[i];
        if (!std::isfinite(v.s) || !std::isfinite(v.t)) continue;
        s0 = std::fmin(s0, v.s);
        s1 = std::fmax(s1, v.s);
        t0 = std::fmin(t0, v.t);
        t1 = std::fmax(t1, v.t);
    }
    if (!(s0 <= s1 && t0 <= t1)) return 1;
    return (long long)std::fmin((double)(s1 - s0 + 1) * (t1 - t0 + 1), 1e15);
}

// Which of RENDER and shared memory is faster depends on the server: under
// Xvfb, RENDER being pixman there, a turn drawn here is several times the
// server's and an unturned stretch the reverse; a server drawing RENDER on
// the GPU can be far ahead for all of them.  So each kind of frame is
// drawn by both over its first frames, each timed with a round trip, and
// the faster one keeps it.  Until then the one that wins under Xvfb goes
// first.
class MeasuredDrawer final : public Drawer {
public:
    MeasuredDrawer(std::unique_ptr<Drawer> render, std::unique_ptr<Drawer> shared)
        : paths_{std::move(render), std::move(shared)}, choice_({kRender, kRender, kShared})
    {
        fills_.reserve(4);
        for (auto &why : why_) why[0] = 0;
    }

    const char *Name() const override { return last_->Name(); }
    int Threads() const override { return last_->Threads(); }
    const char *Why() const override
    {
        return choice_.Chosen(lastKind_) ? why_[(int)lastKind_] : "measuring";
    }

    // Kept until the frame's composite names the path they go with: sent
    // through the other, a clear would cost what the choice saved.
    bool Fill(XWin window, int width, int height, raster::Rect rect, uint32_t rgb) override
    {
        fills_.push_back({window, width, height, rect, rgb});
        return true;
    }

    bool Composite(const CompositeJob &job) override
    {
        const FrameKind kind = KindOf(job);
        const PathChoice::Plan plan =
            choice_.Next(kind, (long long)job.width * job.height, ReadArea(job));
        Drawer &d = *paths_[plan.path];
        last_ = &d;
        lastKind_ = kind;
        const auto start = std::chrono::steady_clock::now();
        SendFills(job.window, d);
        const bool drawn = d.Composite(job);
        if (!plan.measuring) return drawn;
        d.Sync();
        choice_.Took(kind, std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - start)
                               .count());
        if (choice_.Chosen(kind)) Explain(kind);
        return drawn;
    }

    // The way that drew last knows how much of it the server may still
    // hold: RENDER waits for all, shared memory for what its next frame needs.
    void Finish() override { last_->Finish(); }
    void Sync() override { last_->Sync(); }

    void Present() override
    {
        SendFills(0, *last_);
        for (auto &path : paths_) path->Present();
    }

    void Forget(XWin window) override
    {
        std::erase_if(fills_, [&](const PendingFill &f) { return f.window == window; });
        for (auto &path : paths_) path->Forget(window);
    }

private:
    struct PendingFill {
        XWin window;
        int width, height;
        raster::Rect rect;
        uint32_t rgb;
    };

    // The pending fills of one window, or of all for 0.
    void SendFills(XWin window, Drawer &d)
    {
        std::erase_if(fills_, [&](const PendingFill &f) {
            if (window && f.window != window) return false;
            d.Fill(f.window, f.width, f.height, f.rect, f.rgb);
            return true;
        });
    }

    void Explain(FrameKind kind)
    {
        std::snprintf(why_[(int)kind], sizeof why_[0], "measured (%s %.2f ms, %s %.2f ms)",
                      paths_[kRender]->Name(), choice_.Milliseconds(kind, kRender),
                      paths_[kShared]->Name(), choice_.Milliseconds(kind, kShared));
    }

    std::unique_ptr<Drawer> paths_[2];
    PathChoice choice_;
    Drawer *last_ = paths_[kShared].get();
    FrameKind lastKind_ = FrameKind::Turned;
    std::vector<PendingFill> fills_;
    char why_[kFrameKinds][64];
};

std::unique_ptr<Drawer> Because(std::unique_ptr<Drawer> drawer, const char *why)
{
    if (drawer) drawer->SetWhy(why);
    return drawer;
}

}  // namespace

bool UnturnedJob(const CompositeJob &job)
{
    Affine first, next;
    if (job.count < 3 || !AffineOf(job.vertices, &first) || !Unturned(first)) return false;
    for (std::size_t i = 3; i + 3 <= job.count; i += 3)
        if (!AffineOf(job.vertices + i, &next) || !SameMap(first, next)) return false;
    return !Empty(UprightRect(job.vertices, job.count));
}

FrameKind KindOf(const CompositeJob &job)
{
    if (!UnturnedJob(job)) return FrameKind::Turned;
    Affine m;
    AffineOf(job.vertices, &m);
    // As RENDER's drawer tells a plain copy from a stretch.
    const double tiny = 1e-9, whole = 1e-6;
    const bool copy = std::fabs(m.a - 1) <= tiny && std::fabs(m.e - 1) <= tiny &&
                      std::fabs(m.c - std::round(m.c)) <= whole &&
                      std::fabs(m.f - std::round(m.f)) <= whole;
    return copy ? FrameKind::Copy : FrameKind::Stretch;
}

std::unique_ptr<Drawer> ChooseDrawer(std::string_view path, const DrawerMaker &make)
{
    std::unique_ptr<Drawer> drawer;
    if (path == "render") drawer = make(DrawerKind::Render);
    if (!drawer && path == "image") drawer = make(DrawerKind::Image);
    if (!drawer && path == "shm") drawer = make(DrawerKind::Shared);
    if (drawer) return Because(std::move(drawer), "forced");

    std::unique_ptr<Drawer> shared = make(DrawerKind::Shared);
    std::unique_ptr<Drawer> render = make(DrawerKind::Render);
    if (shared && render)
        return std::make_unique<MeasuredDrawer>(std::move(render), std::move(shared));
    // Without shared memory (a display across the network) the pixels would
    // cross the connection twice a frame: RENDER is far ahead then.
    if (render) return Because(std::move(render), "only one");
    if (shared) return Because(std::move(shared), "only one");
    return Because(make(DrawerKind::Image), "only one");
}

std::unique_ptr<Drawer> MakeDrawer(Conn &conn, std::string_view path)
{
    return ChooseDrawer(path, [&](DrawerKind kind) -> std::unique_ptr<Drawer> {
        switch (kind) {
        case DrawerKind::Render: return MakeRenderDrawer(conn);
        case DrawerKind::Image: return MakeImageDrawer(conn, false);
        case DrawerKind::Shared: return MakeImageDrawer(conn, true);
        }
        return nullptr;
    });
}

}  // namespace qmx
