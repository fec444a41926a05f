#include "platform/shared/window_base.h"

namespace shared {

bool Post(MessagePool &pool, Stats &stats, WindowBase &w, uint32 cls, uint16 code, uint16 qualifier)
{
    if (!(w.idcmp & cls) || w.closed) return false;
    stats.posted++;
    const int16 mx = (int16)(w.pointerX + w.window.BorderLeft);
    const int16 my = (int16)(w.pointerY + w.window.BorderTop);
    if (cls == IDCMP_MOUSEMOVE) {
        if (IntuiMessage *waiting = WaitingMove(w.port)) {
            waiting->MouseX = mx;
            waiting->MouseY = my;
            waiting->Qualifier = qualifier;
            return false;
        }
    }
    MessagePool::Slot *slot = pool.Take(nullptr);
    IntuiMessage *m = slot ? &slot->message : nullptr;
    if (!m) {
        stats.dropped++;
        return false;
    }
    m->Class = cls;
    m->Code = code;
    m->Qualifier = qualifier;
    m->MouseX = mx;
    m->MouseY = my;
    m->IDCMPWindow = &w.window;
    w.port.queue.Push(&m->ExecMessage);
    return true;
}

}  // namespace shared
