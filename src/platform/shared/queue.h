// A message port's queue, oldest first, linked through the messages' own
// mn_Succ, so that queueing never allocates.  Both realisations keep one
// in their MsgPort.
#pragma once

#include "platform/exec.h"

struct MessageQueue {
    struct Message *head = nullptr;
    struct Message *tail = nullptr;

    void Push(struct Message *message)
    {
        message->mn_Succ = nullptr;
        if (tail)
            tail->mn_Succ = message;
        else
            head = message;
        tail = message;
    }

    // The oldest message, taken off the queue; none when it is empty.
    struct Message *Pop()
    {
        struct Message *m = head;
        if (!m) return nullptr;
        head = m->mn_Succ;
        if (!head) tail = nullptr;
        m->mn_Succ = nullptr;
        return m;
    }
};
