// The message queues of the X11 platform's ports; their messages come from
// the shared pool.  Defined with the rest of message passing, in exec.cpp.
#pragma once

#include "platform/shared/pool.h"
#include "platform/x11/library/records.h"

namespace qmx {

using shared::MessagePool;

// The queue's last message when it is a mouse move nobody has taken yet.
struct IntuiMessage *WaitingMove(struct MsgPort &port);
// Every queued message back to the pool (or its reply port).
void Empty(struct MsgPort &port, MessagePool &pool);

}  // namespace qmx
