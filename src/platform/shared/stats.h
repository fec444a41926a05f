// QUADMIRROR_STATS=1 or frame: what the display platforms count of a run for
// the statistics line on stderr, and when that line is due.  What the line
// says besides is each platform's own.
#pragma once

#include <chrono>

namespace shared {

struct Stats {
    unsigned long frames = 0;   // composites asked for
    unsigned long dropped = 0;  // input lost to a full pool
    unsigned long posted = 0;   // messages posted or merged
    std::chrono::steady_clock::time_point first, last;
    bool wanted = false;     // QUADMIRROR_STATS=1: a line each second and at the end
    bool eachFrame = false;  // QUADMIRROR_STATS=frame: a line after each composite instead
    std::chrono::steady_clock::time_point printed;
    unsigned long printedFrames = 0;

    // A composite drawn now.
    void Frame();
    // From the first composite to the last, and the rate between.
    double Seconds() const;
    double Fps() const;
    // Whether a line is due now, while the pump runs; it then counts as
    // printed.
    bool Due();
};

}  // namespace shared
