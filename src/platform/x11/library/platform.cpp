#include "platform/x11/library/platform.h"

#include <cstdlib>
#include <cstring>


namespace qmx {

Platform *g_platform = nullptr;

namespace {

}  // namespace

Platform::Platform(std::unique_ptr<Conn> c) : conn(std::move(c))
{
    screen.Title = "Workbench";
    testPause = shared::TestPause();
    if (!conn) return;
    screen.Width = (int16)conn->ScreenWidth();
    screen.Height = (int16)conn->ScreenHeight();
    tracker = std::make_unique<Tracker>(*conn, screen, intuition, screenBitmap);
    tracker->Start();
    const char *path = std::getenv("QUADMIRROR_DRAW");
    // QUADMIRROR_DAMAGE=0 takes every source as changed (for measuring).
    const char *damage = std::getenv("QUADMIRROR_DAMAGE");
    sources = std::make_unique<SourceReader>(*conn, !(damage && std::strcmp(damage, "0") == 0));
    shrunk = std::make_unique<ShrunkSource>(*conn);
    std::unique_ptr<Drawer> inner = MakeDrawer(*conn, path ? path : "");
    if (inner) {
        auto unchanged = std::make_unique<UnchangedFrames>(std::move(inner));
        frames = unchanged.get();
        drawer = std::move(unchanged);
    }
    const shared::StatsWanted want = shared::StatsFromEnvironment();
    stats.wanted = want.wanted;
    stats.eachFrame = want.eachFrame;
    injector = std::make_unique<Injector>(*conn, std::getenv("QUADMIRROR_INPUT"));
}

Platform::~Platform()
{
    injector.reset();
    if (tracker) {
        tracker->CloseOwn([&](WindowRecord &r) {
            if (drawer) drawer->Forget(r.xwin);
            Empty(r.port, pool);
        });
    }
    frames = nullptr;
    drawer.reset();
    shrunk.reset();
    sources.reset();
    tracker.reset();
}

void Post(Platform &p, WindowRecord &w, uint32 cls, uint16 code, uint16 qualifier)
{
    if (shared::Post(p.pool, p.stats, w, cls, code, qualifier) && cls == IDCMP_CLOSEWINDOW)
        p.closePosted = true;
}

}  // namespace qmx
