#include "platform/wayland/library/platform.h"

#include <cstdlib>
#include <cstring>


namespace qmw {

Platform *g_platform = nullptr;

namespace {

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
    screen.Title = "Workbench";
    testPause = shared::TestPause();
    const shared::StatsWanted want = shared::StatsFromEnvironment();
    stats.wanted = want.wanted;
    stats.eachFrame = want.eachFrame;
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
