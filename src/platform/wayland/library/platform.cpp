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
    if (shared::Post(p.pool, p.stats, w, cls, code, qualifier) && cls == IDCMP_CLOSEWINDOW)
        p.closePosted = true;
}

}  // namespace qmw
