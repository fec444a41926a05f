#include "platform/x11/library/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/shared/libnames.h"

namespace qmx {

Platform *g_platform = nullptr;

namespace {

// Milliseconds as plain decimal digits; anything else is no value.  A day
// and more caps nothing a program waits for, and would not fit.
std::optional<std::chrono::milliseconds> Milliseconds(const char *text)
{
    if (!text || *text < '0' || *text > '9') return std::nullopt;
    errno = 0;
    char *end = nullptr;
    const unsigned long long ms = std::strtoull(text, &end, 10);
    if (*end || errno == ERANGE || ms > 24ull * 3600 * 1000) return std::nullopt;
    return std::chrono::milliseconds((int64_t)ms);
}

void Name(Library &lib, const char *name, uint16 version)
{
    lib.lib_Name = name;
    lib.lib_Version = version;
}

}  // namespace

Platform::Platform(std::unique_ptr<Conn> c) : conn(std::move(c))
{
    Name(exec, libname::kExec, 54);
    Name(dos, libname::kDos, 54);
    Name(graphics, libname::kGraphics, 54);
    Name(intuition.LibNode, libname::kIntuition, 54);
    Name(utility, libname::kUtility, 54);
    Name(gadtools, libname::kGadTools, 54);
    Name(p96, libname::kPicasso96, 54);
    startupExec.LibBase = &exec;
    startupExec.Version = 1;
    startupDos.LibBase = &dos;
    startupDos.Version = 1;

    screen.Title = "Workbench";
    testPause = Milliseconds(std::getenv("QUADMIRROR_TEST_PAUSE"));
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
    const char *want = std::getenv("QUADMIRROR_STATS");
    stats.eachFrame = want && std::strcmp(want, "frame") == 0;
    stats.wanted = stats.eachFrame || (want && std::strcmp(want, "1") == 0);
    injector = std::make_unique<Injector>(*conn, std::getenv("QUADMIRROR_INPUT"));
}

Platform::~Platform()
{
    for (OwnedInterface &o : interfaces) o.destroy(o.iface);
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
