// QUADMIRROR_STATS=1 or frame: what the drawing did, on stderr.
#include <cstdio>

#include "platform/x11/library/platform.h"

namespace qmx {

void PrintStats(const Platform &p)
{
    if (!p.stats.wanted) return;
    const double seconds = std::chrono::duration<double>(p.stats.last - p.stats.first).count();
    const double fps =
        p.stats.frames > 1 && seconds > 0 ? (double)(p.stats.frames - 1) / seconds : 0;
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
    if (!p.stats.wanted) return;
    if (p.stats.eachFrame) {
        // The loop pumps after every composite: a line follows each one.
        if (p.stats.frames == p.stats.printedFrames) return;
        p.stats.printedFrames = p.stats.frames;
        PrintStats(p);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - p.stats.printed < std::chrono::seconds(1)) return;
    p.stats.printed = now;
    PrintStats(p);
}

}  // namespace qmx
