// The statistics line the program prints on standard error
// (QUADMIRROR_STATS), read back by the tests that count its frames.
#pragma once

#include <optional>
#include <string>

#include "process.h"

namespace qmtest {

struct StatsCounts {
    unsigned long frames = 0, sent = 0, kept = 0;
    double seconds = 0;  // from the first frame to the last
};

// The latest whole statistics line in err; none before the first.
std::optional<StatsCounts> LatestStats(const std::string &err);

// The latest line once it counts at least `frames` frames; none if that
// takes over 30 s.
std::optional<StatsCounts> StatsAfter(Child &qm, unsigned long frames);

}  // namespace qmtest
