// The fixed pool of input messages: no message is allocated while the
// program runs.
#pragma once

#include <array>
#include <cstdint>

#include "platform/intuition.h"
#include "platform/shared/queue.h"

namespace shared {

inline constexpr std::size_t PoolSize = 64;

class MessagePool {
public:
    enum class State { Free, Queued, Held };

    struct Slot {
        struct IntuiMessage message {};
        State state = State::Free;
        uint64_t serial = 0;  // "msg:N" while handed out
    };

    explicit MessagePool(struct MsgPort *replyPort) : replyPort_(replyPort) {}

    // A free message with a new serial, blank but for its reply port and
    // window; none when every message is out.
    Slot *Take(struct Window *window);
    // The slot of a message of the pool; none for any other pointer.
    Slot *Find(const struct Message *message);
    const Slot *Find(const struct Message *message) const;
    void Queue(MessageQueue &queue, Slot &slot);
    // The oldest message waiting in queue, now held; none when it is empty.
    Slot *Pop(MessageQueue &queue);
    void Release(Slot &slot);
    // A message of the pool back to it; any other pointer is left alone.
    void Release(struct Message *message);
    bool Owns(const struct Message *message) const { return Find(message) != nullptr; }
    // Every message waiting in queue goes back to the pool.
    void Drain(MessageQueue &queue);

    std::array<Slot, PoolSize> &Slots() { return slots_; }

private:
    std::array<Slot, PoolSize> slots_;
    struct MsgPort *replyPort_;
    uint64_t serials_ = 0;
};

}  // namespace shared
