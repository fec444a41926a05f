// QUADMIRROR_STATS=1 or frame: what the drawing did, on stderr.
#include <cstdio>

#include "platform/x11/library/platform.h"

namespace qmx {

void PrintStats(const Platform &p)
{
    if (!p.stats.wanted) return;
    const double seconds = p.stats.Seconds(), fps = p.stats.Fps();
    // sent: composites that went to the server; kept: those that would
    // have shown what the window already showed, or shown nothing.
    std::fprintf(
        stderr,
        "quadmirror stats: frames %lu seconds %.3f fps %.2f path %s dropped %lu sent %lu kept %lu "
        "threads %d input %s why %s\n",
        p.stats.frames, seconds, fps, p.drawer ? p.drawer->Name() : "none", p.stats.dropped,
        p.frames ? p.frames->Sent() : 0, p.frames ? p.frames->Kept() : 0,
        p.drawer ? p.drawer->Threads() : 0,
        p.injector ? Injector::Name(p.injector->Used()) : "none", p.drawer ? p.drawer->Why() : "");
}

void PrintStatsNow(Platform &p)
{
    if (p.stats.Due()) PrintStats(p);
}

}  // namespace qmx
