// The message port of the realisations on a display (X11, Wayland; sim keeps
// its own), and the passing of messages through it.  A window of the
// program's own queues its messages for the program; a port of another
// program's window hands each input message on to that window, in whatever
// way the realisation forwards input.
#pragma once

#include "platform/intuition.h"
#include "platform/shared/pool.h"
#include "platform/shared/queue.h"

struct MsgPort {
    enum class Kind { Queue, Forward };
    Kind kind = Kind::Queue;
    MessageQueue queue;
    void *window = nullptr;  // Forward: the realisation's record of the window
};

namespace shared {

// How a realisation hands an input message on to another program's window.
using Forwarder = void (*)(void *window, const struct IntuiMessage &message);

// GetMsg: the oldest message of a port that queues; none from one that
// hands on.
struct Message *GetMsg(struct MsgPort *port);
// ReplyMsg: to the message's reply port, or back to the pool.
void ReplyMsg(struct Message *message, MessagePool &pool, Forwarder forward);
// PutMsg: queued, or handed on; a handed-on message is "replied" at once,
// which returns a message of the pool to it.
void PutMsg(struct MsgPort *port, struct Message *message, MessagePool &pool, Forwarder forward);

// The queue's last message when it is a mouse move nobody has taken yet.
struct IntuiMessage *WaitingMove(struct MsgPort &port);
// Every queued message back to the pool (or its reply port).
void Empty(struct MsgPort &port, MessagePool &pool);

}  // namespace shared
