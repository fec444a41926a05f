#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/x11/platform.h"
#include "platform/x11/x11.h"

namespace qmx {

namespace {

void PrintStats(const Platform &p)
{
    const char *want = std::getenv("QUADMIRROR_STATS");
    if (!want || std::strcmp(want, "1") != 0) return;
    const double seconds = std::chrono::duration<double>(p.stats.last - p.stats.first).count();
    const double fps =
        p.stats.frames > 1 && seconds > 0 ? (double)(p.stats.frames - 1) / seconds : 0;
    std::fprintf(stderr, "quadmirror stats: frames %lu seconds %.3f fps %.2f path %s dropped %lu\n",
                 p.stats.frames, seconds, fps, p.drawer ? p.drawer->Name() : "none",
                 p.stats.dropped);
}

}  // namespace

Session::Session()
{
    // A server that dies mid-write must end in the lost-connection line,
    // not in a signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::string why;
    std::unique_ptr<Conn> conn = Conn::Open(&why);
    if (!conn) std::fprintf(stderr, "quadmirror: %s\n", why.c_str());
    platform_ = std::make_unique<Platform>(std::move(conn));
    g_platform = platform_.get();
}

Session::~Session()
{
    PrintStats(*platform_);
    platform_.reset();
    g_platform = nullptr;
}

struct Library *Session::SysBase() { return &platform_->exec; }
struct ExecIFace *Session::StartupExec() { return &platform_->startupExec; }
struct DOSIFace *Session::StartupDos() { return &platform_->startupDos; }

}  // namespace qmx
