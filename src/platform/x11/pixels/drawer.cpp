// The choice of drawing path.
#include "platform/x11/pixels/drawer.h"

#include "platform/x11/pixels/affine.h"

namespace qmx {

namespace {

// Measured under Xvfb (bench/x11): with any turn, fetching the pixels,
// drawing here and sending them back through shared memory is two to four
// times the server's bilinear RENDER; an unturned stretch is what RENDER
// has fast code for, and there it wins, up to four times at 640x480; an
// unstretched one is a plain copy there.
class BestOfBoth final : public Drawer {
public:
    BestOfBoth(std::unique_ptr<Drawer> shared, std::unique_ptr<Drawer> render)
        : shared_(std::move(shared)), render_(std::move(render))
    {}

    const char *Name() const override { return last_->Name(); }
    int Threads() const override { return last_->Threads(); }

    bool Fill(XWin window, int width, int height, raster::Rect rect, uint32_t rgb) override
    {
        return shared_->Fill(window, width, height, rect, rgb);
    }

    bool Composite(const CompositeJob &job) override
    {
        if (!UnturnedJob(job)) {
            last_ = shared_.get();
            return shared_->Composite(job);
        }
        // Fills kept back for this frame go out ahead of RENDER's picture.
        shared_->Present();
        last_ = render_.get();
        return render_->Composite(job);
    }

    // One round trip serves both: they share the connection.
    void Finish() override { shared_->Finish(); }
    void Present() override { shared_->Present(); }

    void Forget(XWin window) override
    {
        shared_->Forget(window);
        render_->Forget(window);
    }

private:
    std::unique_ptr<Drawer> shared_, render_;
    Drawer *last_ = shared_.get();
};

}  // namespace

bool UnturnedJob(const CompositeJob &job)
{
    Affine first, next;
    if (job.count < 3 || !AffineOf(job.vertices, &first) || !Unturned(first)) return false;
    for (std::size_t i = 3; i + 3 <= job.count; i += 3)
        if (!AffineOf(job.vertices + i, &next) || !SameMap(first, next)) return false;
    return !Empty(UprightRect(job.vertices, job.count));
}

std::unique_ptr<Drawer> ChooseDrawer(std::string_view path, const DrawerMaker &make)
{
    std::unique_ptr<Drawer> drawer;
    if (path == "render") drawer = make(DrawerKind::Render);
    if (!drawer && path == "image") drawer = make(DrawerKind::Image);
    if (!drawer && path == "shm") drawer = make(DrawerKind::Shared);
    if (drawer) return drawer;

    std::unique_ptr<Drawer> shared = make(DrawerKind::Shared);
    std::unique_ptr<Drawer> render = make(DrawerKind::Render);
    if (shared && render) return std::make_unique<BestOfBoth>(std::move(shared), std::move(render));
    // Without shared memory (a display across the network) the pixels would
    // cross the connection twice a frame: RENDER is far ahead then.
    if (render) return render;
    if (shared) return shared;
    return make(DrawerKind::Image);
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
