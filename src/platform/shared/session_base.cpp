#include "platform/shared/session_base.h"

#include <csignal>

#include "platform/shared/signals.h"

namespace shared {

SessionBase::SessionBase()
{
    // A server that dies mid-write must end in the lost-connection line,
    // not in a signal.
    std::signal(SIGPIPE, SIG_IGN);
    CatchCloseSignals();
}

SessionBase::~SessionBase() = default;

void SessionBase::Started(LibrarySet &set)
{
    set_ = &set;
    watch_ = std::make_unique<EndWatch>(kEndingDeadline, exitStatus_);
}

void SessionBase::Ending(bool windowOpened)
{
    exitStatus_ = windowOpened ? 0 : 1;
    watch_->Arm();
}

struct Library *SessionBase::SysBase() { return &set_->exec; }
struct ExecIFace *SessionBase::StartupExec() { return &set_->startupExec; }
struct DOSIFace *SessionBase::StartupDos() { return &set_->startupDos; }

}  // namespace shared
