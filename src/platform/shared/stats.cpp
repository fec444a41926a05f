#include "platform/shared/stats.h"

namespace shared {

void Stats::Frame()
{
    const auto now = std::chrono::steady_clock::now();
    if (frames++ == 0) first = now;
    last = now;
}

double Stats::Seconds() const { return std::chrono::duration<double>(last - first).count(); }

double Stats::Fps() const
{
    const double seconds = Seconds();
    return frames > 1 && seconds > 0 ? (double)(frames - 1) / seconds : 0;
}

bool Stats::Due()
{
    if (!wanted) return false;
    if (eachFrame) {
        // The loop pumps after every composite: a line follows each one.
        if (frames == printedFrames) return false;
        printedFrames = frames;
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - printed < std::chrono::seconds(1)) return false;
    printed = now;
    return true;
}

}  // namespace shared
