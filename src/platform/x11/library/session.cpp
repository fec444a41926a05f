#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/shared/signals.h"
#include "platform/x11/library/platform.h"
#include "platform/x11/x11.h"

namespace qmx {

Session::Session()
{
    // A server that dies mid-write must end in the lost-connection line,
    // not in a signal.
    std::signal(SIGPIPE, SIG_IGN);
    shared::CatchCloseSignals();
    std::string why;
    std::unique_ptr<Conn> conn = Conn::Open(&why);
    if (!conn) std::fprintf(stderr, "quadmirror: %s\n", why.c_str());
    platform_ = std::make_unique<Platform>(std::move(conn));
    g_platform = platform_.get();
    watch_ = std::make_unique<shared::EndWatch>(shared::kEndingDeadline, exitStatus_);
}

Session::~Session()
{
    PrintStats(*platform_);
    exitStatus_ = platform_->windowOpened ? 0 : 1;
    watch_->Arm();
    platform_.reset();
    g_platform = nullptr;
}

struct Library *Session::SysBase() { return &platform_->exec; }
struct ExecIFace *Session::StartupExec() { return &platform_->startupExec; }
struct DOSIFace *Session::StartupDos() { return &platform_->startupDos; }
bool Session::WindowOpened() const { return platform_->windowOpened; }

}  // namespace qmx
