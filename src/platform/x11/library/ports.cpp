#include "platform/x11/library/ports.h"

namespace qmx {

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

}  // namespace qmx
