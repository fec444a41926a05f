// The fixed pool of input messages and the queues of the message ports.
#pragma once

#include <array>
#include <cstdint>

#include "platform/sim/records.h"

namespace sim {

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
    void Queue(struct MsgPort &port, Slot &slot);
    // The oldest message waiting on port, now held; none when it is empty.
    Slot *Pop(struct MsgPort &port);
    void Release(Slot &slot);
    // Every message waiting on port goes back to the pool.
    void Drain(struct MsgPort &port);

    std::array<Slot, PoolSize> &Slots() { return slots_; }

private:
    std::array<Slot, PoolSize> slots_;
    struct MsgPort *replyPort_;
    uint64_t serials_ = 0;
};

}  // namespace sim
