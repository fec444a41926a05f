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
    if (!(w.idcmp & cls) || w.closed) return;
    p.stats.posted++;
    const int16 mx = (int16)(w.pointerX + w.window.BorderLeft);
    const int16 my = (int16)(w.pointerY + w.window.BorderTop);
    if (cls == IDCMP_MOUSEMOVE) {
        if (IntuiMessage *waiting = WaitingMove(w.port)) {
            waiting->MouseX = mx;
            waiting->MouseY = my;
            waiting->Qualifier = qualifier;
            return;
        }
    }
    MessagePool::Slot *slot = p.pool.Take(nullptr);
    IntuiMessage *m = slot ? &slot->message : nullptr;
    if (!m) {
        p.stats.dropped++;
        return;
    }
    if (cls == IDCMP_CLOSEWINDOW) p.closePosted = true;
    m->Class = cls;
    m->Code = code;
    m->Qualifier = qualifier;
    m->MouseX = mx;
    m->MouseY = my;
    m->IDCMPWindow = &w.window;
    w.port.queue.Push(&m->ExecMessage);
}

}  // namespace qmx
