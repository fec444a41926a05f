#include "platform/wayland/library/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/shared/libnames.h"

namespace qmw {

Platform *g_platform = nullptr;

namespace {

// Milliseconds as plain decimal digits; anything else is no value.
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

bool InputBacklog::Push(const InputEvent &e)
{
    bool kept = true;
    if (count_ == kMost) {
        Pop();
        kept = false;
    }
    ring_[(head_ + count_) % kMost] = e;
    count_++;
    return kept;
}

void InputBacklog::Pop()
{
    if (!count_) return;
    head_ = (head_ + 1) % kMost;
    count_--;
}

Platform::Platform(std::unique_ptr<Display> d, std::unique_ptr<Casting> c)
    : display(std::move(d)), casting(std::move(c))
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
    const char *want = std::getenv("QUADMIRROR_STATS");
    stats.eachFrame = want && std::strcmp(want, "frame") == 0;
    stats.wanted = stats.eachFrame || (want && std::strcmp(want, "1") == 0);
    if (!display) return;
    seat = std::make_unique<Seat>(display->seat, [this](const InputEvent &e) { OnInput(e); });
    display->Roundtrip();  // the seat's capabilities
    const int count = casting ? casting->Count() : 0;
    for (int i = 0; i < count; i++) {
        auto r = std::make_unique<WindowRecord>();
        r->index = i;
        r->port.kind = MsgPort::Kind::Forward;
        r->port.window = r.get();
        r->window.WScreen = &screen;
        r->window.RPort = &r->rport;
        r->window.UserPort = &r->port;
        r->window.Platform = r.get();
        r->rport.BitMap = &screenBitmap;
        r->rport.Platform = r.get();
        shared.push_back(std::move(r));
    }
    slots.resize((std::size_t)count);
    placed.resize((std::size_t)count);
    Refresh();
}

Platform::~Platform()
{
    for (OwnedInterface &o : interfaces) o.destroy(o.iface);
    for (auto &r : own) {
        Empty(r->port, pool);
        r->mirror.reset();
    }
    seat.reset();
    casting.reset();
    display.reset();
}

WindowRecord *Platform::OwnOpen() const
{
    for (const auto &r : own)
        if (!r->closed) return r.get();
    return nullptr;
}

IntuiMessage *WaitingMove(MsgPort &port)
{
    if (!port.queue.tail) return nullptr;
    auto *im = reinterpret_cast<IntuiMessage *>(port.queue.tail);
    return im->Class == IDCMP_MOUSEMOVE ? im : nullptr;
}

void Empty(MsgPort &port, MessagePool &pool)
{
    while (Message *m = port.queue.Pop()) {
        if (m->mn_ReplyPort)
            m->mn_ReplyPort->queue.Push(m);
        else
            pool.Release(m);
    }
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

}  // namespace qmw
