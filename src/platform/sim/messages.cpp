// Message passing: the program takes, replies and forwards messages of the
// pool; the platform's owners take what reaches their windows at once.
#include "platform/sim/sim.h"

namespace sim {

namespace {

bool Held(const MessagePool::Slot *slot) { return slot && slot->state == MessagePool::State::Held; }

}  // namespace

struct Message *Platform::GetMsg(struct MsgPort *port)
{
    WinRecord *owner = WinOfPort(port);
    if (!owner) {
        Error(port == &replyPort_ ? "the reply port is the platform's" : "not a window's port");
        return nullptr;
    }
    if (owner->closed) {
        Error(owner->portReported + " belongs to a closed window");
        return nullptr;
    }
    MessagePool::Slot *slot = pool_.Pop(port->queue);
    return slot ? &slot->message.ExecMessage : nullptr;
}

void Platform::ReplyMsg(struct Message *message)
{
    MessagePool::Slot *slot = pool_.Find(message);
    if (!slot) {
        Error(message ? "not a message of the platform" : "no message");
        return;
    }
    if (!Held(slot)) {
        Error(std::get<std::string>(NameOf(message).Get()) +
              " replied when not held by the program");
        return;
    }
    pool_.Release(*slot);
}

void Platform::PutMsg(struct MsgPort *port, struct Message *message)
{
    MessagePool::Slot *slot = pool_.Find(message);
    if (!slot) {
        Error(message ? "not a message of the platform" : "no message");
        return;
    }
    if (!Held(slot)) {
        Error(std::get<std::string>(NameOf(message).Get()) + " put when not held by the program");
        return;
    }
    WinRecord *owner = WinOfPort(port);
    if (!owner || owner->closed) {
        Error(owner ? "PutMsg to " + owner->portReported + " of a closed window"
                    : "not a window's port");
        // Lost to the program either way: the platform takes it back.
        pool_.Release(*slot);
        return;
    }
    if (owner->program) {
        pool_.Queue(port->queue, *slot);
        return;
    }
    recorder_.Forwarded(owner->id, slot->message);
    pool_.Release(*slot);
}

void Platform::SendToMirror(const EventSetup &event, uint32 messageClass, uint16 code)
{
    WinRecord *mirror = Mirror();
    if (!mirror) {
        Note(event.where, "the mirror is not open");
        return;
    }
    MessagePool::Slot *slot = pool_.Take(&mirror->window);
    if (!slot) {
        dropped_++;
        return;
    }
    slot->message.Class = messageClass;
    slot->message.Code = code;
    slot->message.MouseX = mouse_[0];
    slot->message.MouseY = mouse_[1];
    pool_.Queue(mirror->port.queue, *slot);
}

}  // namespace sim
