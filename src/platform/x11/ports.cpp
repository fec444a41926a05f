#include "platform/x11/ports.h"

#include <functional>

namespace qmx {

MessagePool::MessagePool()
{
    for (IntuiMessage &m : messages_) m.ExecMessage.Platform = this;
}

IntuiMessage *MessagePool::Take()
{
    for (int i = 0; i < kSize; i++) {
        if (out_[i]) continue;
        out_[i] = true;
        IntuiMessage &m = messages_[i];
        m = IntuiMessage{};
        m.ExecMessage.Platform = this;
        return &m;
    }
    return nullptr;
}

bool MessagePool::Owns(const Message *message) const
{
    // Pointers into different objects compare only through std::less.
    const auto *im = reinterpret_cast<const IntuiMessage *>(message);
    std::less<const IntuiMessage *> before;
    return message && message->Platform == this && !before(im, messages_.data()) &&
           before(im, messages_.data() + kSize);
}

void MessagePool::Give(Message *message)
{
    if (!Owns(message)) return;
    const auto *im = reinterpret_cast<const IntuiMessage *>(message);
    out_[(std::size_t)(im - messages_.data())] = false;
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
            pool.Give(m);
    }
}

}  // namespace qmx
