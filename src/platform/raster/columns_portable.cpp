// The block kernel (columns.h) in GCC's generic vectors, all arithmetic in
// 16-bit lanes, and the set-up both block kernels share.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/raster/columns.h"

namespace raster::detail {
namespace {

using U16x8 = uint16_t __attribute__((vector_size(16)));
using U8x8 = uint8_t __attribute__((vector_size(8)));

// A source line's horizontal blends for the eight rows, two rows a vector,
// each four channels B, G, R, A.  The blend plus the final rounding term's
// share, P = h + 64 (h = c0 left + c1 right, so P < 2^15), is kept split at
// bit 7 as hi = P >> 7, lo = P & 127: then the vertical sum
// S = P0 (128 - fy) + P1 fy = 128 H + L, with H and L each in 16 bits, and
// S >> 14 = (H + (L >> 7)) >> 7 exactly, as L's low seven bits cannot carry
// into bit 14.
struct Line {
    U16x8 hi[kBlockRows / 2], lo[kBlockRows / 2];
};

U16x8 Channels(uint32_t a, uint32_t b)
{
    const uint32_t two[2] = {a, b};
    U8x8 bytes;
    std::memcpy(&bytes, two, sizeof bytes);
    return __builtin_convertvector(bytes, U16x8);
}

void BlendLine(const uint32_t *row, const PairColumns &pairs, Line &line)
{
    for (int q = 0; q < kBlockRows / 2; ++q) {
        const int j = 2 * q;
        const uint32_t *a = row + pairs.column[j], *b = row + pairs.column[j + 1];
        const U16x8 left = {
            static_cast<uint16_t>(pairs.left[j]),     static_cast<uint16_t>(pairs.left[j]),
            static_cast<uint16_t>(pairs.left[j]),     static_cast<uint16_t>(pairs.left[j]),
            static_cast<uint16_t>(pairs.left[j + 1]), static_cast<uint16_t>(pairs.left[j + 1]),
            static_cast<uint16_t>(pairs.left[j + 1]), static_cast<uint16_t>(pairs.left[j + 1])};
        const U16x8 right = 128 - left;
        const U16x8 p =
            Channels(a[0], b[0]) * left + Channels(a[pairs.next], b[pairs.next]) * right + 64;
        line.hi[q] = p >> 7;
        line.lo[q] = p & 127;
    }
}

void DrawChunk(const ColumnBlock &block, const Chunk &chunk, const Line *lines)
{
    int64_t v = chunk.v0;
    for (int i = 0; i < chunk.count; ++i, v += block.dt) {
        const Line &top = lines[(v >> 16) - chunk.line0], &bottom = (&top)[1];
        const auto fy = static_cast<uint16_t>((v >> 9) & 127);
        const auto ft = static_cast<uint16_t>(128 - fy);
        const int x = chunk.first + i;
        for (int q = 0; q < kBlockRows / 2 && 2 * q < block.rows; ++q) {
            const U16x8 h = top.hi[q] * ft + bottom.hi[q] * fy;
            const U16x8 l = top.lo[q] * ft + bottom.lo[q] * fy;
            const U8x8 px = __builtin_convertvector((h + (l >> 7)) >> 7, U8x8);
            uint32_t two[2];
            std::memcpy(two, &px, sizeof two);
            block.out[2 * q][x] = two[0];
            if (2 * q + 1 < block.rows) block.out[2 * q + 1][x] = two[1];
        }
    }
}

}  // namespace

void PairColumnsOf(const Source &src, const ColumnBlock &block, PairColumns &pairs)
{
    const int last = src.width >= 2 ? src.width - 2 : 0;
    pairs.next = src.width >= 2 ? 1 : 0;
    for (int j = 0; j < kBlockRows; ++j) {
        const int64_t u = int64_t{block.s[j < block.rows ? j : 0]} - 0x8000;
        const int64_t i = u >> 16;
        int right = static_cast<int>(u >> 9) & 127;
        // Clamped taps both on the edge pixel: all the weight on the pair's
        // pixel there.
        if (i < 0) right = 0;
        if (i > last) right = src.width >= 2 ? 128 : 0;
        pairs.column[j] = static_cast<int>(std::clamp<int64_t>(i, 0, last));
        pairs.right[j] = right;
        pairs.left[j] = 128 - right;
    }
}

int NextChunk(const ColumnBlock &block, int first, Chunk &chunk)
{
    if (first >= block.count) return 0;
    // Pixels m - 1 steps apart lie at most ((m - 1) |dt| >> 16) + 1 lines
    // apart, and each reads the line after its own too.
    const int64_t dt = std::llabs(int64_t{block.dt});
    const int64_t most = std::min<int64_t>(
        kMaxChunk, dt == 0 ? kMaxChunk : 1 + ((int64_t{kMaxLines} - 3) << 16) / dt);
    // Whole groups of eight but at the block's end.
    const int count =
        static_cast<int>(std::min<int64_t>(block.count - first, most > 8 ? most & ~7 : most));
    const int64_t v0 = int64_t{block.t} - 0x8000 + int64_t{block.dt} * first;
    const int64_t a = v0 >> 16, b = (v0 + int64_t{block.dt} * (count - 1)) >> 16;
    chunk = {first, count, v0, std::min(a, b),
             static_cast<int>(std::max(a, b) - std::min(a, b)) + 2};
    return 1;
}

void BlockPortable(const Source &src, const ColumnBlock &block)
{
    PairColumns pairs;
    PairColumnsOf(src, block, pairs);
    Line lines[kMaxLines];
    Chunk chunk;
    for (int first = 0; NextChunk(block, first, chunk); first += chunk.count) {
        for (int k = 0; k < chunk.lines; ++k) {
            const int64_t y = std::clamp<int64_t>(chunk.line0 + k, 0, src.height - 1);
            BlendLine(src.pixels + y * src.stride, pairs, lines[k]);
        }
        DrawChunk(block, chunk, lines);
    }
}

bool LinesInside(const Chunk &chunk, bool down, int ahead, int height)
{
    const int64_t low = chunk.line0 - (down ? ahead : 0),
                  high = chunk.line0 + chunk.lines - 1 + (down ? 0 : ahead);
    return low >= 0 && high < height;
}

}  // namespace raster::detail
