// QUADMIRROR_STATS=1 or frame: what the drawing did, on stderr.
#include <cstdio>

#include "platform/wayland/library/platform.h"

namespace qmw {

void PrintStats(const Platform &p)
{
    if (!p.stats.wanted) return;
    const double seconds = p.stats.Seconds(), fps = p.stats.Fps();
    unsigned long drawn = 0, kept = 0, committed = 0;
    const char *decorations = "none";
    for (const auto &r : p.own) {
        drawn += r->canvas.Drawn();
        kept += r->canvas.Kept();
        if (r->mirror) {
            committed += r->mirror->Committed();
            decorations = r->mirror->Decorations();
        }
    }
    // sent: composites drawn; kept: those that would have drawn what the
    // canvas already showed; committed: frames that went to the compositor.
    std::fprintf(stderr,
                 "quadmirror stats: frames %lu seconds %.3f fps %.2f path %s dropped %lu sent %lu "
                 "kept %lu committed %lu echoed %lu decorations %s input %s\n",
                 p.stats.frames, seconds, fps, raster::ActivePath(), p.stats.dropped, drawn, kept,
                 committed, p.echoed, decorations,
                 p.casting && p.casting->Forwarding() ? "portal" : "none");
}

void PrintStatsNow(Platform &p)
{
    if (p.stats.Due()) PrintStats(p);
}

}  // namespace qmw
