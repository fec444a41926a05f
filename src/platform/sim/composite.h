// The compositing call as the platform's graphics hardware performs it:
// textured triangles from one bitmap into another through the raster code.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sim/records.h"

namespace sim {

enum CompositeCode : uint32_t {
    CompositeOk = 0,
    CompositeUnknownOperator = 1,
    CompositeUnknownVertexFormat = 2,
    CompositeMissingTag = 3,
    CompositeTooBig = 4,
};

class Compositor {
public:
    // failAt: the call numbers (1 for the first) that fail with failCode;
    // copyPixels: the largest bitmap, for reading a source that is also the
    // destination.
    Compositor(std::vector<uint64_t> failAt, uint32_t failCode, int64_t maxSize,
               std::size_t copyPixels);

    // 0 when drawn, otherwise the code of why not.  Every call is counted.
    uint32_t Draw(uint32_t op, const struct BitMap *source, struct BitMap *destination,
                  const struct TagItem *tags);

private:
    // The source as the triangles read it; a copy when it is the destination.
    raster::ConstImage Source(const struct BitMap &source, const struct BitMap &destination,
                              std::size_t count);

    std::vector<uint64_t> failAt_;
    uint32_t failCode_;
    int64_t maxSize_;
    uint64_t calls_ = 0;
    std::vector<uint32_t> copy_;
    std::vector<raster::TexVertex> vertices_;
};

}  // namespace sim
