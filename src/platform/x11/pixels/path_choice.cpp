#include "platform/x11/pixels/path_choice.h"

#include <algorithm>

namespace qmx {

namespace {

// A size the measurement no longer speaks for.
bool Far(long long now, long long then) { return now >= 2 * then || then >= 2 * now; }

// Of three, the one a single slow frame (the scheduler, another client)
// cannot move.
double Median(std::array<double, PathChoice::kTimed> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[PathChoice::kTimed / 2];
}

}  // namespace

PathChoice::PathChoice(std::array<int, kFrameKinds> first)
{
    for (int i = 0; i < kFrameKinds; i++) {
        kinds_[i].first = first[i] & 1;
        kinds_[i].path = kinds_[i].first;
    }
}

void PathChoice::Start(Kind &k, long long written, long long read)
{
    k.chosen = false;
    k.frames = 0;
    k.path = k.first;
    k.written = std::max(written, 1ll);
    k.read = std::max(read, 1ll);
}

PathChoice::Plan PathChoice::Next(FrameKind kind, long long written, long long read)
{
    Kind &k = kinds_[Index(kind)];
    written = std::max(written, 1ll);
    read = std::max(read, 1ll);
    // A measurement begun at another size is begun again too: its frames
    // would compare paths at two sizes.
    if ((!k.chosen && k.frames == 0) || Far(written, k.written) || Far(read, k.read))
        Start(k, written, read);
    if (k.chosen) return {k.path, false};
    // Alternating, so that a drift of the machine's speed meets both.
    return {(k.first + k.frames) & 1, true};
}

void PathChoice::Took(FrameKind kind, double ms)
{
    Kind &k = kinds_[Index(kind)];
    if (k.chosen) return;
    const int path = (k.first + k.frames) & 1;
    if (k.frames >= 2) k.ms[path][(k.frames - 2) / 2] = ms;
    if (++k.frames < kMeasuredFrames) return;
    for (int p = 0; p < 2; p++) k.median[p] = Median(k.ms[p]);
    const int other = k.first ^ 1;
    k.path = k.median[other] < k.median[k.first] ? other : k.first;
    k.chosen = true;
}

}  // namespace qmx
