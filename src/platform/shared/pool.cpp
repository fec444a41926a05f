#include "platform/shared/pool.h"

namespace shared {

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

void MessagePool::Queue(MessageQueue &queue, Slot &slot)
{
    queue.Push(&slot.message.ExecMessage);
    slot.state = State::Queued;
}

MessagePool::Slot *MessagePool::Pop(MessageQueue &queue)
{
    struct Message *m = queue.Pop();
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

void MessagePool::Release(struct Message *message)
{
    if (Slot *slot = Find(message)) Release(*slot);
}

void MessagePool::Drain(MessageQueue &queue)
{
    while (Slot *slot = Pop(queue)) Release(*slot);
}

}  // namespace shared
