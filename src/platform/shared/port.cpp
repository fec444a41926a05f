#include "platform/shared/port.h"

namespace shared {

struct Message *GetMsg(struct MsgPort *port)
{
    if (!port || port->kind != MsgPort::Kind::Queue) return nullptr;
    return port->queue.Pop();
}

void ReplyMsg(struct Message *message, MessagePool &pool, Forwarder forward)
{
    if (!message) return;
    if (message->mn_ReplyPort)
        PutMsg(message->mn_ReplyPort, message, pool, forward);
    else
        pool.Release(message);
}

void PutMsg(struct MsgPort *port, struct Message *message, MessagePool &pool, Forwarder forward)
{
    if (!port || !message) return;
    if (port->kind == MsgPort::Kind::Queue) {
        port->queue.Push(message);
        return;
    }
    // Only input messages have a counterpart in the other window.
    if (pool.Owns(message))
        forward(port->window, *reinterpret_cast<const struct IntuiMessage *>(message));
    if (message->mn_ReplyPort != port) ReplyMsg(message, pool, forward);
}

struct IntuiMessage *WaitingMove(struct MsgPort &port)
{
    if (!port.queue.tail) return nullptr;
    auto *im = reinterpret_cast<struct IntuiMessage *>(port.queue.tail);
    return im->Class == IDCMP_MOUSEMOVE ? im : nullptr;
}

void Empty(struct MsgPort &port, MessagePool &pool)
{
    while (struct Message *m = port.queue.Pop()) {
        if (m->mn_ReplyPort)
            m->mn_ReplyPort->queue.Push(m);
        else
            pool.Release(m);
    }
}

}  // namespace shared
