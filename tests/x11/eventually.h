// The one way the X tests wait for something to happen: a condition asked
// again and again until it holds or a deadline passes.  Deadlines are
// generous, since a loaded machine is slow but a passing test returns as
// soon as the condition holds.
#pragma once

#include <chrono>
#include <thread>

#include "process.h"

namespace qmtest {

// Whether condition() held before the deadline (asked once more at the
// end, so that a slow last try still counts).
template <typename Condition>
bool Eventually(Seconds deadline, Condition condition,
                std::chrono::milliseconds every = std::chrono::milliseconds(50))
{
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(every);
    }
    return condition();
}

}  // namespace qmtest
