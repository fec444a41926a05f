// Internal to the compositor: the walk over the destination pixels of a few
// triangles at a time.
#pragma once

#include <climits>
#include <cstddef>

#include "platform/raster/run.h"
#include "platform/raster/triangle.h"

namespace raster::detail {

inline constexpr std::size_t kBatch = 8;
inline constexpr int kWholeRow = INT_MAX;  // the longest run of a map with exact steps

struct Batch {
    Triangle tri[kBatch];
    Rect box[kBatch];  // where each triangle may draw, within the clip
    int max_run[kBatch];
    std::size_t size = 0;
};

// Draws the batch's triangles in order, so that a later one wins where they
// overlap.
void DrawBatch(const Batch &batch, const RunContext &ctx);

// Tests force a tile width (0: the walk chooses) to show that where tiles
// are cut changes no pixel.
void ForceTileWidth(int width);

}  // namespace raster::detail
