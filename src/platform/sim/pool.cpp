#include "platform/sim/pool.h"

namespace sim {

MessagePool::Slot *MessagePool::Take(struct Window *window)
{
    for (Slot &slot : slots_) {
        if (slot.state != State::Free) continue;
        slot.message = {};
        slot.message.ExecMessage.mn_ReplyPort = replyPort_;
        slot.message.ExecMessage.Platform = &slot;
        slot.message.IDCMPWindow = window;
        slot.serial = ++serials_;
        slot.state = State::Held;
        return &slot;
    }
    return nullptr;
}

MessagePool::Slot *MessagePool::Find(const struct Message *message)
{
    for (Slot &slot : slots_)
        if (&slot.message.ExecMessage == message) return &slot;
    return nullptr;
}

const MessagePool::Slot *MessagePool::Find(const struct Message *message) const
{
    for (const Slot &slot : slots_)
        if (&slot.message.ExecMessage == message) return &slot;
    return nullptr;
}

void MessagePool::Queue(struct MsgPort &port, Slot &slot)
{
    port.queue.Push(&slot.message.ExecMessage);
    slot.state = State::Queued;
}

MessagePool::Slot *MessagePool::Pop(struct MsgPort &port)
{
    struct Message *m = port.queue.Pop();
    if (!m) return nullptr;
    Slot *slot = Find(m);
    slot->state = State::Held;
    return slot;
}

void MessagePool::Release(Slot &slot)
{
    slot.message = {};
    slot.state = State::Free;
}

void MessagePool::Drain(struct MsgPort &port)
{
    while (Slot *slot = Pop(port)) Release(*slot);
}

}  // namespace sim
