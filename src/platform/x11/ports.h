// Message queues and the fixed pool of input messages.
#pragma once

#include <array>

#include "platform/x11/records.h"

namespace qmx {

class MessagePool {
public:
    static constexpr int kSize = 64;
    MessagePool();
    // None when every message is out.
    struct IntuiMessage *Take();
    bool Owns(const struct Message *message) const;
    void Give(struct Message *message);
    int Out() const;
    bool Full() const { return Out() == kSize; }

private:
    std::array<struct IntuiMessage, kSize> messages_{};
    std::array<bool, kSize> out_{};
};

// The queue's last message when it is a mouse move nobody has taken yet.
struct IntuiMessage *WaitingMove(struct MsgPort &port);
// Every queued message back to the pool (or its reply port).
void Empty(struct MsgPort &port, MessagePool &pool);

}  // namespace qmx
