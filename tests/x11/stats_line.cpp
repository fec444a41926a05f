#include "stats_line.h"

#include <cstdlib>

#include "eventually.h"

namespace qmtest {

std::optional<StatsCounts> LatestStats(const std::string &err)
{
    const std::size_t at = err.rfind("quadmirror stats:");
    if (at == std::string::npos || err.find('\n', at) == std::string::npos) return std::nullopt;
    const std::size_t frames = err.find("frames ", at), sent = err.find(" sent ", at),
                      kept = err.find(" kept ", at), seconds = err.find(" seconds ", at);
    if (frames == std::string::npos || sent == std::string::npos || kept == std::string::npos ||
        seconds == std::string::npos)
        return std::nullopt;
    StatsCounts c;
    c.frames = std::strtoul(err.c_str() + frames + 7, nullptr, 10);
    c.sent = std::strtoul(err.c_str() + sent + 6, nullptr, 10);
    c.kept = std::strtoul(err.c_str() + kept + 6, nullptr, 10);
    c.seconds = std::strtod(err.c_str() + seconds + 9, nullptr);
    return c;
}

std::optional<StatsCounts> StatsAfter(Child &qm, unsigned long frames)
{
    std::optional<StatsCounts> c;
    if (Eventually(Seconds(30), [&] { return (c = LatestStats(qm.Err())) && c->frames >= frames; }))
        return c;
    return std::nullopt;
}

}  // namespace qmtest
