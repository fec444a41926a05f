// Internal to the compositor: fills one horizontal run of a triangle.
#pragma once

#include "platform/raster/columns.h"
#include "platform/raster/raster.h"
#include "platform/raster/span.h"
#include "platform/raster/triangle.h"

namespace raster::detail {

// Longest run whose texture steps are rounded to 16.16: the walk drifts by
// at most half a unit per pixel, so this bounds the drift to 1/256 pixel.
inline constexpr int kMaxRoundedRun = 512;

// When a run stepping exactly one source pixel per pixel along x, and none
// along y, samples single source pixels, so that it is a plain copy: at
// any position within a pixel, or only at phase (16.16) in both axes.
struct CopyRule {
    bool any_phase;
    int32_t phase;
};

struct RunContext {
    Image dst;
    Source src;
    TexMap map;
    SpanFn kernel;
    CopyRule copy;
    BlockFn block;  // nullptr: the filter has no block kernel
};

// True when the map's steps along x are exact in 16.16, so runs of any
// length walk without drift.
bool ExactSteps(const TexMap &map);

// A run is cut where a texture position leaves the source's neighbourhood,
// into at most this many spans.
inline constexpr int kMaxRunSpans = 5;

// The spans, left to right, that draw pixels [x0, x1) of row py, at most
// kMaxRoundedRun of them unless the map has ExactSteps; returns their count.
// Every pixel's position follows from the run's own start, so a span may be
// cut anywhere (the piece after k pixels starting at s + k ds, t + k dt)
// without changing a pixel.
int RunSpans(const RunContext &ctx, int py, int x0, int x1, Span *spans);

// Draws one span (or a piece of one) of ctx's destination.
void EmitSpan(const RunContext &ctx, const Span &span);

}  // namespace raster::detail
