// Internal to the vector kernels: source offsets held two to a 64-bit word,
// the lower lane in the low half.
//
// Everything here has internal linkage on purpose: each kernel file, built
// for its own instruction set, keeps its own copy, which the linker cannot
// merge with another file's wider one (see span.h).
#pragma once

#include <cstdint>
#include <cstring>

namespace raster::detail {
namespace {

// Offset `lane` of the words `two`.
inline uint32_t HalfOf(const uint64_t *two, int lane)
{
    return static_cast<uint32_t>(two[lane / 2] >> (32 * (lane % 2)));
}

// Offsets a group stored before, read back two at a time as 64-bit halves:
// 32-bit reads, one an offset, kept twice as many loads in the load queue,
// which where the source is beyond the caches holds the tap loads waiting
// on memory.
class StoredOffsets {
public:
    explicit StoredOffsets(const uint32_t *o) : o_(o) {}
    uint32_t operator[](int lane) const
    {
        uint64_t two;
        std::memcpy(&two, o_ + (lane & ~1), sizeof two);
        return HalfOf(&two, lane % 2);
    }

private:
    const uint32_t *o_;
};

}  // namespace
}  // namespace raster::detail
