// A picture of a screen, or of the part of it under one window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/records.h"

namespace sim {

struct Snapshot {
    std::string file;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major
};

// The pixels of bitmap within crop; an empty picture when they do not meet.
Snapshot Capture(const struct BitMap &bitmap, Area crop, const std::string &file);

}  // namespace sim
