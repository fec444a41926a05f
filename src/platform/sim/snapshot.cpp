#include "platform/sim/snapshot.h"

#include <algorithm>

namespace sim {

Snapshot Capture(const struct BitMap &bitmap, Area crop, const std::string &file)
{
    Snapshot shot;
    shot.file = file;
    int x0 = std::max(crop.x0, 0), x1 = std::min(crop.x1, bitmap.width);
    int y0 = std::max(crop.y0, 0), y1 = std::min(crop.y1, bitmap.height);
    if (x1 <= x0 || y1 <= y0) return shot;
    shot.width = x1 - x0;
    shot.height = y1 - y0;
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) *
                        static_cast<std::size_t>(shot.height));
    for (int y = y0; y < y1; y++) {
        auto row = bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(y) * bitmap.width;
        shot.pixels.insert(shot.pixels.end(), row + x0, row + x1);
    }
    return shot;
}

}  // namespace sim
